// The row loop shared by the fixed-tap row passes: the pixels beyond both row ends made up on
// the fly by a rule (or read from memory beside the row where the side flags allow it), the
// interior read from the row itself. Kinds state each kernel's grouping once; 32f and 8u
// passes instantiate the same kinds.
#pragma once

#include <cstdint>
#include <cstring>

namespace rym {

enum FixedRule : int { kRuleConst = 0, kRuleRepl = 1, kRuleWrap = 2, kRuleMirror = 3, kRuleMirrorRepeat = 4 };

// Pixel j of a row of L pixels, for -2 <= j < L + 2 (L >= 3 where the rule reaches two in).
template <int Rule, typename T>
inline T RulePixel(const T* s, int64_t L, int64_t j, T v) {
  if (j >= 0 && j < L) return s[j];
  if (j < 0) {
    const int64_t k = -j;
    if constexpr (Rule == kRuleConst) return v;
    else if constexpr (Rule == kRuleRepl) return s[0];
    else if constexpr (Rule == kRuleWrap) return s[L - k];
    else if constexpr (Rule == kRuleMirror) return s[k];
    else return s[k - 1];
  }
  const int64_t k = j - L + 1;
  if constexpr (Rule == kRuleConst) return v;
  else if constexpr (Rule == kRuleRepl) return s[L - 1];
  else if constexpr (Rule == kRuleWrap) return s[k - 1];
  else if constexpr (Rule == kRuleMirror) return s[L - 1 - k];
  else return s[L - k];
}

#include "filter/fixed/fixed_kinds.inc"  // IWYU pragma: export

// Source row i of a pass: L elements plus gap bytes after row i - 1.
template <typename T>
inline const T* PassRow(const T* src, int64_t L, int64_t gap, int64_t i) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(src) +
                                    i * (L * int64_t(sizeof(T)) + gap));
}

// Filters one row of L >= 2R + 1 pixels: emit(p, x) receives a pointer to s[x] whose
// neighbours p[-R] .. p[R] hold the row extended by the rule. The edge columns see a small
// window of made-up pixels; the interior reads the row in place, through interior(x0, x1)
// for its columns x0 .. x1-1 where one is given. With kFlags, a side whose flag is set reads
// its pixels from memory beside the row.
template <int R, int Rule, bool kFlags, typename T, typename Emit, typename Interior>
inline void FilterRowByRule(const T* s, int64_t L, T v, int64_t border, Emit&& emit, Interior&& interior) {
  const bool left = kFlags && (border & 0x40) != 0;
  const bool right = kFlags && (border & 0x80) != 0;
  T win[2 * R + 1];
  for (int64_t x = 0; x < R; ++x) {
    if (left) {
      emit(s + x, x);
      continue;
    }
    for (int j = -R; j <= R; ++j) win[j + R] = RulePixel<Rule>(s, L, x + j, v);
    emit(win + R, x);
  }
  interior(int64_t(R), L - R);
  for (int64_t x = L - R; x < L; ++x) {
    if (right) {
      emit(s + x, x);
      continue;
    }
    for (int j = -R; j <= R; ++j) win[j + R] = RulePixel<Rule>(s, L, x + j, v);
    emit(win + R, x);
  }
}

template <int R, int Rule, bool kFlags, typename T, typename Emit>
inline void FilterRowByRule(const T* s, int64_t L, T v, int64_t border, Emit&& emit) {
  FilterRowByRule<R, Rule, kFlags>(s, L, v, border, emit, [&](int64_t x0, int64_t x1) {
    for (int64_t x = x0; x < x1; ++x) emit(s + x, x);
  });
}

}  // namespace rym
