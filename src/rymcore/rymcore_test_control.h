/* rymcore's test control: forces the cache-size answer and counts the queries. Not installed;
 * only the tests include it, and the imaging library never calls it. */
#ifndef RYMCORE_TEST_CONTROL_H_
#define RYMCORE_TEST_CONTROL_H_

#include "rymcore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The control is process-wide. */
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

#endif /* RYMCORE_TEST_CONTROL_H_ */
