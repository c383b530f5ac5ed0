#pragma once
// A small text that names the key of a driving action as bound now ("L" for the headlights,
// "C" for the camera), so the hint beside a button stays true after the player rebinds it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class KeyHint : public Component {
  public:
    std::string action;  // a settings key of [controls]: "headlights", "camera", "horn", ...

    // "L", "L / K", "" for an unknown action or one without keys.
    static std::string hintFor(const std::string& action);

    void update() override;
    static void reflect(ClassBuilder<KeyHint>& c);
};

}  // namespace bw
