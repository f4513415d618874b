/* The public header compiles as C99; every public record has its documented layout. */
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "rymcv.h"

/* Compares sizes, offsets and constants of the public header with fixed numbers, then reads one
   record from the linked library. A mismatch is printed and counted in this variable without
   stopping the run, so one run lists every difference, and the count decides the exit status.
   Moving a field would make callers that are already built read the wrong bytes. */
static int failures = 0;
/* Both sides become long long, so sizes, enums and ints share one comparison and one print format.
   A failing check evaluates its arguments again to print them, so they must have no side effects.
   The do-while makes the macro a single statement. */
#define EXPECT_EQ(a, b)                                                              \
  do {                                                                               \
    if ((long long)(a) != (long long)(b)) {                                          \
      printf("%s:%d: %s is %lld, expected %lld\n", __FILE__, __LINE__, #a,          \
             (long long)(a), (long long)(b));                                        \
      ++failures;                                                                    \
    }                                                                                \
  } while (0)

int main(void) {
  EXPECT_EQ(sizeof(RymResult), 4);
  EXPECT_EQ(sizeof(RymSize32), 8);
  EXPECT_EQ(offsetof(RymSize32, height), 4);
  EXPECT_EQ(sizeof(RymSize64), 16);
  EXPECT_EQ(offsetof(RymSize64, height), 8);
  EXPECT_EQ(sizeof(RymPoint32), 8);
  EXPECT_EQ(offsetof(RymPoint32, y), 4);
  EXPECT_EQ(sizeof(RymPoint32f), 8);
  EXPECT_EQ(offsetof(RymPoint32f, y), 4);
  EXPECT_EQ(sizeof(RymRect32), 16);
  EXPECT_EQ(offsetof(RymRect32, y), 4);
  EXPECT_EQ(offsetof(RymRect32, width), 8);
  EXPECT_EQ(offsetof(RymRect32, height), 12);
  EXPECT_EQ(offsetof(RymVersionRecord, major), 0);
  EXPECT_EQ(offsetof(RymVersionRecord, minor), 4);
  EXPECT_EQ(offsetof(RymVersionRecord, update), 8);
  EXPECT_EQ(offsetof(RymVersionRecord, build), 12);
  EXPECT_EQ(offsetof(RymVersionRecord, targetCode), 16);
  EXPECT_EQ(offsetof(RymVersionRecord, name), 24);
  EXPECT_EQ(offsetof(RymVersionRecord, version), 32);
  EXPECT_EQ(offsetof(RymVersionRecord, buildDate), 40);
  EXPECT_EQ(sizeof(RymVersionRecord), 48);
  EXPECT_EQ(sizeof(RymElemType), 4);
  /* Two names for one status value, so a switch cannot have a case for each. */
  EXPECT_EQ(rymWarnRoiTooSmall, rymWarnRoiClipped);
  EXPECT_EQ(rymErrBadRange, -7);
  /* Bits 4 to 7 only, so or-ing it into a code leaves the low four bits unchanged. */
  EXPECT_EQ(rymBorderAllInMemory, 0xF0);
  /* Five 4-byte slots at 0, 4, 8, 12 and 16 end at 20, which leaves no room for padding. */
  EXPECT_EQ(sizeof(RymFilterGaussianSpec), 20);
  EXPECT_EQ(offsetof(RymFilterGaussianSpec, kernelSize), 0);
  EXPECT_EQ(offsetof(RymFilterGaussianSpec, weightsOffset), 4);
  EXPECT_EQ(offsetof(RymFilterGaussianSpec, elemType), 8);
  EXPECT_EQ(offsetof(RymFilterGaussianSpec, borderType), 12);
  EXPECT_EQ(offsetof(RymFilterGaussianSpec, shift), 16);
  EXPECT_EQ(sizeof(RymConnectedCompRecord), 48);
  EXPECT_EQ(offsetof(RymConnectedCompRecord, area), 0);
  EXPECT_EQ(offsetof(RymConnectedCompRecord, value), 8);
  /* The rectangle takes 16 bytes, so 32 + 16 gives the full 48 with nothing after it. */
  EXPECT_EQ(offsetof(RymConnectedCompRecord, rect), 32);
  EXPECT_EQ(offsetof(RymFastNSpec, mode), 32);
  EXPECT_EQ(offsetof(RymFastNSpec, threshold), 40);
  EXPECT_EQ(offsetof(RymFastNSpec, thresholdInt), 44);
  EXPECT_EQ(offsetof(RymFastNSpec, circleOffsets), 48);
  EXPECT_EQ(sizeof(RymFastNCornerRecord), 24);
  EXPECT_EQ(offsetof(RymFastNCornerRecord, angle), 16);
  EXPECT_EQ(offsetof(RymFastNCornerRecord, score), 20);
  /* 0x27 sets bits 0, 1, 2 and 5, so none of these flags may use bit 3 or 4. */
  EXPECT_EQ(rymFastNSegmentTest | rymFastNScore | rymFastNSuppress | rymFastNOrientation, 0x27);
  EXPECT_EQ(sizeof(RymMorphAdvSpec), 32);
  EXPECT_EQ(offsetof(RymMorphAdvSpec, secondSpec), 8);
  EXPECT_EQ(offsetof(RymMorphAdvSpec, engineBufferSize), 16);
  EXPECT_EQ(offsetof(RymMorphAdvSpec, roiHeight), 24);
  EXPECT_EQ(sizeof(RymMorphSpec), 64);
  EXPECT_EQ(offsetof(RymMorphSpec, activeSecondSpec), 8);
  EXPECT_EQ(offsetof(RymMorphSpec, reflectedSpec), 16);
  EXPECT_EQ(sizeof(RymMorphGraySpec), 32);
  EXPECT_EQ(offsetof(RymMorphGraySpec, maskWidth), 8);
  EXPECT_EQ(offsetof(RymMorphGraySpec, anchorY), 20);
  EXPECT_EQ(offsetof(RymMorphGraySpec, maxRoiHeight), 28);
  {
    /* The pyramid descriptor: 48 bytes, 8-byte alignment (the memory a caller gives Init to
     * use it as the struct), the level at byte 40. */
    struct PyrAlign {
      /* After a single char the compiler places s at the next multiple of its alignment, so the
         offset of s is that alignment. C99 has no operator to ask for it directly. */
      char c;
      RymPyramidSpec s;
    };
    EXPECT_EQ(sizeof(RymPyramidSpec), 48);
    EXPECT_EQ(offsetof(struct PyrAlign, s), 8);
    EXPECT_EQ(offsetof(RymPyramidSpec, level), 40);
  }
  /* RECORD LAYOUT CHECKS: later families add theirs above this line. */
  {
    /* The checks above use the header alone; this one needs the built library to put targetCode
       where the header says it is. */
    const RymVersionRecord* v = rymcvGetLibVersion();
    EXPECT_EQ(v != NULL, 1);
    EXPECT_EQ(strcmp(v->targetCode, "q7"), 0);
  }
  if (failures == 0) printf("header layout: all checks passed\n");
  /* The count itself is not returned, because exit statuses are commonly cut to 8 bits and 256
     failures would then read as success. */
  return failures == 0 ? 0 : 1;
}
