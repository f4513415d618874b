/* Edges, distances, labels and a watershed on one photograph, in C.
 *
 *   edges_and_segments [data-dir] [out-dir]
 *
 * Reads camera.pgm from data-dir (default examples/data) and writes into out-dir (default:
 * the current directory):
 *   camera_edges.pgm     Canny edges (Sobel 3x3, L2 magnitude, replicated border)
 *   camera_distance.pgm  the exact Euclidean distance of every pixel to the nearest edge
 *   camera_regions.pgm   the 4-connected regions between the edges, one gray level each
 *   camera_watershed.pgm a watershed of the edge map grown from seeds far from any edge,
 *                        with the boundaries between segments in white
 * and prints what each step found. Every call follows the library's protocol: size query,
 * caller allocation, call, status check. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pnm_c.h"
#include "rymcv.h"
#include "status_names.h"

/* Prints a failed call and tells main to stop. */
static int Check(const char* what, RymResult st) {
  if (st == rymOk) return 1;
  fprintf(stderr, "%s: %s (%d)\n", what, RymStatusName(st), (int)st);
  return 0;
}

/* A work buffer of the reported size, at least one byte. */
static uint8_t* Buffer(int bytes) { return (uint8_t*)malloc(bytes > 0 ? (size_t)bytes : 1); }

int main(int argc, char** argv) {
  const char* dataDir = argc > 1 ? argv[1] : "examples/data";
  const char* outDir = argc > 2 ? argv[2] : ".";
  char path[4096];
  int w = 0, h = 0, size = 0, ok = 1, regions = 0, seeds = 0, edgePixels = 0, i;
  uint8_t *img, *edges, *free_, *work, *picture;
  float* dist;
  int32_t* labels;
  uint16_t* markers;
  RymSize32 roi;
  size_t n;
  float maxDist = 0.0f;

  snprintf(path, sizeof path, "%s/camera.pgm", dataDir);
  img = ReadPgm(path, &w, &h);
  if (!img) {
    fprintf(stderr, "cannot read %s\n", path);
    return 1;
  }
  roi.width = w;
  roi.height = h;
  n = (size_t)w * (size_t)h;
  edges = (uint8_t*)malloc(n);
  free_ = (uint8_t*)malloc(n);
  picture = (uint8_t*)malloc(n);
  dist = (float*)malloc(n * sizeof(float));
  labels = (int32_t*)malloc(n * sizeof(int32_t));
  markers = (uint16_t*)malloc(n * sizeof(uint16_t));

  /* 1. Canny edges with the detector's own Sobel gradient. */
  ok = Check("rymiCannyBorderGetSize",
             rymiCannyBorderGetSize(roi, rymGradFilterSobel, rymMask3x3, rymElem8u, &size));
  if (ok) {
    work = Buffer(size);
    ok = Check("rymiCannyBorder_8u_C1R",
               rymiCannyBorder_8u_C1R(img, w, edges, w, roi, rymGradFilterSobel, rymMask3x3,
                                      rymBorderReplicate, 0, 60.0f, 150.0f, rymMagnitudeL2, work));
    free(work);
  }
  if (ok) {
    for (i = 0; i < (int)n; ++i) edgePixels += edges[i] != 0;
    snprintf(path, sizeof path, "%s/camera_edges.pgm", outDir);
    ok = WritePgm(path, edges, w, w, h);
    printf("Canny: %d edge pixels of %d -> %s\n", edgePixels, (int)n, path);
  }

  /* 2. Distance to the nearest edge: the transform measures to the nearest zero pixel, so
   * the edges become the zeros of its source. */
  for (i = 0; ok && i < (int)n; ++i) free_[i] = edges[i] ? 0 : 255;
  if (ok)
    ok = Check("rymiTrueDistanceTransformGetBufferSize_8u32f_C1R",
               rymiTrueDistanceTransformGetBufferSize_8u32f_C1R(roi, &size));
  if (ok) {
    work = Buffer(size);
    ok = Check("rymiTrueDistanceTransform_8u32f_C1R",
               rymiTrueDistanceTransform_8u32f_C1R(free_, w, dist, w * 4, roi, work));
    free(work);
  }
  if (ok) {
    for (i = 0; i < (int)n; ++i) maxDist = dist[i] > maxDist ? dist[i] : maxDist;
    for (i = 0; i < (int)n; ++i) picture[i] = (uint8_t)(255.0f * dist[i] / (maxDist > 0 ? maxDist : 1));
    snprintf(path, sizeof path, "%s/camera_distance.pgm", outDir);
    ok = WritePgm(path, picture, w, w, h);
    printf("distance: farthest pixel %.1f from an edge -> %s\n", maxDist, path);
  }

  /* 3. The regions between the edges, 4-connected. */
  if (ok)
    ok = Check("rymiLabelMarkersGetBufferSize_8u32s_C1R",
               rymiLabelMarkersGetBufferSize_8u32s_C1R(roi, &size));
  if (ok) {
    work = Buffer(size);
    ok = Check("rymiLabelMarkers_8u32s_C1R",
               rymiLabelMarkers_8u32s_C1R(free_, w, labels, w * 4, roi, 1, 2147483646, rymNormL1,
                                          &regions, work));
    free(work);
  }
  if (ok) {
    for (i = 0; i < (int)n; ++i) picture[i] = labels[i] ? (uint8_t)(40 + (labels[i] * 37) % 216) : 0;
    snprintf(path, sizeof path, "%s/camera_regions.pgm", outDir);
    ok = WritePgm(path, picture, w, w, h);
    printf("labels: %d regions between the edges -> %s\n", regions, path);
  }

  /* 4. Watershed of the edge map from seeds: the components of the pixels more than 12
   * pixels from any edge, flooded in order of the edge map so that segments meet on edges. */
  for (i = 0; ok && i < (int)n; ++i) markers[i] = dist[i] > 12.0f ? 1 : 0;
  if (ok)
    ok = Check("rymiLabelMarkersGetBufferSize_16u_C1R",
               rymiLabelMarkersGetBufferSize_16u_C1R(roi, &size));
  if (ok) {
    work = Buffer(size);
    ok = Check("rymiLabelMarkers_16u_C1IR",
               rymiLabelMarkers_16u_C1IR(markers, w * 2, roi, 1, 65534, rymNormInf, &seeds, work));
    free(work);
  }
  if (ok)
    ok = Check("rymiSegmentWatershedGetBufferSize_8u16u_C1R",
               rymiSegmentWatershedGetBufferSize_8u16u_C1R(roi, &size));
  if (ok) {
    work = Buffer(size);
    ok = Check("rymiSegmentWatershed_8u16u_C1IR",
               rymiSegmentWatershed_8u16u_C1IR(edges, w, markers, w * 2, roi, rymNormL1,
                                               rymSegmentQueue | rymSegmentBorder4, work));
    free(work);
  }
  if (ok) {
    int boundary = 0;
    for (i = 0; i < (int)n; ++i) {
      boundary += markers[i] == 65535;
      picture[i] = markers[i] == 65535 ? 255 : markers[i] ? (uint8_t)(30 + (markers[i] * 53) % 190) : 0;
    }
    snprintf(path, sizeof path, "%s/camera_watershed.pgm", outDir);
    ok = WritePgm(path, picture, w, w, h);
    printf("watershed: %d seeds grown into segments, %d boundary pixels -> %s\n", seeds, boundary,
           path);
  }

  free(markers);
  free(labels);
  free(dist);
  free(picture);
  free(free_);
  free(edges);
  free(img);
  return ok ? 0 : 1;
}
