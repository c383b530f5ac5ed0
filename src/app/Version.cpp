/*
 * Hands callers BUSWAY_VERSION through one function, as a C string.
 */
#include "app/Version.h"

namespace bw {

const char* versionText() {
    return BUSWAY_VERSION;
}

}  // namespace bw
