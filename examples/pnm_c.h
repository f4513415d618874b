/* Minimal binary PGM (P5) reading and writing for the C examples, 8 bits per sample. */
#ifndef RYM_EXAMPLES_PNM_C_H_
#define RYM_EXAMPLES_PNM_C_H_

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

/* Skips white space and comments between the header's fields. */
static void PgmSkip(FILE* f) {
  int c;
  while ((c = fgetc(f)) != EOF) {
    if (c == '#') {
      while ((c = fgetc(f)) != EOF && c != '\n') {
      }
    } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      ungetc(c, f);
      return;
    }
  }
}

/* Reads a P5 file into a new buffer of width x height bytes; NULL on failure. */
static uint8_t* ReadPgm(const char* path, int* width, int* height) {
  FILE* f = fopen(path, "rb");
  char magic[3] = {0};
  int maxval = 0, ok;
  uint8_t* pixels = NULL;
  if (!f) return NULL;
  ok = fscanf(f, "%2s", magic) == 1 && magic[0] == 'P' && magic[1] == '5';
  if (ok) PgmSkip(f), ok = fscanf(f, "%d", width) == 1;
  if (ok) PgmSkip(f), ok = fscanf(f, "%d", height) == 1;
  if (ok) PgmSkip(f), ok = fscanf(f, "%d", &maxval) == 1 && maxval == 255;
  ok = ok && *width > 0 && *height > 0 && *width < 65536 && *height < 65536;
  if (ok) {
    size_t n = (size_t)*width * (size_t)*height;
    fgetc(f); /* the single white-space byte before the samples */
    pixels = (uint8_t*)malloc(n);
    if (pixels && fread(pixels, 1, n, f) != n) {
      free(pixels);
      pixels = NULL;
    }
  }
  fclose(f);
  return pixels;
}

/* Writes width x height bytes, rows `step` bytes apart, as a P5 file; 0 on failure. */
static int WritePgm(const char* path, const uint8_t* pixels, int step, int width, int height) {
  FILE* f = fopen(path, "wb");
  int y, ok = 1;
  if (!f) return 0;
  fprintf(f, "P5\n%d %d\n255\n", width, height);
  for (y = 0; y < height && ok; ++y)
    ok = fwrite(pixels + (size_t)y * (size_t)step, 1, (size_t)width, f) == (size_t)width;
  return fclose(f) == 0 && ok;
}

#endif
