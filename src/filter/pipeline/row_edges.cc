// The named edge builders: instantiations of BuildRowEdges for each element width,
// channel count and kernel-size class.
#include "filter/pipeline/row_edges.h"

namespace rym {

// Turns a named call for one element width, channel count and kernel-size class into a
// BuildRowEdges instantiation, and hands its int result back unchanged. Functions either call the
// template directly or reach it through one forward to a sibling with the same channel count, so a
// change to a direct caller also reaches the name that forwards to it. Fixed-size forms leave the
// kernel-size parameter unnamed and pass a literal 3 or 5; the KN forms pass the caller's value.
// Nothing is kept between calls: the row, the work buffer and the border values all come from the
// caller.
int BorderRowEdgesK3_16_C1R(const uint16_t* pSrcRow, uint16_t* pWork, int width, int,
                            int anchor, int borderType, uint16_t borderValue) {
  // The template takes the border by pointer, so the one-channel forms pass the address of their
  // own by-value parameter; that address is good only until this call returns.
  return BuildRowEdges<uint16_t, 1>(pSrcRow, pWork, width, 3, anchor, borderType, &borderValue);
}
// A caller passing kernelSize 7 still gets the edges for 5 taps, since the unnamed argument is
// never read.
int BorderRowFilterK5_16_C1R(const uint16_t* pSrcRow, uint16_t* pWork, int width, int,
                             int anchor, int borderType, uint16_t borderValue) {
  return BuildRowEdges<uint16_t, 1>(pSrcRow, pWork, width, 5, anchor, borderType, &borderValue);
}
// The border is 32 bits wide here, unlike the other 16-bit one-channel forms, so it has to be
// narrowed before its address is taken.
int BorderRowEdgesKN_16_C1R(const uint16_t* pSrcRow, uint16_t* pWork, int width, int kernelSize,
                            int anchor, int borderType, int32_t borderValue) {
  // Going through uint32_t keeps the result modulo 65536: -1 becomes 65535 and 65536 becomes 0.
  const uint16_t v = uint16_t(uint32_t(borderValue));  // the low 16 bits
  return BuildRowEdges<uint16_t, 1>(pSrcRow, pWork, width, kernelSize, anchor, borderType, &v);
}
// Three-channel forms receive the border as a pointer and pass it on as is, without a local copy
// or a check for null.
int BorderRowFilterK3_16_C3R(const uint16_t* pSrcRow, uint16_t* pWork, int width, int,
                             int anchor, int borderType, const uint16_t* pBorderValue) {
  return BuildRowEdges<uint16_t, 3>(pSrcRow, pWork, width, 3, anchor, borderType, pBorderValue);
}
int BorderRowEdgesK5_16_C3R(const uint16_t* pSrcRow, uint16_t* pWork, int width, int,
                            int anchor, int borderType, const uint16_t* pBorderValue) {
  return BuildRowEdges<uint16_t, 3>(pSrcRow, pWork, width, 5, anchor, borderType, pBorderValue);
}
int BorderRowFilterKN_16_C3R(const uint16_t* pSrcRow, uint16_t* pWork, int width, int kernelSize,
                             int anchor, int borderType, const uint16_t* pBorderValue) {
  return BuildRowEdges<uint16_t, 3>(pSrcRow, pWork, width, kernelSize, anchor, borderType,
                                    pBorderValue);
}
int BorderRowEdgesK5_8u_C1R(const uint8_t* pSrcRow, uint8_t* pWork, int width, int, int anchor,
                            int borderType, int32_t borderValue) {
  // Same narrowing modulo 256: -1 becomes 255 and 256 becomes 0.
  const uint8_t v = uint8_t(uint32_t(borderValue));  // the low 8 bits
  return BuildRowEdges<uint8_t, 1>(pSrcRow, pWork, width, 5, anchor, borderType, &v);
}

// Forwards kernelSize only to fill the parameter list; the callee ignores it and uses 3.
int BorderRowFilterK3_16_C1R(const uint16_t* pSrcRow, uint16_t* pWork, int width, int kernelSize,
                             int anchor, int borderType, uint16_t borderValue) {
  return BorderRowEdgesK3_16_C1R(pSrcRow, pWork, width, kernelSize, anchor, borderType,
                                 borderValue);
}
// Here the Filter name holds the template call and the Edges name forwards, the reverse of the
// size-3 pair; making both forward would recurse without end.
int BorderRowEdgesK5_16_C1R(const uint16_t* pSrcRow, uint16_t* pWork, int width, int kernelSize,
                            int anchor, int borderType, uint16_t borderValue) {
  return BorderRowFilterK5_16_C1R(pSrcRow, pWork, width, kernelSize, anchor, borderType,
                                  borderValue);
}
int BorderRowFilterKN_16_C1R(const uint16_t* pSrcRow, uint16_t* pWork, int width, int kernelSize,
                             int anchor, int borderType, uint16_t borderValue) {
  // The uint16_t border widens to int32_t without changing value, so the callee's narrowing gives
  // it back exactly: 65535 stays 65535.
  return BorderRowEdgesKN_16_C1R(pSrcRow, pWork, width, kernelSize, anchor, borderType,
                                 borderValue);
}
int BorderRowEdgesK3_16_C3R(const uint16_t* pSrcRow, uint16_t* pWork, int width, int kernelSize,
                            int anchor, int borderType, const uint16_t* pBorderValue) {
  return BorderRowFilterK3_16_C3R(pSrcRow, pWork, width, kernelSize, anchor, borderType,
                                  pBorderValue);
}
int BorderRowFilterK5_16_C3R(const uint16_t* pSrcRow, uint16_t* pWork, int width, int kernelSize,
                             int anchor, int borderType, const uint16_t* pBorderValue) {
  return BorderRowEdgesK5_16_C3R(pSrcRow, pWork, width, kernelSize, anchor, borderType,
                                 pBorderValue);
}
// kernelSize matters on this route, as the callee passes it on to the template.
int BorderRowEdgesKN_16_C3R(const uint16_t* pSrcRow, uint16_t* pWork, int width, int kernelSize,
                            int anchor, int borderType, const uint16_t* pBorderValue) {
  return BorderRowFilterKN_16_C3R(pSrcRow, pWork, width, kernelSize, anchor, borderType,
                                  pBorderValue);
}
int BorderRowFilter_8u16s_C1R(const uint8_t* pSrcRow, uint8_t* pWork, int width, int kernelSize,
                              int anchor, int borderType, uint8_t borderValue) {
  // The callee does not read kernelSize, so the edges are built for 5 taps; the uint8_t border
  // survives the trip through int32_t, 255 staying 255.
  return BorderRowEdgesK5_8u_C1R(pSrcRow, pWork, width, kernelSize, anchor, borderType,
                                 borderValue);
}

// Float borders keep their type all the way, so no narrowing step is needed.
int BorderRowFilterK3_32f_C1R(const float* pSrcRow, float* pWork, int width, int, int anchor,
                              int borderType, float borderValue) {
  return BuildRowEdges<float, 1>(pSrcRow, pWork, width, 3, anchor, borderType, &borderValue);
}
int BorderRowFilterK5_32f_C1R(const float* pSrcRow, float* pWork, int width, int, int anchor,
                              int borderType, float borderValue) {
  return BuildRowEdges<float, 1>(pSrcRow, pWork, width, 5, anchor, borderType, &borderValue);
}
// The only one-channel float form where the caller's kernelSize reaches the template.
int BorderRowFilterKN_32f_C1R(const float* pSrcRow, float* pWork, int width, int kernelSize,
                              int anchor, int borderType, float borderValue) {
  return BuildRowEdges<float, 1>(pSrcRow, pWork, width, kernelSize, anchor, borderType,
                                 &borderValue);
}
int BorderRowFilterK3_32f_C3R(const float* pSrcRow, float* pWork, int width, int, int anchor,
                              int borderType, const float* pBorderValue) {
  return BuildRowEdges<float, 3>(pSrcRow, pWork, width, 3, anchor, borderType, pBorderValue);
}
int BorderRowFilterK5_32f_C3R(const float* pSrcRow, float* pWork, int width, int, int anchor,
                              int borderType, const float* pBorderValue) {
  return BuildRowEdges<float, 3>(pSrcRow, pWork, width, 5, anchor, borderType, pBorderValue);
}
// Combines the caller's kernelSize with a border pointer passed straight through.
int BorderRowFilterKN_32f_C3R(const float* pSrcRow, float* pWork, int width, int kernelSize,
                              int anchor, int borderType, const float* pBorderValue) {
  return BuildRowEdges<float, 3>(pSrcRow, pWork, width, kernelSize, anchor, borderType,
                                 pBorderValue);
}

}  // namespace rym
