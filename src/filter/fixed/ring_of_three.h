// The walk of the 3x3 paths that keep a ring of three row-pass rows: each source row is
// filtered once, into the ring row the oldest pass leaves free, and used at once by the
// output row that needs it last.
#pragma once

#include <cstdint>

namespace rym {

// Output rows 0 .. outputs - 1: fill(j, row) writes the pass of source row j into `row`;
// emit(i, prev, cur, next) forms output row i from the passes of source rows i - 1, i and
// i + 1. ring[0] holds on entry the pass of source row -1; on return ring[0] and ring[1]
// hold those of rows outputs - 1 and outputs, ring[2] the third row. All three are written
// back, so the ring never names one row twice.
template <typename Row, typename Fill, typename Emit>
void WalkRingOfThree(Row** ring, int64_t outputs, Fill&& fill, Emit&& emit) {
  Row* prev = ring[0];
  Row* cur = ring[1];
  Row* next = ring[2];
  fill(int64_t(0), cur);
  for (int64_t i = 0; i < outputs; ++i) {
    fill(i + 1, next);
    emit(i, prev, cur, next);
    Row* const oldPrev = prev;
    prev = cur;
    cur = next;
    next = oldPrev;
  }
  ring[0] = prev;
  ring[1] = cur;
  ring[2] = next;
}

}  // namespace rym
