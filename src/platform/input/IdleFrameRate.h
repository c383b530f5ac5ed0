#pragma once
// A scene that mostly waits for the player (a menu) asks for fewer frames while nobody touches
// anything: after `afterSeconds` of real time with no key, pointer, touch, wheel, text or
// gamepad input (and no automation script driving the game: the demo is watched) it sets the
// world's target frame rate to `fps`, and the first input puts back the rate there was before. An
// animated menu still moves at that rate, only less often, and the machine (or a phone's battery)
// is spared the frames nobody is looking at.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class IdleFrameRate : public Component {
  public:
    int fps = 30;
    float afterSeconds = 5;

    bool idle() const { return lowered_; }

    void onEnable() override;
    void update() override;
    void onDisable() override;
    static void reflect(ClassBuilder<IdleFrameRate>& c);

  private:
    void restore();

    double quietSeconds_ = 0;
    bool lowered_ = false;
    int before_ = -1;  // the target frame rate to put back
};

}  // namespace bw
