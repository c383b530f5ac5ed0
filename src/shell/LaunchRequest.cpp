/*
 * Keeps the run's one launch request in a function-local static, empty at first use.
 */
#include "shell/LaunchRequest.h"

namespace bw {

LaunchRequest& launchRequest() {
    static LaunchRequest request;
    return request;
}

}  // namespace bw
