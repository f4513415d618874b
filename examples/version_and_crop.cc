// Prints the library's version record, which code path this processor runs, and writes the
// centre of the bundled photograph.
//   version_and_crop [data-dir] [out-dir]
#include <cstdio>
#include <cstring>
#include <string>

#include "cpu_path.h"
#include "pnm.h"
#include "rymcv.h"

int main(int argc, char** argv) {
  const std::string dataDir = argc > 1 ? argv[1] : "examples/data";
  const std::string outDir = argc > 2 ? argv[2] : ".";

  const RymVersionRecord* v = rymcvGetLibVersion();
  std::printf("%s\nversion %s, built %s (%d.%d.%d build %d, target %s)\n", v->name, v->version, v->buildDate,
              v->major, v->minor, v->update, v->build, v->targetCode);
  // The name and target code above are constants of the build; the path that runs is the
  // processor's choice, read here from its own features.
  std::printf("code path on this processor: %s\n", LibraryCodePath(ReadCpuFeatures()));

  PnmImage src;
  if (!ReadPnm(dataDir + "/camera.pgm", &src)) {
    std::fprintf(stderr, "cannot read %s/camera.pgm\n", dataDir.c_str());
    return 1;
  }
  PnmImage crop;
  crop.width = src.width / 2;
  crop.height = src.height / 2;
  crop.channels = 1;
  crop.pixels.resize(size_t(crop.width) * crop.height);
  const int x0 = src.width / 4, y0 = src.height / 4;
  for (int y = 0; y < crop.height; ++y) {
    std::memcpy(&crop.pixels[size_t(y) * crop.width], &src.pixels[size_t(y + y0) * src.width + x0],
                size_t(crop.width));
  }
  const std::string out = outDir + "/camera_centre.pgm";
  if (!WritePnm(out, crop)) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("wrote %s (%dx%d, the centre of camera.pgm)\n", out.c_str(), crop.width, crop.height);
  return 0;
}
