/*
 * Stores functions rather than objects, so each request runs the lookup again; until setSources()
 * has been called both requests answer nullptr.
 */
#include "level/CutsceneHandles.h"

namespace bw::CutsceneHandles {

namespace {

ObjectSource drivingCameraSource = nullptr;
ObjectSource instruction2Source = nullptr;

}  // namespace

void setSources(ObjectSource drivingCamera, ObjectSource instruction2) {
    drivingCameraSource = drivingCamera;
    instruction2Source = instruction2;
}

Object* drivingCamera() {
    return drivingCameraSource ? drivingCameraSource() : nullptr;
}

Object* instruction2() {
    return instruction2Source ? instruction2Source() : nullptr;
}

}  // namespace bw::CutsceneHandles
