#pragma once
// A mirror's view: the scene as seen from this object (looking along its forward, the image
// reversed left to right, as a mirror shows it), drawn by the window into a small texture of
// its own that materials name by `texture` ("mirror-left", say). To spare a software
// rasterizer, a mirror is drawn small, without shadows or particles, no further than
// farClipPlane, and only on every `interval`-th frame; mirrors of one world take their turns
// in different frames. It is not a camera of the scene: it never becomes the main view.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace bw {

class MirrorCamera : public Component {
  public:
    std::string texture;  // the name materials use for what it shows
    int width = 192, height = 96;
    float fieldOfView = 30;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 120;
    int interval = 6;  // draw every interval-th frame

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;  // the image already reversed left to right

    void onEnable() override;
    void onDisable() override;
    static void reflect(ClassBuilder<MirrorCamera>& c);
};

}  // namespace bw
