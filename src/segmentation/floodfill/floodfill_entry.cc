// Exports of the seed fills and their size queries: checks in their documented order, then
// the engine. The export grid is generated from the forms tables of floodfill.h.
#include <initializer_list>
#include <type_traits>

#include "common/checks.h"
#include "common/status.h"
#include "segmentation/floodfill/floodfill.h"
#include "segmentation/floodfill/floodfill_checks.h"

namespace rym {
namespace {

// Builds the exported fill functions in layers. A macro-generated export forwards to one of three
// templates, which run the argument checks, test the work buffer size against the int limit, carve
// the caller's buffer into a stack, run the engine and write the region record. The value and
// range fills share one buffer size formula and stack layout, while the gradient fill has its own
// pair, so a buffer must be sized by the query of its family. The size queries share one helper,
// which leaves the output untouched on any error.
RymResult ReportSize(RymSize32 roi, int* pBufferSize, int64_t (*bytes)(int64_t, int64_t)) {
  RYM_RETURN_IF(!pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  // The size is computed in 64 bits so that an oversized roi is reported as an error instead of
  // wrapping in the int result.
  const int64_t n = bytes(roi.width, roi.height);
  RYM_RETURN_IF(ExceedsInt32(n), rymErrSizeOverLimit);
  *pBufferSize = int(n);
  return rymOk;
}

// Widens the new value to the record's three doubles. With C = 1 and a value of 7 the result is
// {7, 0, 0}; the c < C test also keeps v[1] and v[2] from being read when only one element exists.
template <typename T, int C>
void RecordValue(const T* v, double out[3]) {
  for (int c = 0; c < 3; ++c) out[c] = c < C ? double(v[c]) : 0.0;
}

// Describes a form by channel count and bytes per channel only, so int32_t and float forms with
// equal C give the same descriptor.
template <typename T, int C>
constexpr FillForm kForm{C, int(sizeof(T))};

template <typename T, int C>
FillCall<T> MakeCall(T* pImage, int imageStep, RymSize32 roi, RymPoint32 seed, const T* newVal,
                     const T* minDelta, const T* maxDelta, const StackArea& stack) {
  return FillCall<T>{pImage, int64_t(imageStep), roi, seed, newVal, minDelta, maxDelta, stack};
}

// The shared checks; the value pointers of one-channel forms are the caller's own arguments
// and are not tested.
template <typename T, int C>
RymResult CheckFill(T* pImage, int imageStep, RymSize32 roi, RymPoint32 seed, RymConnectedCompRecord* pRegion,
                    uint8_t* pBuffer, std::initializer_list<const void*> values) {
  if constexpr (C == 1) {
    (void)values;
    // The empty list means no value pointer reaches the shared checks.
    return CheckFillArgs(kForm<T, C>, pImage, imageStep, roi, seed, pRegion, pBuffer, {});
  } else {
    return CheckFillArgs(kForm<T, C>, pImage, imageStep, roi, seed, pRegion, pBuffer, values);
  }
}

// The region record of a finished fill, with the new value.
template <typename T, int C>
RymResult Finish(const T* pNewVal, const FillRegion& region, RymConnectedCompRecord* pRegion) {
  double value[3];
  RecordValue<T, C>(pNewVal, value);
  WriteRegionRecord(pRegion, region, value);
  return rymOk;
}

template <typename T, int C, bool k8>
RymResult ValueFill(T* pImage, int imageStep, RymSize32 roi, RymPoint32 seed, const T* pNewVal,
                    RymConnectedCompRecord* pRegion, uint8_t* pBuffer) {
  // The extra parentheses keep the commas of the template arguments and the braced list from
  // splitting the macro's argument.
  RYM_RETURN_IF_ERROR((CheckFill<T, C>(pImage, imageStep, roi, seed, pRegion, pBuffer, {pNewVal})));
  // Repeats the limit of the size query, and does so before the buffer is carved.
  RYM_RETURN_IF(ExceedsInt32(FloodFillBufferBytes(roi.width, roi.height)), rymErrSizeOverLimit);
  const FillCall<T> call =
      MakeCall<T, C>(pImage, imageStep, roi, seed, pNewVal, nullptr, nullptr, CarveValueStack(pBuffer, roi));
  FillRegion region;
  // A false result still ends in rymOk, but Finish is skipped, so no record is written from
  // region.
  if (!RunValueFill<T, C, k8>(call, &region)) return rymOk;
  return Finish<T, C>(pNewVal, region, pRegion);
}

template <typename T, int C, bool k8>
RymResult RangeFill(T* pImage, int imageStep, RymSize32 roi, RymPoint32 seed, const T* pNewVal,
                    const T* pMinDelta, const T* pMaxDelta, RymConnectedCompRecord* pRegion, uint8_t* pBuffer) {
  RYM_RETURN_IF_ERROR(
      (CheckFill<T, C>(pImage, imageStep, roi, seed, pRegion, pBuffer, {pNewVal, pMinDelta, pMaxDelta})));
  RYM_RETURN_IF(ExceedsInt32(FloodFillBufferBytes(roi.width, roi.height)), rymErrSizeOverLimit);
  const FillCall<T> call =
      MakeCall<T, C>(pImage, imageStep, roi, seed, pNewVal, pMinDelta, pMaxDelta, CarveValueStack(pBuffer, roi));
  FillRegion region;
  // Unlike the value fill, this engine returns a status; any value but rymOk goes straight to the
  // caller and Finish is skipped.
  const RymResult r = RunRangeFill<T, C, k8>(call, &region);
  if (r != rymOk) return r;
  return Finish<T, C>(pNewVal, region, pRegion);
}

template <typename T, int C, bool k8>
RymResult GradFill(T* pImage, int imageStep, RymSize32 roi, RymPoint32 seed, const T* pNewVal,
                   const T* pMinDelta, const T* pMaxDelta, RymConnectedCompRecord* pRegion, uint8_t* pBuffer) {
  RYM_RETURN_IF_ERROR(
      (CheckFill<T, C>(pImage, imageStep, roi, seed, pRegion, pBuffer, {pNewVal, pMinDelta, pMaxDelta})));
  // A region whose buffer the size query cannot report has no buffer to work in.
  RYM_RETURN_IF(ExceedsInt32(FloodFillGradBufferBytes(roi.width, roi.height)), rymErrSizeOverLimit);
  // Runs after CheckFill because it dereferences the delta pointers. Only float forms are tested,
  // channel by channel, minimum before maximum. A delta of -0.0f or NaN does not compare below
  // zero and goes on to the engine.
  if constexpr (std::is_same_v<T, float>) {
    for (int c = 0; c < C; ++c) {
      RYM_RETURN_IF(0.0f > pMinDelta[c], rymErrOutOfRange);
      RYM_RETURN_IF(0.0f > pMaxDelta[c], rymErrOutOfRange);
    }
  }
  const FillCall<T> call =
      MakeCall<T, C>(pImage, imageStep, roi, seed, pNewVal, pMinDelta, pMaxDelta, CarveGradStack(pBuffer, roi));
  FillRegion region;
  RunGradFill<T, C, k8>(call, &region);
  return Finish<T, C>(pNewVal, region, pRegion);
}

}  // namespace
}  // namespace rym

using rym::GradFill;
using rym::RangeFill;
using rym::ValueFill;

extern "C" {

// Takes only the roi: one size serves every element type, channel count and connectivity of the
// value and range fills.
RYM_API RymResult rymiFloodFillGetSize(RymSize32 roiSize, int* pBufferSize) {
  return rym::ReportSize(roiSize, pBufferSize, rym::FloodFillBufferBytes);
}
RYM_API RymResult rymiFloodFillGetSize_Grad(RymSize32 roiSize, int* pBufferSize) {
  return rym::ReportSize(roiSize, pBufferSize, rym::FloodFillGradBufferBytes);
}

// One-channel forms take the new value and the deltas by value, three-channel forms by pointer.
#define RYM_FLOODFILL_VALUE_EXPORT_1(k, tag, T)                                                              \
  RYM_API RymResult rymiFloodFill_##k##Con_##tag##_C1IR(T* pImage, int imageStep, RymSize32 roiSize,          \
                                                         RymPoint32 seed, T newVal,                          \
                                                         RymConnectedCompRecord* pRegion, uint8_t* pBuffer) { \
    return ValueFill<T, 1, k == 8>(pImage, imageStep, roiSize, seed, &newVal, pRegion, pBuffer);             \
  }
#define RYM_FLOODFILL_VALUE_EXPORT_3(k, tag, T)                                                              \
  RYM_API RymResult rymiFloodFill_##k##Con_##tag##_C3IR(T* pImage, int imageStep, RymSize32 roiSize,          \
                                                         RymPoint32 seed, const T* pNewVal,                  \
                                                         RymConnectedCompRecord* pRegion, uint8_t* pBuffer) { \
    return ValueFill<T, 3, k == 8>(pImage, imageStep, roiSize, seed, pNewVal, pRegion, pBuffer);             \
  }
// The engine receives the addresses of the by-value parameters, which stay valid only until the
// export returns.
#define RYM_FLOODFILL_DELTA_EXPORT_1(family, Engine, k, tag, T)                                                \
  RYM_API RymResult rymiFloodFill_##family##k##Con_##tag##_C1IR(                                              \
      T* pImage, int imageStep, RymSize32 roiSize, RymPoint32 seed, T newVal, T minDelta, T maxDelta,         \
      RymConnectedCompRecord* pRegion, uint8_t* pBuffer) {                                                    \
    return Engine<T, 1, k == 8>(pImage, imageStep, roiSize, seed, &newVal, &minDelta, &maxDelta, pRegion,     \
                                pBuffer);                                                                     \
  }
#define RYM_FLOODFILL_DELTA_EXPORT_3(family, Engine, k, tag, T)                                                \
  RYM_API RymResult rymiFloodFill_##family##k##Con_##tag##_C3IR(                                              \
      T* pImage, int imageStep, RymSize32 roiSize, RymPoint32 seed, const T* pNewVal, const T* pMinDelta,     \
      const T* pMaxDelta, RymConnectedCompRecord* pRegion, uint8_t* pBuffer) {                                \
    return Engine<T, 3, k == 8>(pImage, imageStep, roiSize, seed, pNewVal, pMinDelta, pMaxDelta, pRegion,     \
                                pBuffer);                                                                     \
  }

// C is pasted into a macro name, so the forms table must supply a literal 1 or 3. The connectivity
// is pasted as well and also compared with 8 to set k8. A one-channel row with tag 8u yields
// rymiFloodFill_4Con_8u_C1IR and rymiFloodFill_8Con_8u_C1IR.
#define RYM_FLOODFILL_VALUE_EXPORTS(tag, T, C) \
  RYM_FLOODFILL_VALUE_EXPORT_##C(4, tag, T) RYM_FLOODFILL_VALUE_EXPORT_##C(8, tag, T)
// Each row expands to four functions, Range and Grad with 4 and 8 neighbours. The engine names are
// used unqualified outside namespace rym, which is why the using declarations above are needed.
#define RYM_FLOODFILL_DELTA_EXPORTS(tag, T, C)                                                     \
  RYM_FLOODFILL_DELTA_EXPORT_##C(Range, RangeFill, 4, tag, T)                                     \
  RYM_FLOODFILL_DELTA_EXPORT_##C(Range, RangeFill, 8, tag, T)                                     \
  RYM_FLOODFILL_DELTA_EXPORT_##C(Grad, GradFill, 4, tag, T) RYM_FLOODFILL_DELTA_EXPORT_##C(Grad, GradFill, 8, tag, T)

// Adding a row to a table adds its exports here. The range table also drives the gradient fills,
// so both families cover the same types and channel counts.
RYM_FLOODFILL_VALUE_FORMS(RYM_FLOODFILL_VALUE_EXPORTS)
RYM_FLOODFILL_RANGE_FORMS(RYM_FLOODFILL_DELTA_EXPORTS)

}  // extern "C"
