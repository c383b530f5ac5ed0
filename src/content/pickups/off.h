#pragma once
// A panel that hides itself 2.2 s (scaled) after it is first shown.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class off : public Component {
  public:
    ObjectRef Panel;  // carries an `off` of its own (usually this one)

    static constexpr double kShowSeconds = 2.2;

    void onEnable() override;
    static void reflect(ClassBuilder<off>& c);

  private:
    Routine HideLater();
    bool started_ = false;
};

}  // namespace bw
