/*
 * Adds three camera component types to the given registry, each paired with the string name it is
 * registered under.
 */
#include "content/cameras/CamerasComponents.h"

#include "content/cameras/CameraControll.h"
#include "content/cameras/CameraRotate.h"
#include "content/cameras/cameraShake.h"
#include "platform/core/Registry.h"

namespace bw {

void registerCamerasComponents(ComponentRegistry& r) {
    r.add<CameraRotate>("CameraRotate");
    r.add<CameraControll>("CameraControll");
    r.add<cameraShake>("cameraShake");
}

}  // namespace bw
