/* Names of the library's status values, for the examples' messages (C and C++). */
#ifndef RYM_EXAMPLES_STATUS_NAMES_H_
#define RYM_EXAMPLES_STATUS_NAMES_H_

#include "rymcv.h"

static const char* RymStatusName(RymResult st) {
  switch ((int)st) {
    case rymOk: return "rymOk";
    case rymErrOutOfBuffer: return "rymErrOutOfBuffer";
    case rymErrBadArgument: return "rymErrBadArgument";
    case rymErrBadSize: return "rymErrBadSize";
    case rymErrNullPointer: return "rymErrNullPointer";
    case rymErrOutOfRange: return "rymErrOutOfRange";
    case rymErrBadElemType: return "rymErrBadElemType";
    case rymErrBadStep: return "rymErrBadStep";
    case rymErrBadSpec: return "rymErrBadSpec";
    case rymErrBadMaskSize: return "rymErrBadMaskSize";
    case rymErrBadAnchor: return "rymErrBadAnchor";
    case rymErrChannelLayout: return "rymErrChannelLayout";
    case rymErrChannelCount: return "rymErrChannelCount";
    case rymErrStepNotMultiple: return "rymErrStepNotMultiple";
    case rymErrBadBorder: return "rymErrBadBorder";
    case rymErrBadNorm: return "rymErrBadNorm";
    case rymErrSizeOverLimit: return "rymErrSizeOverLimit";
    case rymErrInPlace: return "rymErrInPlace";
    case rymErrBadMode: return "rymErrBadMode";
    default: return st < 0 ? "an error" : "a warning";
  }
}

#endif
