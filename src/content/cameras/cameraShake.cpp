#include "content/cameras/cameraShake.h"

#include "platform/core/Ref.h"
#include "platform/core/Time.h"

namespace bw {

float cameraShake::nextRandom() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return float(seed_ >> 8) / float(1u << 24) * 2.0f - 1.0f;
}

Routine cameraShake::Shake(float duration, float magnitude) {
    // The routine runs on the caller's component: hold the camera weakly, so a destroyed
    // camera ends the shake instead of being written to.
    ObjectRef camera(gameObject());
    Ref<cameraShake> self(this);
    if (!camera) co_return;
    Vec3 original = camera->transform().localPosition();
    float elapsed = 0;
    while (elapsed < duration) {
        cameraShake* s = self.get();
        Object* cam = camera.get();
        if (!s || !cam) co_return;
        float x = s->nextRandom() * magnitude;
        float y = s->nextRandom() * magnitude;
        cam->transform().setLocalPosition(Vec3(x, y, original.z));
        elapsed += Time::deltaTime();
        co_await NextFrame();
    }
    if (Object* cam = camera.get()) cam->transform().setLocalPosition(original);
}

}  // namespace bw
