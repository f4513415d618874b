// Drivers of the chamfer transforms: the passes of each path in their order, per-pixel rows
// where the row routines do not serve, and the tables those routines read.
#include <cstdint>
#include <type_traits>

#include "distance/chamfer/chamfer.h"
#include "distance/chamfer/chamfer_kernels.h"
#include "distance/chamfer/chamfer_passes.h"

namespace rym {
namespace {

// These flags feed if constexpr, so the branches for other element types are discarded. Without
// that, a uint16_t destination would be passed to routines that take float or byte pointers and
// would not compile.
template <typename T>
constexpr bool kIs32f = std::is_same_v<T, float>;
template <typename T>
constexpr bool kIs8u = std::is_same_v<T, uint8_t>;

// Row-routine thresholds of the 8u forms: 3x3 rows of 16 pixels or more, 5x5 rows of 19 or more.
constexpr int64_t k8uRowMin3x3 = 16;
constexpr int64_t k8uRowMin5x5 = 19;

// Both helpers add offsets as unsigned integers, so a negative product wraps to the right address.
template <typename T>
const uint8_t* SrcAt(const ChamferCall<T>& c, int64_t x, int64_t y) {
  return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(c.src) + uintptr_t(y * c.srcStep + x));
}
template <typename T>
T* DstAt(const ChamferCall<T>& c, int64_t x, int64_t y) {
  // Here x counts elements and y rows: x = 3, y = 2 with a float plane and a step of 64 gives 128
  // + 12 = 140 bytes.
  return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(c.dst) + uintptr_t(y * c.dstStep) +
                              uintptr_t(x * int64_t(sizeof(T))));
}

// Runs upward from y0 to y1, both included, and does nothing when y0 is below y1, which callers
// rely on for low images.
template <typename T, typename V>
void BackwardRows(ChamferGrid<T>& g, const ChamferSteps<V>& l, V M, int64_t y0, int64_t y1) {
  for (int64_t y = y0; y >= y1; --y) ChamferBackwardRow(g, y, l.s, l.n, M, 0, g.W);
}

// ---- 3x3, side steps only (and one column) -------------------------------------------------

template <typename T, typename V>
void RunCity(const ChamferCall<T>& call, ChamferGrid<T>& g, const ChamferWeights<V>& w) {
  // Also serves the one-column path, where W = 1 keeps every type on the per-pixel rows.
  const ChamferSteps<V> fwd = ChamferCityForward(w);
  const int64_t W = g.W, H = g.H;
  ChamferForwardRow0(g, w.a);
  if constexpr (kIs32f<T>) {
    // Guarantees the routine at least one column and one row, as it receives W - 1 and H - 1.
    if (W >= 2 && H >= 2) {
      RymChamferRowTable32f t;
      FillChamferRowTable32f(t, w.a, w.b, 0.0f);
      ChamferForward3x3City_8u32f(SrcAt(call, 0, 1), DstAt(call, 0, 1), &t, call.srcStep,
                                  call.dstStep, W - 1, H - 1);
    } else {
      for (int64_t y = 1; y < H; ++y) ChamferForwardRow(g, y, fwd.s, fwd.n, 0, W);
    }
  } else if constexpr (kIs8u<T>) {
    if (W >= k8uRowMin3x3) {
      RymChamferRowTable8u t;
      FillChamferRowTable8u_3x3(t, w.a, w.b, w.M);
      // Whole groups of eight after column 0: W = 20 gives n = 16. Column 0 is done first as the
      // left neighbour of the group run, and the per-pixel tail resumes at column n.
      const int64_t n = 8 * ((W - 1) / 8);
      for (int64_t y = 1; y < H; ++y) {
        ChamferForwardRow(g, y, fwd.s, fwd.n, 0, 1);
        ChamferForwardRow3x3City_8u(SrcAt(call, 1, y), DstAt(call, 0, y - 1), &t, call.dstStep, n);
        ChamferForwardRow(g, y, fwd.s, fwd.n, n, W);
      }
    } else {
      for (int64_t y = 1; y < H; ++y) ChamferForwardRow(g, y, fwd.s, fwd.n, 0, W);
    }
  } else {
    for (int64_t y = 1; y < H; ++y) ChamferForwardRow(g, y, fwd.s, fwd.n, 0, W);
  }
  BackwardRows(g, Mirror(fwd), w.M, H - 1, 0);
}

// ---- 3x3 with diagonal steps --------------------------------------------------------------

template <typename T, typename V>
void RunGeneral3x3(const ChamferCall<T>& call, ChamferGrid<T>& g, const ChamferWeights<V>& w) {
  const ChamferSteps<V> fwd = Chamfer3x3Forward(w);
  const int64_t W = g.W, H = g.H;
  // Forward rows 0..H-2 by the group rule; the last row by the entry's rule with the step
  // two columns to the left (2b under the correction, else 2a).
  const int64_t groupRows = H >= 2 ? H - 2 : 0;
  // The 32f form seeds only the corner pixel itself and then calls the row routine for every H,
  // with groupRows 0 when the image has one or two rows. The other types fill row 0 with
  // ChamferForwardRow0.
  if constexpr (kIs32f<T>) {
    RymChamferRowTable32f t;
    FillChamferRowTable32f(t, w.a, w.b, 0.0f);
    g.Put(0, 0, g.Zero(0, 0) ? V(0) : ChamferGrid<T>::kCap);
    if (w.a == w.b) {
      ChamferForward3x3Equal_8u32f(SrcAt(call, 0, 1), DstAt(call, 0, 1), &t, call.srcStep, call.dstStep,
                                   W - 1, groupRows);
    } else {
      ChamferForward3x3_8u32f(SrcAt(call, 0, 1), DstAt(call, 0, 1), &t, call.srcStep, call.dstStep,
                              W - 1, groupRows);
    }
  } else {
    ChamferForwardRow0(g, w.a);
    if constexpr (kIs8u<T>) {
      if (W >= k8uRowMin3x3) {
        RymChamferRowTable8u t;
        FillChamferRowTable8u_3x3(t, w.a, w.b, w.M);
        const int64_t n = 8 * ((W - 1) / 8);
        for (int64_t y = 1; y <= groupRows; ++y) {
          ChamferForwardRow(g, y, fwd.s, fwd.n, 0, 1);
          ChamferForwardRow3x3_8u(SrcAt(call, 1, y), DstAt(call, 0, y - 1), &t, call.dstStep, n);
          ChamferForwardRow(g, y, fwd.s, fwd.n, n, W);
        }
      } else {
        for (int64_t y = 1; y <= groupRows; ++y) ChamferForwardRow(g, y, fwd.s, fwd.n, 0, W);
      }
    } else {
      for (int64_t y = 1; y <= groupRows; ++y) ChamferForwardRow(g, y, fwd.s, fwd.n, 0, W);
    }
  }
  if (H >= 2) {
    // Works on a copy, because fwd is mirrored below for the backward pass and must not gain the
    // extra step.
    ChamferSteps<V> last = fwd;
    last.Add(Step<V>(-2, 0, w.T2));
    ChamferForwardRow(g, H - 1, last.s, last.n, 0, W);
  }

  // Backward: the last row along itself (with the double diagonal under the correction).
  ChamferSteps<V> lastBack;
  // The last row has no row beneath it, so its steps point only to the right. It must be finished
  // before the rows above, which read it.
  lastBack.Add(Step<V>(1, 0, w.a));
  if (w.correction) lastBack.Add(Step<V>(2, 0, w.T2));
  ChamferBackwardRow(g, H - 1, lastBack.s, lastBack.n, w.M, 0, W);
  if (H < 2) return;
  const ChamferSteps<V> back = Mirror(fwd);
  if constexpr (kIs32f<T>) {
    const RymChamferBackwardWeights3x3 bw{w.a, w.b, w.M};
    ChamferBackward3x3_32f(call.dst, &bw, int32_t(g.stride()), int32_t(W), int32_t(H));
  } else if constexpr (kIs8u<T>) {
    // Rows long enough take the sixteen-pixel blocks from the fixed column W - 2.
    const int64_t x0 = W - 2;
    // With W = 40, x0 is 38 and count is 32. Column 39 goes per pixel, the blocks take columns 38
    // down to 7, and the last call takes 6 down to 0. The right-to-left order matters, since each
    // pixel depends on those to its right.
    if (x0 >= 16) {
      RymChamferRowTable8u t;
      FillChamferRowTable8u_3x3(t, w.a, w.b, w.M);
      const int64_t count = 16 * (x0 / 16);
      for (int64_t y = H - 2; y >= 0; --y) {
        ChamferBackwardRow(g, y, back.s, back.n, w.M, W - 1, W);
        ChamferBackwardRow3x3_8u(DstAt(call, x0, y), &t, call.dstStep, count);
        ChamferBackwardRow(g, y, back.s, back.n, w.M, 0, x0 - count + 1);
      }
    } else {
      BackwardRows(g, back, w.M, H - 2, 0);
    }
  } else {
    BackwardRows(g, back, w.M, H - 2, 0);
  }
}

// ---- 5x5, regular weights -----------------------------------------------------------------

template <typename T, typename V>
void RunRegular5x5(const ChamferCall<T>& call, ChamferGrid<T>& g, const ChamferWeights<V>& w) {
  const ChamferSteps<V> fwd = Chamfer5x5Forward(w);
  const int64_t W = g.W, H = g.H;
  ChamferForwardRow0(g, w.a);
  // The 5x5 mask reaches two rows up, so rows 0 and 1 are done per pixel before the routines start
  // at row 2. Images lower than 4 rows take the kSmall5x5 path, so row 1 exists here.
  ChamferForwardRow(g, 1, fwd.s, fwd.n, 0, W);
  bool done = false;
  if constexpr (kIs32f<T>) {
    if (W >= 5) {
      RymChamferRowTable32f t;
      FillChamferRowTable32f(t, w.a, w.D, w.c);
      // The source pointer starts at row 2 but the destination at row 0, so the routine has the
      // two finished rows in reach.
      ChamferForward5x5_8u32f(SrcAt(call, 0, 2), call.dst, &t, call.srcStep, call.dstStep, W - 4, H - 2);
      done = true;
    }
  } else if constexpr (kIs8u<T>) {
    if (W >= k8uRowMin5x5) {
      RymChamferRowTable8u t;
      FillChamferRowTable8u_5x5(t, w.a, w.D, w.c);
      for (int64_t y = 2; y < H; ++y) {
        ChamferForwardRow(g, y, fwd.s, fwd.n, 0, 2);
        // The returned r moves the resume column to the left: for W = 40 the tail starts at column
        // 34 when r is 0 and at 31 when r is 3. Dropping r would leave a gap.
        const int64_t r = ChamferForwardRow5x5_8u(SrcAt(call, 2, y), DstAt(call, 2, y), &t, call.dstStep, W - 6);
        ChamferForwardRow(g, y, fwd.s, fwd.n, W - 6 - r, W);
      }
      done = true;
    }
  }
  // Shared fallback for 16u and for rows too narrow for the routines.
  if (!done) {
    for (int64_t y = 2; y < H; ++y) ChamferForwardRow(g, y, fwd.s, fwd.n, 0, W);
  }

  const ChamferSteps<V> back = Mirror(fwd);
  // The two bottom rows come first per pixel, as the rows above look up to two rows down.
  BackwardRows(g, back, w.M, H - 1, H - 2);
  if constexpr (kIs32f<T>) {
    if (W >= 5) {
      // The braces zero the slots not set below. The positions 0 to 4, 8 and 12 are the layout the
      // backward routine reads.
      RymChamferBackwardWeights5x5 bw{};
      const float row[5] = {w.c, w.D, w.a, w.D, w.c};
      for (int i = 0; i < 5; ++i) bw.w[i] = row[i];
      bw.w[8] = w.M;
      bw.w[12] = w.a;
      ChamferBackward5x5_32f(call.dst, &bw, int32_t(g.stride()), int32_t(W), int32_t(H));
      return;
    }
  }
  BackwardRows(g, back, w.M, H - 3, 0);
}

// ---- 5x5, irregular weights ---------------------------------------------------------------

template <typename T, typename V>
void RunGeneral5x5(const ChamferCall<T>& call, ChamferGrid<T>& g, const ChamferWeights<V>& w) {
  const ChamferSteps<V> fwd = Chamfer5x5GeneralForward(w);
  const int64_t W = g.W, H = g.H;
  ChamferForwardRow(g, 0, fwd.s, fwd.n, 0, W);
  ChamferForwardRow(g, 1, fwd.s, fwd.n, 0, W);
  [[maybe_unused]] RymChamferGeneralWeights5x5 gw{};
  if constexpr (kIs32f<T>) {
    // The order is the slot layout shared by the forward and backward general routines, with slots
    // 12 to 15 zero. Moving an entry changes the weight of a step without any compile error.
    const float slots[24] = {w.c, w.B, w.A, w.B, w.Q, w.c, w.S, w.c, w.A, w.S, w.M, w.A,
                             0.0f, 0.0f, 0.0f, 0.0f, w.B, w.A, w.B, w.c, w.c, w.S, w.c, w.Q};
    for (int i = 0; i < 24; ++i) gw.w[i] = slots[i];
  }
  if constexpr (kIs32f<T>) {
    if (W >= 5) {
      // The routine covers columns 2 to W - 3, and the per-pixel calls take the two at either
      // edge. Row H - 1 is left out of the loop and done on its own below.
      for (int64_t y = 2; y <= H - 2; ++y) {
        ChamferForwardRow(g, y, fwd.s, fwd.n, 0, 2);
        ChamferForwardRow5x5General_8u32f(SrcAt(call, 2, y), DstAt(call, 0, y - 2), &gw, call.dstStep, W - 4);
        ChamferForwardRow(g, y, fwd.s, fwd.n, W - 2, W);
      }
    } else {
      for (int64_t y = 2; y <= H - 2; ++y) ChamferForwardRow(g, y, fwd.s, fwd.n, 0, W);
    }
  } else if constexpr (kIs8u<T>) {
    if (W >= k8uRowMin5x5) {
      // Each weight is repeated sixteen times to fill a whole vector of bytes.
      RymChamferGeneralWeights8u gw8;
      for (int i = 0; i < 16; ++i) {
        gw8.knight[i] = ChamferByte(w.c);
        gw8.diag[i] = ChamferByte(w.B);
        gw8.side[i] = ChamferByte(w.A);
        gw8.side2[i] = ChamferByte(w.S);
        gw8.diag2[i] = ChamferByte(w.Q);
      }
      for (int64_t y = 2; y <= H - 2; ++y) {
        ChamferForwardRow(g, y, fwd.s, fwd.n, 0, 2);
        const int64_t r = ChamferForwardRow5x5General_8u(SrcAt(call, 2, y), DstAt(call, 2, y), &gw8,
                                                         call.dstStep, W - 6);
        ChamferForwardRow(g, y, fwd.s, fwd.n, W - 6 - r, W);
      }
    } else {
      for (int64_t y = 2; y <= H - 2; ++y) ChamferForwardRow(g, y, fwd.s, fwd.n, 0, W);
    }
  } else {
    for (int64_t y = 2; y <= H - 2; ++y) ChamferForwardRow(g, y, fwd.s, fwd.n, 0, W);
  }
  ChamferForwardRow(g, H - 1, fwd.s, fwd.n, 0, W);

  // Has to run after the last forward row and before the backward rows, which start at H - 5 and
  // so leave the four bottom rows to it.
  ChamferBottomBand(g, w);

  const ChamferSteps<V> back = Mirror(fwd);
  if constexpr (kIs32f<T>) {
    // The routine takes H - 5 rows going up from row H - 5, which ends at row 1, and row 0 follows
    // per pixel. H = 6 gives it just row 1; H = 5 would give it none, hence the limit.
    if (W >= 5 && H >= 6) {
      ChamferBackward5x5General_32f(DstAt(call, W - 5, H - 5), &gw, call.dstStep, W - 4, H - 5);
      BackwardRows(g, back, w.M, 0, 0);
      return;
    }
  }
  // For H = 4 the start is -1 and no row is visited.
  BackwardRows(g, back, w.M, H - 5, 0);
}

// T is the stored element and V the type of the sums. The path in the plan must have been chosen
// for the same W and H, as the drivers do not test their minimum sizes again.
template <typename T, typename V>
void RunChamfer(const ChamferCall<T>& call, const ChamferPlan<V>& plan) {
  ChamferGrid<T> g(call);
  switch (plan.path) {
    case ChamferPath::kColumn:
    case ChamferPath::kCity: RunCity(call, g, plan.w); break;
    case ChamferPath::kGeneral3x3: RunGeneral3x3(call, g, plan.w); break;
    case ChamferPath::kRegular5x5: RunRegular5x5(call, g, plan.w); break;
    case ChamferPath::kGeneral5x5: RunGeneral5x5(call, g, plan.w); break;
    case ChamferPath::kSmall5x5: ChamferSmall5x5(g, plan.w); break;
  }
}

}  // namespace

// Both integer forms take int32_t weights already capped for their result type; only the 32f form
// sums in float.
void RunChamfer16u(const ChamferCall<uint16_t>& call, const ChamferPlan<int32_t>& plan) { RunChamfer(call, plan); }
void RunChamfer8u(const ChamferCall<uint8_t>& call, const ChamferPlan<int32_t>& plan) { RunChamfer(call, plan); }
void RunChamfer32f(const ChamferCall<float>& call, const ChamferPlan<float>& plan) { RunChamfer(call, plan); }

}  // namespace rym
