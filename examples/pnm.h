// Minimal binary PGM (P5) and PPM (P6) reading and writing for the examples, 8 bits per sample.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PnmImage {
  int width = 0, height = 0, channels = 0;  // channels: 1 (P5) or 3 (P6)
  std::vector<uint8_t> pixels;              // rows without padding
};

inline bool ReadPnm(const std::string& path, PnmImage* img) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char magic[3] = {};
  int maxval = 0;
  bool ok = std::fscanf(f, "%2s", magic) == 1;
  auto skip = [&] {
    int c;
    while ((c = std::fgetc(f)) != EOF) {
      if (c == '#') {
        while ((c = std::fgetc(f)) != EOF && c != '\n') {
        }
      } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
        std::ungetc(c, f);
        break;
      }
    }
  };
  if (ok) {
    const std::string m = magic;
    img->channels = m == "P5" ? 1 : m == "P6" ? 3 : 0;
    ok = img->channels != 0;
  }
  if (ok) skip(), ok = std::fscanf(f, "%d", &img->width) == 1;
  if (ok) skip(), ok = std::fscanf(f, "%d", &img->height) == 1;
  if (ok) skip(), ok = std::fscanf(f, "%d", &maxval) == 1 && maxval == 255;
  ok = ok && img->width > 0 && img->height > 0 && img->width < 65536 && img->height < 65536;
  if (ok) {
    std::fgetc(f);  // the single white-space byte before the samples
    img->pixels.resize(size_t(img->width) * img->height * img->channels);
    ok = std::fread(img->pixels.data(), 1, img->pixels.size(), f) == img->pixels.size();
  }
  std::fclose(f);
  return ok;
}

inline bool WritePnm(const std::string& path, const PnmImage& img) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "%s\n%d %d\n255\n", img.channels == 1 ? "P5" : "P6", img.width, img.height);
  const bool ok = std::fwrite(img.pixels.data(), 1, img.pixels.size(), f) == img.pixels.size();
  return std::fclose(f) == 0 && ok;
}
