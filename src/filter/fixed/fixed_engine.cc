// The 32f fixed-kernel engine and the 3x3 cross Sobel path.
#include "filter/fixed/fixed_engine.h"

#include <algorithm>
#include <cstdint>

#include "common/align.h"

namespace rym {
namespace {

struct Scratch {
  uint8_t* row;
  uint8_t* column;
  uint8_t* end;
};

// The row-pass and column-pass scratch areas, sized by the pipeline's size functions.
Scratch CarveScratch(uint8_t* buffer, RymSize32 roi, int k) {
  int rowBytes = 0, columnBytes = 0;
  rymiFilterRowBorderPipelineGetBufferSize_32f_C1R(roi, k, &rowBytes);
  rymiFilterColumnPipelineGetBufferSize_32f_C1R(roi, k, &columnBytes);
  return {buffer, buffer + rowBytes, buffer + rowBytes + columnBytes};
}

bool FitsInCache32f(RymSize32 roi) {
  return int64_t(roi.width) * roi.height < int64_t(QueryCacheSize() / 8);
}

const float* SourceRow(const float* src, int stepBytes, int64_t row) {
  return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(src) + row * stepBytes);
}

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

void FillRow(float* row, int width, float c) { std::fill(row, row + width, c); }

}  // namespace

RymResult FixedKernelEngine_32f_C1R(const FixedEngineCall32f& c) {
  const int k = c.k, a = k / 2, W = c.roi.width;
  const int64_t H = c.roi.height;
  const int64_t S = (int64_t(W) + 3) & ~int64_t(3);
  const Scratch scratch = CarveScratch(c.buffer, c.roi, k);
  float** P = AlignUp<float*>(scratch.end, 32);
  const int entries = 3 * k + 30;
  float* ring = AlignUp<float>(P + entries, 32);
  auto ringRow = [&](int64_t i) { return ring + i * S; };
  for (int j = 0; j < 2 * k + 30; ++j) P[k + j] = ringRow(k + j % (k + 15));
  const int inCache = FitsInCache32f(c.roi) ? 1 : 0;
  const FixedRowDriverFn rowPass = kFixedStages32f[c.rowMode].row;
  const FixedColumnPassFn columnPass = kFixedStages32f[7 + c.columnMode].column;
  const int srcElems = c.srcStep / 4, dstElems = c.dstStep / 4;
  auto filter = [&](const float* first, float** to, int64_t n) {
    rowPass(first, to, scratch.row, srcElems, a, RymSize32{W, int32_t(n)}, c.border, c.value);
  };
  const bool topMem = c.border & rymBorderTopInMemory, bottomMem = c.border & rymBorderBottomInMemory;
  const int rule = c.border & 0xF;
  const float constant = c.value * c.rowTapSum;

  // Rows above the region: entries k - a .. k - 1.
  if (topMem) {
    for (int i = 0; i < a; ++i) P[k - a + i] = ringRow(i);
    filter(SourceRow(c.src, c.srcStep, -a), P + (k - a), a);
  } else if (rule == rymBorderReplicate) {
    for (int i = 0; i < a; ++i) P[k - a + i] = ringRow(k);
  } else if (rule == rymBorderConstant) {
    FillRow(ringRow(0), W, constant);
    for (int i = 0; i < a; ++i) P[k - a + i] = ringRow(0);
  } else {
    int64_t rows[2];
    MirrorRows(1, 1, a, H, bottomMem, rows);
    for (int i = 0; i < a; ++i) {
      P[k - 1 - i] = ringRow(a - 1 - i);
      filter(SourceRow(c.src, c.srcStep, rows[i]), P + (k - 1 - i), 1);
    }
  }

  // 16 output rows per chunk; the first chunk also filters the a rows its last outputs need.
  const int wrapAt = 2 * k + 15;
  int writePos = k, readPos = k - a;
  int64_t filtered = 0, written = 0;
  float* dst = c.dst;
  for (bool first = true; filtered < H; first = false) {
    const int64_t need = first ? a + 16 : 16;
    const int64_t n = std::min(need, H - filtered);
    const int64_t out = std::max<int64_t>(0, 16 + n - need);
    filter(SourceRow(c.src, c.srcStep, filtered), P + writePos, n);
    columnPass(P + readPos, dst, dstElems, RymSize32{W, int32_t(out)}, scratch.column, inCache);
    filtered += n;
    written += out;
    dst += out * dstElems;
    writePos += int(n);
    readPos += int(out);
    if (writePos >= wrapAt) writePos -= k + 15;
    if (readPos >= wrapAt) readPos -= k + 15;
  }
  const int M = int(H - written);

  // Rows below the region: entries readPos + M + a + j.
  float** below = P + readPos + M + a;
  if (bottomMem) {
    for (int j = 0; j < a; ++j) below[j] = ringRow(a + 1 + j);
    filter(SourceRow(c.src, c.srcStep, H), below, a);
  } else if (rule == rymBorderReplicate) {
    for (int j = 0; j < a; ++j) below[j] = below[-1];
  } else if (rule == rymBorderConstant) {
    FillRow(ringRow(a), W, constant);
    for (int j = 0; j < a; ++j) below[j] = ringRow(a);
  } else {
    int64_t rows[2];
    MirrorRows(H - 2, -1, a, H, topMem, rows);
    for (int j = 0; j < a; ++j) {
      below[j] = ringRow(a + 1 + j);
      filter(SourceRow(c.src, c.srcStep, rows[j]), below + j, 1);
    }
  }
  columnPass(P + readPos, dst, dstElems, RymSize32{W, M}, scratch.column, inCache);
  return rymOk;
}

RymResult CrossSobel3x3Path_32f(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                RymSize32 roi, int border, float value, uint8_t* pBuffer) {
  const int W = roi.width;
  const int64_t H = roi.height;
  const int64_t S = (int64_t(W) + 15) & ~int64_t(15);
  const Scratch scratch = CarveScratch(pBuffer, roi, 3);
  float** P = AlignUp<float*>(scratch.end, 32);
  float* ring = AlignUp<float>(P + 39, 64);
  auto ringRow = [&](int64_t i) { return ring + i * S; };
  P[2] = ringRow(0);
  P[3] = ringRow(3);
  P[4] = ringRow(4);
  const int inCache = FitsInCache32f(roi) ? 1 : 0;
  const int srcElems = srcStep / 4, dstElems = dstStep / 4;
  auto filter = [&](int64_t row, float** to) {
    FixedRowDriver_32f_Mode0(SourceRow(pSrc, srcStep, row), to, scratch.row, srcElems, 1,
                             RymSize32{W, 1}, border, value);
  };
  const bool topMem = border & rymBorderTopInMemory, bottomMem = border & rymBorderBottomInMemory;
  const int rule = border & 0xF;
  const float constant = value * ((1.0f + 0.0f) + -1.0f);

  if (topMem) {
    filter(-1, P + 2);
  } else if (rule == rymBorderReplicate) {
    filter(0, P + 2);
  } else if (rule == rymBorderConstant) {
    FillRow(P[2], W, constant);
  } else {
    filter(H == 1 && !bottomMem ? 0 : 1, P + 2);
  }
  if (H >= 2) {
    SobelCrossRowDriver_32f(pSrc, srcElems, pDst, dstElems, P + 2, scratch.row, 1,
                            RymSize32{W, int32_t(H - 1)}, border, value, inCache);
  } else {
    filter(0, P + 3);
  }
  // The row below goes to a ring row that holds no row still needed.
  if (bottomMem) {
    P[4] = ringRow(2);
    filter(H, P + 4);
  } else if (rule == rymBorderReplicate) {
    P[4] = P[3];
  } else if (rule == rymBorderConstant) {
    P[4] = ringRow(1);
    FillRow(P[4], W, constant);
  } else {
    P[4] = ringRow(2);
    filter(H == 1 ? (topMem ? -1 : 0) : H - 2, P + 4);
  }
  FixedColumnPass_32f_Mode0(P + 2, pDst + (H - 1) * dstElems, dstElems, RymSize32{W, 1},
                            scratch.column, inCache);
  return rymOk;
}

}  // namespace rym
