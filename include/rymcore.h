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

#ifdef __cplusplus
}
#endif

#endif /* RYMCORE_H_ */
