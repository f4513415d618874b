// The library's constant version record.
#include "rymcv.h"
#include "version_config.h"

#define RYM_STR2(x) #x
// The extra level expands the argument before it is quoted; RYM_STR2 alone would quote the macro's
// name.
#define RYM_STR(x) RYM_STR2(x)

namespace {

constexpr char kName[] = "rymCV AVX-512F/CD/ER/PF (q7)";
constexpr char kVersion[] = RYM_STR(RYM_VERSION_MAJOR) "." RYM_STR(RYM_VERSION_MINOR) "." RYM_STR(
    RYM_VERSION_UPDATE) " (r" RYM_STR(RYM_VERSION_BUILD) ")";
constexpr char kBuildDate[] = RYM_BUILD_DATE_TEXT;

static_assert(RYM_VERSION_BUILD > 0, "the build number is positive");

constexpr RymVersionRecord kRecord = {
    RYM_VERSION_MAJOR, RYM_VERSION_MINOR, RYM_VERSION_UPDATE, RYM_VERSION_BUILD,
    {'q', '7', '\0', '\0'}, kName, kVersion, kBuildDate};

}  // namespace

// The record and its strings have static storage: the pointer stays valid and must not be freed.
extern "C" RYM_API const RymVersionRecord* rymcvGetLibVersion(void) { return &kRecord; }
