#pragma once
// Turns a camera back to a reference orientation on request: the cutscenes call SetCam when
// they hand the view over to driving, so the driving camera starts looking down the road.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace bw {

class CameraControll : public Component {
  public:
    static inline std::shared_ptr<CameraControll> Instance;

    ObjectRef Cam;       // the camera transform to turn
    ObjectRef Rotation;  // the transform whose orientation is the reference

    void SetCam();  // Cam's orientation becomes Rotation's; nothing when either is missing

    void onEnable() override;
    static void reflect(ClassBuilder<CameraControll>& c);

  private:
    bool published_ = false;
};

}  // namespace bw
