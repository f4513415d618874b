// The fixed-kernel engine instances and the 3x3 ring-of-three paths, from one algorithm each.
#include "filter/fixed/fixed_engine.h"

#include <algorithm>
#include <cstdint>

#include "common/align.h"
#include "common/machine.h"
#include "filter/fixed/fixed_stages_8u.h"

namespace rym {
namespace {

struct Scratch {
  uint8_t* row;
  uint8_t* column;
  uint8_t* end;
};

template <typename T>
T* RowAt(T* base, int stepBytes, int64_t row) {
  using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + row * stepBytes);
}

// An instance's element types, and its scratch: the row and column pipelines' at the
// buffer's start, in the sizes their queries give.
using PipelineBytesFn = RymResult (*)(RymSize32, int, int*);
template <typename SrcT, typename RingT, typename DstT, typename ValueT, PipelineBytesFn RowBytes,
          PipelineBytesFn ColumnBytes>
struct EngineBase {
  using Src = SrcT;
  using Ring = RingT;
  using Dst = DstT;
  using Value = ValueT;
  static Scratch Carve(uint8_t* b, RymSize32 roi, int k) {
    int r = 0, c = 0;
    RowBytes(roi, k, &r);
    ColumnBytes(roi, k, &c);
    return {b, b + r, b + r + c};
  }
};

// ---- The instances: element types, stages, ring rows, cache rule --------------------------
struct Engine32f : EngineBase<float, float, float, float, rymiFilterRowBorderPipelineGetBufferSize_32f_C1R,
                              rymiFilterColumnPipelineGetBufferSize_32f_C1R> {
  static int64_t RingStride(int width, int /*rowMode*/) { return (int64_t(width) + 3) & ~int64_t(3); }
  static bool FitsInCache(RymSize32 roi) { return int64_t(roi.width) * roi.height < QueryCacheSize() / 8; }
  static Ring Constant(Value v, Value tapSum) { return v * tapSum; }
  static void Row(int mode, const Src* first, Ring** to, uint8_t* scratch, int srcStep, int a, RymSize32 size,
                  int border, Value v) {
    kFixedStages32f[mode].row(first, to, scratch, srcStep / 4, a, size, border, v);
  }
  static void Column(int mode, Ring** from, Dst* dst, int dstStep, RymSize32 size, uint8_t* scratch, int inCache) {
    kFixedStages32f[7 + mode].column(from, dst, dstStep / 4, size, scratch, inCache);
  }
};

template <typename DstT>
struct Engine8uBase : EngineBase<uint8_t, int16_t, DstT, int32_t,
                                 rymiFilterRowBorderPipelineGetBufferSize_8u16s_C1R,
                                 rymiFilterColumnPipelineGetBufferSize_16s8u_C1R> {
  static int16_t Constant(int32_t v, int32_t tapSum) { return SaturateToS16(int64_t(v) * tapSum); }
  static void Row(int mode, const uint8_t* first, int16_t** to, uint8_t* scratch, int srcStep, int a,
                  RymSize32 size, int border, int32_t v) {
    kFixedRowPasses8u[mode](first, to, scratch, srcStep, a, size, border, uint8_t(v));
  }
};
struct Engine8u16s : Engine8uBase<int16_t> {
  // Row mode 6 writes double-length rows.
  static int64_t RingStride(int width, int rowMode) {
    const int64_t s = (int64_t(width) + 7) & ~int64_t(7);
    return rowMode == 6 ? 2 * s : s;
  }
  static bool FitsInCache(RymSize32 roi) { return int64_t(roi.width) * roi.height < QueryCacheSize() / 2; }
  static void Column(int mode, Ring** from, Dst* dst, int dstStep, RymSize32 size, uint8_t* scratch, int inCache) {
    kFixedColumnPasses8u16s[mode](from, dst, dstStep / 2, size, scratch, inCache);
  }
};
struct Engine8u : Engine8uBase<uint8_t> {
  static int64_t RingStride(int width, int) { return (int64_t(width) + 7) & ~int64_t(7); }
  static bool FitsInCache(RymSize32 roi) { return int64_t(roi.width) * roi.height <= QueryCacheSize() / 2; }
  static void Column(int mode, Ring** from, Dst* dst, int dstStep, RymSize32 size, uint8_t* scratch, int inCache) {
    kFixedColumnPasses8u[mode](from, dst, dstStep, size, scratch, inCache);
  }
};

// The mirror rule's rows beyond one edge: from `first` stepping by `dir`, turning back at
// -1 and H unless the far side is in memory; one row repeats itself.
void MirrorRows(int64_t first, int dir, int count, int64_t H, bool farInMemory, int64_t* rows) {
  int64_t r = first;
  for (int i = 0; i < count; ++i) {
    if (!farInMemory) {
      if (H == 1) {
        r = 0;
      } else {
        while (r < 0 || r >= H) {
          if (r >= H) {
            r = 2 * (H - 1) - r;
            dir = -1;
          } else {
            r = -r;
            dir = 1;
          }
        }
      }
    }
    rows[i] = r;
    r += dir;
  }
}

template <class E>
RymResult RunEngine(const FixedEngineCall<typename E::Src, typename E::Dst, typename E::Value>& c) {
  using Ring = typename E::Ring;
  const int k = c.k, a = k / 2, W = c.roi.width;
  const int64_t H = c.roi.height;
  const int64_t S = E::RingStride(W, c.rowMode);
  const Scratch scratch = E::Carve(c.buffer, c.roi, k);
  Ring** P = AlignUp<Ring*>(scratch.end, 32);
  Ring* ring = AlignUp<Ring>(P + 3 * k + 30, 32);
  auto ringRow = [&](int64_t i) { return ring + i * S; };
  for (int j = 0; j < 2 * k + 30; ++j) P[k + j] = ringRow(k + j % (k + 15));
  const int inCache = E::FitsInCache(c.roi) ? 1 : 0;
  auto filter = [&](int64_t firstRow, Ring** to, int64_t n) {
    E::Row(c.rowMode, RowAt(c.src, c.srcStep, firstRow), to, scratch.row, c.srcStep, a,
           RymSize32{W, int32_t(n)}, c.border, c.value);
  };
  auto fill = [&](Ring* row) { std::fill(row, row + W, E::Constant(c.value, c.rowTapSum)); };
  const bool topMem = c.border & rymBorderTopInMemory, bottomMem = c.border & rymBorderBottomInMemory;
  const int rule = c.border & 0xF;

  // Rows above the region: entries k - a .. k - 1.
  if (topMem) {
    for (int i = 0; i < a; ++i) P[k - a + i] = ringRow(i);
    filter(-a, P + (k - a), a);
  } else if (rule == rymBorderReplicate) {
    for (int i = 0; i < a; ++i) P[k - a + i] = ringRow(k);
  } else if (rule == rymBorderConstant) {
    fill(ringRow(0));
    for (int i = 0; i < a; ++i) P[k - a + i] = ringRow(0);
  } else {
    int64_t rows[2];
    MirrorRows(1, 1, a, H, bottomMem, rows);
    for (int i = 0; i < a; ++i) {
      P[k - 1 - i] = ringRow(a - 1 - i);
      filter(rows[i], P + (k - 1 - i), 1);
    }
  }

  // C <= 16 output rows per chunk; the first chunk also filters the a rows its last outputs
  // need. Fewer rows per chunk keep the ring rows in use few enough to stay in the nearest cache.
  const int64_t C = c.chunkRows;
  const int wrapAt = 2 * k + 15;
  int writePos = k, readPos = k - a;
  int64_t filtered = 0, written = 0;
  typename E::Dst* dst = c.dst;
  for (bool first = true; filtered < H; first = false) {
    const int64_t need = first ? a + C : C;
    const int64_t n = std::min(need, H - filtered);
    const int64_t out = std::max<int64_t>(0, C + n - need);
    filter(filtered, P + writePos, n);
    E::Column(c.columnMode, P + readPos, dst, c.dstStep, RymSize32{W, int32_t(out)}, scratch.column, inCache);
    filtered += n;
    written += out;
    dst = RowAt(dst, c.dstStep, out);
    writePos += int(n);
    readPos += int(out);
    if (writePos >= wrapAt) writePos -= k + 15;
    if (readPos >= wrapAt) readPos -= k + 15;
  }
  const int M = int(H - written);

  // Rows below the region: entries readPos + M + a + j.
  Ring** below = P + readPos + M + a;
  if (bottomMem) {
    for (int j = 0; j < a; ++j) below[j] = ringRow(a + 1 + j);
    filter(H, below, a);
  } else if (rule == rymBorderReplicate) {
    for (int j = 0; j < a; ++j) below[j] = below[-1];
  } else if (rule == rymBorderConstant) {
    fill(ringRow(a));
    for (int j = 0; j < a; ++j) below[j] = ringRow(a);
  } else {
    int64_t rows[2];
    MirrorRows(H - 2, -1, a, H, topMem, rows);
    for (int j = 0; j < a; ++j) {
      below[j] = ringRow(a + 1 + j);
      filter(rows[j], below + j, 1);
    }
  }
  E::Column(c.columnMode, P + readPos, dst, c.dstStep, RymSize32{W, M}, scratch.column, inCache);
  return rymOk;
}

// ---- The 3x3 ring-of-three path ------------------------------------------------------------
// Three ring rows instead of the engine's 2k + 15: each source row is filtered once and used
// at once by the three output rows that need it, while it is still in the cache. The 32f
// instance is the cross Sobel; the 8u instances take any 3x3 row and column slots.
struct Ring32f : Engine32f {
  static void Driver(const FixedEngineCall32f& c, float** ring, uint8_t* scratch, RymSize32 size, int inCache) {
    SobelCrossRowDriver_32f(c.src, c.srcStep / 4, c.dst, c.dstStep / 4, ring, scratch, 1, size, c.border, c.value,
                            inCache);
  }
};
// The 8u instances over their table of column passes; destination steps in elements.
template <class E, auto ColumnPasses>
struct Ring8uOver : E {
  using Dst = typename E::Dst;
  static void Driver(const FixedEngineCall<uint8_t, Dst, int32_t>& c, int16_t** ring, uint8_t*, RymSize32 size,
                     int inCache) {
    RingOfThree8u(c.src, c.srcStep, c.dst, c.dstStep / int(sizeof(Dst)), ring, c.rowMode, ColumnPasses[c.columnMode],
                  size, c.border, uint8_t(c.value), inCache);
  }
};
using Ring8u16s = Ring8uOver<Engine8u16s, kFixedColumnPasses8u16s>;
using Ring8u = Ring8uOver<Engine8u, kFixedColumnPasses8u>;

template <class E>
RymResult RunRing3x3(const FixedEngineCall<typename E::Src, typename E::Dst, typename E::Value>& c) {
  using Ring = typename E::Ring;
  const int W = c.roi.width;
  const int64_t H = c.roi.height;
  const int64_t S = (E::RingStride(W, c.rowMode) + 15) & ~int64_t(15);
  const Scratch scratch = E::Carve(c.buffer, c.roi, 3);
  Ring** P = AlignUp<Ring*>(scratch.end, 32);
  Ring* ring = AlignUp<Ring>(P + 39, 64);
  auto ringRow = [&](int64_t i) { return ring + i * S; };
  P[2] = ringRow(0);
  P[3] = ringRow(3);
  P[4] = ringRow(4);
  const int inCache = E::FitsInCache(c.roi) ? 1 : 0;
  auto filter = [&](int64_t row, Ring** to) {
    E::Row(c.rowMode, RowAt(c.src, c.srcStep, row), to, scratch.row, c.srcStep, 1, RymSize32{W, 1}, c.border,
           c.value);
  };
  auto fill = [&](Ring* row) { std::fill(row, row + W, E::Constant(c.value, c.rowTapSum)); };
  const bool topMem = c.border & rymBorderTopInMemory, bottomMem = c.border & rymBorderBottomInMemory;
  const int rule = c.border & 0xF;

  if (topMem) {
    filter(-1, P + 2);
  } else if (rule == rymBorderReplicate) {
    filter(0, P + 2);
  } else if (rule == rymBorderConstant) {
    fill(P[2]);
  } else {
    filter(H == 1 && !bottomMem ? 0 : 1, P + 2);
  }
  if (H >= 2)
    E::Driver(c, P + 2, scratch.row, RymSize32{W, int32_t(H - 1)}, inCache);
  else
    filter(0, P + 3);
  // The row below goes to a ring row that holds no row still needed.
  if (bottomMem) {
    P[4] = ringRow(2);
    filter(H, P + 4);
  } else if (rule == rymBorderReplicate) {
    P[4] = P[3];
  } else if (rule == rymBorderConstant) {
    P[4] = ringRow(1);
    fill(P[4]);
  } else {
    P[4] = ringRow(2);
    filter(H == 1 ? (topMem ? -1 : 0) : H - 2, P + 4);
  }
  E::Column(c.columnMode, P + 2, RowAt(c.dst, c.dstStep, H - 1), c.dstStep, RymSize32{W, 1}, scratch.column,
            inCache);
  return rymOk;
}

}  // namespace

RymResult FixedKernelEngine_32f_C1R(const FixedEngineCall32f& call) { return RunEngine<Engine32f>(call); }
RymResult FixedKernelEngine_8u16s_C1R(const FixedEngineCall8u16s& call) { return RunEngine<Engine8u16s>(call); }
RymResult FixedKernelEngine_8u_C1R(const FixedEngineCall8u& call) { return RunEngine<Engine8u>(call); }

// Taps 1, 0, -1 across: the constant rows are value x 0.
RymResult CrossSobel3x3Path_32f(const float* pSrc, int srcStep, float* pDst, int dstStep, RymSize32 roi,
                                int border, float value, uint8_t* pBuffer) {
  return RunRing3x3<Ring32f>({pSrc, srcStep, pDst, dstStep, roi, 3, 0.0f, border, value, pBuffer, 0, 0});
}
RymResult CrossSobel3x3Path_8u16s(const uint8_t* pSrc, int srcStep, int16_t* pDst, int dstStep, RymSize32 roi,
                                  int border, uint8_t value, uint8_t* pBuffer) {
  return RunRing3x3<Ring8u16s>({pSrc, srcStep, pDst, dstStep, roi, 3, 0, border, value, pBuffer, 0, 0});
}
RymResult Ring3x3Path_8u16s_C1R(const FixedEngineCall8u16s& call) { return RunRing3x3<Ring8u16s>(call); }
RymResult Ring3x3Path_8u_C1R(const FixedEngineCall8u& call) { return RunRing3x3<Ring8u>(call); }

}  // namespace rym
