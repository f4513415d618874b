// Canny driver: carves the work buffer, computes magnitude rows into the four-slot ring and
// suppresses each row once its lower neighbour exists and traces it at once, then writes the
// edges.
#include <cstdint>
#include <cstring>

#include "common/align.h"
#include "core/memory.h"
#include "features/edges/canny.h"

namespace rym {

CheckedSize CannyBufferBytes(int64_t width, int64_t height) {
  const CheckedSize p = (CheckedSize(width) + 2) * (CheckedSize(height) + 2);
  return p * (CannyNeedsLongStack(width, height) ? 9 : 5) + CheckedSize(width) * 16 + 160;
}

CannyLayout CarveCannyLayout(uint8_t* buffer, int64_t width, int64_t height) {
  CannyLayout l;
  l.map = AlignUp(buffer, 32);
  l.ring = AlignUp(l.map + (width + 2) * (height + 2), 32) + 12;
  // On an 8-byte boundary for the long form (the slack of the size formula covers it).
  l.stack = AlignUp(l.ring + 16 * (width + 2), 8);
  l.longStack = CannyNeedsLongStack(width, height);
  return l;
}

bool CarveCannyPlanes(uint8_t* area, int64_t bytes, int64_t width, int64_t height, CannyPlanes* p) {
  const int64_t words = (width + 63) / 64;
  uint8_t* at = AlignUp(area, 8);
  if (16 * (height + 1) * words + 2 * int64_t(sizeof(CannyPending)) * height > bytes - (at - area)) return false;
  p->width = width;
  p->height = height;
  p->words = words;
  p->cand = reinterpret_cast<uint64_t*>(at);
  p->edges = p->cand + height * words;
  p->scratch = p->edges + height * words;
  p->up = reinterpret_cast<CannyPending*>(p->scratch + 2 * words);
  p->down = p->up + height;
  for (int64_t r = 0; r < 2 * height; ++r) p->up[r] = CannyPending{INT32_MAX, -1};
  p->flagged = 0;
  return true;
}

namespace {

template <typename D>
const D* Row(const D* base, int64_t step, int64_t y) {
  return reinterpret_cast<const D*>(reinterpret_cast<const uint8_t*>(base) + step * y);
}

// Magnitudes of one image row into a slot (entered at pixel 0).
void MagnitudeRow(const CannyCall<int16_t>& c, int64_t y, void* slot, IntThreshold low, bool keepNorm) {
  const int16_t* dx = Row(c.dx, c.dxStep, y);
  const int16_t* dy = Row(c.dy, c.dyStep, y);
  int32_t* mag = static_cast<int32_t*>(slot);
  const int64_t groups = c.width / 8 * 8;
  if (c.width >= 8) {
    if (keepNorm) {
      CannyMagnitudeRowNorm_16s32s(dx, dy, mag, low, c.width - 8,
                                   c.norm == CannyNorm::kL1 ? rymMagnitudeL1 : rymMagnitudeL2);
    } else {
      CannyMagnitudeRow_16s32s(dx, dy, mag, low, c.width - 8);
    }
  }
  CannyMagnitudeTail_16s32s(dx, dy, mag, low, groups, c.width, c.norm);
}
void MagnitudeRow(const CannyCall<float>& c, int64_t y, void* slot, IntThreshold, bool) {
  CannyMagnitudeRow_32f(Row(c.dx, c.dxStep, y), Row(c.dy, c.dyStep, y), static_cast<float*>(slot), c.low,
                        c.width);
}

template <typename D, typename S>
void RunRows(const CannyCall<D>& c, const CannyLayout& l) {
  const int64_t w = c.width, h = c.height, stride = w + 2;
  uint8_t* slots[4];
  for (int i = 0; i < 4; ++i) slots[i] = l.ring + 4 * (i * stride + 1);
  const IntThreshold low = MakeIntThreshold(c.low);
  const CannyHigh high{c.high, MakeIntThreshold(c.high)};
  // The L2 norm comes only through the 64-bit-size detector, which uses the kernel that
  // takes the norm; its L1 results equal the other kernel's.
  const bool keepNorm = c.norm == CannyNorm::kL2;
  CannyHysteresis<S> trace(l.map, w, h, l.stack, int64_t(sizeof(S)) * (w + 2) * (h + 2));
  // Each row is traced as soon as it is suppressed, while its map rows are in cache.
  auto suppress = [&](int64_t r) {
    CannySuppressRow(Row(c.dx, c.dxStep, r), Row(c.dy, c.dyStep, r), slots[r % 4], slots[(r + 1) % 4],
                     slots[(r + 2) % 4], l.map + (r + 1) * stride + 1, high, 0, w);
    trace.Row(r);
  };
  for (int64_t y = 0; y < 2 && y < h; ++y) MagnitudeRow(c, y, slots[y + 1], low, keepNorm);
  for (int64_t y = 2; y < h; ++y) {
    MagnitudeRow(c, y, slots[(y + 1) % 4], low, keepNorm);
    suppress(y - 2);
  }
  Zero_8u_Kernel(slots[(h + 1) % 4] - 4, 4 * stride);
  for (int64_t r = h > 2 ? h - 2 : 0; r < h; ++r) suppress(r);
  trace.Write(c.dst, c.dstStep);
}

template <typename D>
void RunCannyImpl(const CannyCall<D>& c) {
  const int64_t w = c.width, h = c.height;
  const CannyLayout l = CarveCannyLayout(c.buffer, w, h);
  Zero_8u_Kernel(l.map, (w + 2) * (h + 2));
  // The four slots and the 32 bytes after them.
  Zero_8u_Kernel(l.ring, 16 * (w + 2) + 32);
  if (l.longStack) {
    RunRows<D, int64_t>(c, l);
  } else {
    RunRows<D, uint32_t>(c, l);
  }
}

}  // namespace

void RunCanny(const CannyCall<int16_t>& call) { RunCannyImpl(call); }
void RunCanny(const CannyCall<float>& call) { RunCannyImpl(call); }

}  // namespace rym
