/*
 * Makes the orbit camera component known to a registry under its class name.
 */
#include "content/orbit/OrbitComponents.h"

#include "content/orbit/SmoothOrbitCam.h"

namespace bw {

void registerOrbitComponents(ComponentRegistry& r) {
    r.add<SmoothOrbitCam>("SmoothOrbitCam");
}

}  // namespace bw
