// Smooths the bundled photographs with the bordered Gaussian filter, one and three channels.
//
//   gaussian_filter [data-dir] [out-dir]
//
// Reads camera.pgm (gray) and coffee.ppm (colour) from data-dir (default examples/data),
// writes camera_gaussian.pgm and coffee_gaussian.ppm into out-dir (default: the current
// directory) and prints each file with the time its filter took.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pnm.h"
#include "rymcv.h"

namespace {

constexpr int kKernelSize = 7;
constexpr float kSigma = 2.0f;

// Sizes, initialises and runs the filter on one image; returns false after printing why.
bool Smooth(const PnmImage& in, PnmImage* out, double* milliseconds) {
  const RymSize32 roi{in.width, in.height};
  int specSize = 0, bufferSize = 0;
  RymResult st = rymiFilterGaussianGetBufferSize(roi, kKernelSize, rymElem8u, in.channels,
                                                 &specSize, &bufferSize);
  if (st != rymOk) {
    std::fprintf(stderr, "rymiFilterGaussianGetBufferSize: status %d\n", int(st));
    return false;
  }
  std::vector<uint8_t> spec(static_cast<size_t>(specSize) + 16);
  std::vector<uint8_t> buffer(static_cast<size_t>(bufferSize));
  // The spec block starts on a 16-byte boundary of its storage.
  auto* pSpec = reinterpret_cast<RymFilterGaussianSpec*>(
      spec.data() + ((16 - reinterpret_cast<uintptr_t>(spec.data()) % 16) % 16));
  st = rymiFilterGaussianInit(roi, kKernelSize, kSigma, rymBorderMirror, rymElem8u, in.channels,
                              pSpec, buffer.data());
  if (st != rymOk) {
    std::fprintf(stderr, "rymiFilterGaussianInit: status %d\n", int(st));
    return false;
  }
  *out = in;
  const int step = in.width * in.channels;
  const uint8_t black[3] = {0, 0, 0};
  const auto start = std::chrono::steady_clock::now();
  st = in.channels == 1
           ? rymiFilterGaussianBorder_8u_C1R(in.pixels.data(), step, out->pixels.data(), step, roi,
                                             0, pSpec, buffer.data())
           : rymiFilterGaussianBorder_8u_C3R(in.pixels.data(), step, out->pixels.data(), step, roi,
                                             black, pSpec, buffer.data());
  const auto stop = std::chrono::steady_clock::now();
  *milliseconds = std::chrono::duration<double, std::milli>(stop - start).count();
  if (st != rymOk) {
    std::fprintf(stderr, "rymiFilterGaussianBorder_8u_C%dR: status %d\n", in.channels, int(st));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dataDir = argc > 1 ? argv[1] : "examples/data";
  const std::string outDir = argc > 2 ? argv[2] : ".";
  struct Job {
    const char* input;
    const char* output;
  };
  const Job jobs[] = {{"camera.pgm", "camera_gaussian.pgm"}, {"coffee.ppm", "coffee_gaussian.ppm"}};
  for (const Job& job : jobs) {
    PnmImage in, out;
    const std::string inPath = dataDir + "/" + job.input;
    const std::string outPath = outDir + "/" + job.output;
    if (!ReadPnm(inPath, &in)) {
      std::fprintf(stderr, "cannot read %s\n", inPath.c_str());
      return 1;
    }
    double ms = 0;
    if (!Smooth(in, &out, &ms)) return 1;
    if (!WritePnm(outPath, out)) {
      std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
      return 1;
    }
    std::printf("wrote %s: %dx%d, %d channel%s, Gaussian kernel %d, sigma %.1f, mirror border, "
                "%.3f ms\n",
                outPath.c_str(), in.width, in.height, in.channels, in.channels == 1 ? "" : "s",
                kKernelSize, double(kSigma), ms);
  }
  return 0;
}
