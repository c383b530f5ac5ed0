#pragma once
// A type-writer for the text on its own object, driven by the frame time: one more character
// every `m_characterInterval` scaled seconds, several in a frame when the frame is long, the
// whole text at once when the interval is 0 or less.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class TextTypeWritter : public Component {
  public:
    std::string m_text;  // empty in the scene: the text its own object shows on creation
    float m_characterInterval = 0.05f;
    std::string m_partialText;
    float m_cumulativeDeltaTime = 0;
    Ref<Text> m_label;

    void awake() override;
    void onEnable() override;
    void update() override;
    void advance(float dt);  // one frame's worth of typing
    static void reflect(ClassBuilder<TextTypeWritter>& c);

  private:
    bool started_ = false;
};

}  // namespace bw
