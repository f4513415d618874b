// The FIFO levels of the bucket queues over pixel indices, shared by the watershed's queue
// mode and the gradient-ordered growing. Every pixel is queued at most once, so a pixel can
// be its own node. A Layout gives Next(i), the link word of pixel i (LinkedQueue), or
// Prefetch(i), a hint for the memory that serving pixel i reads (ChunkedQueue).
#pragma once

#include <cstdint>

#include "common/align.h"

namespace rym {

constexpr uint32_t kQueueEnd = 0xFFFFFFFFu;

// Levels as FIFOs linked through the layout's per-pixel `next` words.
template <typename Layout>
class LinkedQueue {
 public:
  explicit LinkedQueue(const Layout& lay) : lay_(lay) {
    for (Level& l : levels_) l = {kQueueEnd, kQueueEnd};
  }
  bool Empty(int level) const { return levels_[level].first == kQueueEnd; }
  void Push(int level, uint32_t i) {
    Level& l = levels_[level];
    lay_.Next(i) = kQueueEnd;
    if (l.last == kQueueEnd) {
      l.first = i;
    } else {
      lay_.Next(l.last) = i;
    }
    l.last = i;
  }
  uint32_t Pop(int level) {
    Level& l = levels_[level];
    const uint32_t i = l.first;
    l.first = lay_.Next(i);
    if (l.first == kQueueEnd) l.last = kQueueEnd;
    return i;
  }

 private:
  struct Level {
    uint32_t first, last;
  };
  const Layout& lay_;
  Level levels_[256];
};

// Levels as lists of chunks of 63 pixel indices (word 0 of a chunk links the next one); a
// chunk is given back as soon as it is served, so at most (in flight) / 63 + 2 per level are
// taken at once.
template <typename Layout>
class ChunkedQueue {
 public:
  static constexpr int64_t kWords = 64;
  static int64_t Bytes(int64_t pixels) { return 4 * kWords * ((pixels + 62) / 63 + 2 * 256 + 1) + 4; }
  ChunkedQueue(const Layout& lay, uint8_t* at) : lay_(lay), pool_(AlignUp<uint32_t>(at, 4)) {
    for (Level& l : levels_) l = {kQueueEnd, 0, kQueueEnd, 0};
  }
  bool Empty(int level) const { return levels_[level].head == kQueueEnd; }
  void Push(int level, uint32_t i) {
    Level& l = levels_[level];
    if (l.head == kQueueEnd) {
      l.head = l.tail = Take();
      l.headPos = l.tailPos = 1;
    } else if (l.tailPos == kWords) {
      const uint32_t c = Take();
      pool_[l.tail * kWords] = c;
      l.tail = c;
      l.tailPos = 1;
    }
    pool_[l.tail * kWords + l.tailPos++] = i;
  }
  uint32_t Pop(int level) {
    Level& l = levels_[level];
    const uint32_t* chunk = pool_ + l.head * kWords;
    const uint32_t i = chunk[l.headPos++];
    const uint32_t end = l.head == l.tail ? l.tailPos : uint32_t(kWords);
    const uint32_t ahead = l.headPos + kAhead;
    if (ahead < end) {
      lay_.Prefetch(chunk[ahead]);
    } else if (l.head != l.tail) {
      // The pixel that far ahead is in the next chunk: without it the fetch would pause
      // across every chunk boundary.
      const uint32_t next = chunk[0], at = ahead - uint32_t(kWords) + 1;
      if (next != l.tail || at < levels_[level].tailPos) lay_.Prefetch(pool_[next * kWords + at]);
    }
    if (l.headPos == end) {
      const uint32_t c = l.head;
      l.head = l.head == l.tail ? kQueueEnd : chunk[0];
      l.headPos = 1;
      Give(c);
    }
    return i;
  }

 private:
  static constexpr uint32_t kAhead = 24;
  struct Level {
    uint32_t head, headPos, tail, tailPos;
  };
  uint32_t Take() {
    uint32_t c = free_;
    if (c != kQueueEnd) {
      free_ = pool_[c * kWords];
    } else {
      c = used_++;
    }
    pool_[c * kWords] = kQueueEnd;
    return c;
  }
  void Give(uint32_t c) {
    pool_[c * kWords] = free_;
    free_ = c;
  }
  const Layout& lay_;
  uint32_t* pool_;
  uint32_t free_ = kQueueEnd;
  uint32_t used_ = 0;
  Level levels_[256];
};

}  // namespace rym
