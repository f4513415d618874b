/* rymcore: the processor facts the imaging libraries steer their stores by. */
#ifndef RYMCORE_H_
#define RYMCORE_H_

#include <stdint.h>

#if defined(RYMCORE_BUILDING)
#define RYMCORE_API __attribute__((visibility("default")))
#else
#define RYMCORE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the size in bytes of the processor's largest cache into *pSizeB and returns 0
 * (rymOk), or returns a negative status and leaves *pSizeB alone. Safe from any thread. */
RYMCORE_API int rymGetMaxCacheSizeB(int32_t* pSizeB);

/* ---- Test control ------------------------------------------------------------------------
 * For tests only: the imaging library never calls these. The control is process-wide. */
typedef enum RymcoreTestMode {
  rymcoreTestMeasure = 0, /* answer from the processor */
  rymcoreTestFail = 1,    /* return an error status */
  rymcoreTestForce = 2    /* return rymOk with the forced value */
} RymcoreTestMode;

RYMCORE_API void rymcoreTestSetCacheAnswer(RymcoreTestMode mode, int32_t forcedValue);
RYMCORE_API int64_t rymcoreTestCallCount(void);
RYMCORE_API void rymcoreTestResetCallCount(void);

#ifdef __cplusplus
}
#endif

#endif /* RYMCORE_H_ */
