// Per-target instantiation of the Hough transform's voting and its dispatch.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "features/edges/hough_vote_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "features/edges/hough_vote-inl.h"

#if HWY_ONCE
#include "features/edges/hough_kernels.h"
namespace rym {

HWY_EXPORT(HoughVoteRow);
// Taken once per call, so a forced target (tests) is followed.
HoughVoteFn ChooseHoughVote() { return &HWY_DYNAMIC_DISPATCH(HoughVoteRow); }
HWY_EXPORT(HoughProbRhoRow);
HoughProbRhoFn ChooseHoughProbRho() { return &HWY_DYNAMIC_DISPATCH(HoughProbRhoRow); }
HWY_EXPORT(HoughProbCellRow);
HoughProbCellFn ChooseHoughProbCells() { return &HWY_DYNAMIC_DISPATCH(HoughProbCellRow); }
HWY_EXPORT(HoughProbListRow);
HoughProbListFn ChooseHoughProbList() { return &HWY_DYNAMIC_DISPATCH(HoughProbListRow); }

}  // namespace rym
#endif
