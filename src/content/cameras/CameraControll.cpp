/*
 * Copies one object's rotation to another and offers the component through a shared static
 * pointer.
 */
#include "content/cameras/CameraControll.h"

namespace bw {

// Instance is set on this component's first enable alone; enabling it again does not reclaim it.
void CameraControll::onEnable() {
    if (published_) return;
    published_ = true;
    Instance = self<CameraControll>();
}

void CameraControll::SetCam() {
    Object* cam = Cam.get();
    Object* reference = Rotation.get();
    if (!cam || !reference) return;
    cam->transform().setRotation(reference->transform().rotation());
}

void CameraControll::reflect(ClassBuilder<CameraControll>& c) {
    c.field("Cam", &CameraControll::Cam)
        .field("Rotation", &CameraControll::Rotation)
        .op("SetCam", &CameraControll::SetCam);
}

}  // namespace bw
