// Filters a 4K image on every core it may use: the image is cut into bands of rows, each band is one
// library call on its own thread, and the border flags of each band's spec let the filter read
// the rows of its neighbours from memory instead of making them up. The library starts no
// threads of its own; this is how a caller spreads one image over several.
//
//   banded_filter [data-dir]
//
// Scales camera.pgm from data-dir (default examples/data) to 3840x2160, runs a 7x7 Gaussian
// once over the whole image and once in bands, one band per core the process may run on (its
// affinity: `taskset -c 0-3` gives 4), checks that both give the same bytes, and prints the
// cores it used and the machine's, the two times and the speed-up.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "pnm.h"
#include "rymcv.h"
#include "status_names.h"

namespace {

constexpr int kWidth = 3840, kHeight = 2160, kKernel = 7;
constexpr float kSigma = 2.0f;

// A spec block for one border code, aligned inside its own storage.
struct Spec {
  std::vector<uint8_t> storage;
  RymFilterGaussianSpec* spec = nullptr;
};

bool MakeSpec(RymSize32 roi, int border, Spec* out) {
  int specSize = 0, bufferSize = 0;
  RymResult st = rymiFilterGaussianGetBufferSize(roi, kKernel, rymElem8u, 1, &specSize, &bufferSize);
  if (st != rymOk) return std::fprintf(stderr, "size query: %s\n", RymStatusName(st)), false;
  out->storage.resize(size_t(specSize) + 16);
  std::vector<uint8_t> scratch(static_cast<size_t>(bufferSize));
  uint8_t* p = out->storage.data();
  out->spec = reinterpret_cast<RymFilterGaussianSpec*>(p + (16 - reinterpret_cast<uintptr_t>(p) % 16) % 16);
  st = rymiFilterGaussianInit(roi, kKernel, kSigma, border, rymElem8u, 1, out->spec, scratch.data());
  if (st != rymOk) return std::fprintf(stderr, "rymiFilterGaussianInit: %s\n", RymStatusName(st)), false;
  return true;
}

// One band: rows [y0, y1) of the image and a work buffer sized for them.
struct Band {
  int y0 = 0, y1 = 0;
  const RymFilterGaussianSpec* spec = nullptr;
  std::vector<uint8_t> buffer;
  RymResult status = rymOk;
};

RymResult SizeBand(Band* band) {
  int specSize = 0, bufferSize = 0;
  const RymResult st = rymiFilterGaussianGetBufferSize(RymSize32{kWidth, band->y1 - band->y0}, kKernel,
                                                       rymElem8u, 1, &specSize, &bufferSize);
  if (st == rymOk) band->buffer.resize(static_cast<size_t>(bufferSize));
  return st;
}

void FilterBand(const uint8_t* src, uint8_t* dst, Band* band) {
  const size_t offset = size_t(band->y0) * kWidth;
  band->status = rymiFilterGaussianBorder_8u_C1R(src + offset, kWidth, dst + offset, kWidth,
                                                 RymSize32{kWidth, band->y1 - band->y0}, 0, band->spec,
                                                 band->buffer.data());
}

// The cores this process may run on (its affinity mask), and the machine's online cores.
int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(CPU_COUNT(&set), 1);
}
int MachineCores() { return int(std::max(sysconf(_SC_NPROCESSORS_ONLN), 1L)); }

double Milliseconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dataDir = argc > 1 ? argv[1] : "examples/data";
  PnmImage photo;
  if (!ReadPnm(dataDir + "/camera.pgm", &photo) || photo.channels != 1) {
    std::fprintf(stderr, "cannot read %s/camera.pgm\n", dataDir.c_str());
    return 1;
  }
  std::vector<uint8_t> src(size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      src[size_t(y) * kWidth + x] =
          photo.pixels[size_t(y * photo.height / kHeight) * photo.width + x * photo.width / kWidth];

  const int usable = UsableCores();
  std::printf("cores: this process may use %d of the machine's %d\n", usable, MachineCores());
  const int bands = std::clamp(usable, 1, kHeight / kKernel);
  // The first band makes up the rows above the image, the last the rows below it, and the
  // bands in between read both neighbours from memory; a single band makes up both.
  Spec whole, top, middle, bottom;
  const RymSize32 all{kWidth, kHeight};
  if (!MakeSpec(all, rymBorderReplicate, &whole) ||
      !MakeSpec(all, rymBorderReplicate | rymBorderBottomInMemory, &top) ||
      !MakeSpec(all, rymBorderReplicate | rymBorderTopInMemory | rymBorderBottomInMemory, &middle) ||
      !MakeSpec(all, rymBorderReplicate | rymBorderTopInMemory, &bottom))
    return 1;

  std::vector<Band> bandList(static_cast<size_t>(bands));
  for (int b = 0; b < bands; ++b) {
    Band& band = bandList[size_t(b)];
    band.y0 = int(int64_t(kHeight) * b / bands);
    band.y1 = int(int64_t(kHeight) * (b + 1) / bands);
    band.spec = bands == 1 ? whole.spec : b == 0 ? top.spec : b == bands - 1 ? bottom.spec : middle.spec;
    const RymResult st = SizeBand(&band);
    if (st != rymOk) return std::fprintf(stderr, "band size: %s\n", RymStatusName(st)), 1;
  }
  Band all1;
  all1.y1 = kHeight;
  all1.spec = whole.spec;
  if (SizeBand(&all1) != rymOk) return 1;

  // The best of a few runs of each, so that the first touch of the pages is not timed.
  std::vector<uint8_t> once(src.size()), banded(src.size());
  double wholeMs = 1e30, bandedMs = 1e30;
  for (int run = 0; run < 5; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    FilterBand(src.data(), once.data(), &all1);
    wholeMs = std::min(wholeMs, Milliseconds(t0));
    if (all1.status != rymOk) return std::fprintf(stderr, "whole image: %s\n", RymStatusName(all1.status)), 1;

    std::vector<std::thread> threads;
    t0 = std::chrono::steady_clock::now();
    for (Band& band : bandList) threads.emplace_back(FilterBand, src.data(), banded.data(), &band);
    for (std::thread& t : threads) t.join();
    bandedMs = std::min(bandedMs, Milliseconds(t0));
    for (const Band& band : bandList)
      if (band.status != rymOk) return std::fprintf(stderr, "band: %s\n", RymStatusName(band.status)), 1;
  }

  const bool same = std::memcmp(once.data(), banded.data(), once.size()) == 0;
  std::printf("Gaussian %dx%d on %dx%d: one call %.1f ms, %d bands on %d threads %.1f ms "
              "(speed-up %.2fx); results %s\n",
              kKernel, kKernel, kWidth, kHeight, wholeMs, bands, bands, bandedMs, wholeMs / bandedMs,
              same ? "identical" : "DIFFER");
  return same ? 0 : 1;
}
