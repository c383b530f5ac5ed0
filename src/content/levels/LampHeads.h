#pragma once
// The street lamps' heads of a level's scenery: dim glass by day, lit at night and whenever
// the world is wet (the active look's wetness: rain and the storm), so a rainy street is
// lined with its lamps. The heads are the glowing part of each stretch's mesh (by day nothing
// else glows there), so this sets that part's emission on the renderers below its object.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace bw {

class LampHeads : public Component {
  public:
    Color dark{0.25f, 0.24f, 0.2f, 1};  // by day in the dry
    Color lit{1.0f, 0.85f, 0.55f, 1};
    bool night = false;     // always lit
    float wetAbove = 0.5f;  // the look's wetness from which they light

    bool lightsOn() const { return on_; }

    void start() override;
    void lateUpdate() override;
    static void reflect(ClassBuilder<LampHeads>& c);

  private:
    void apply(bool on);
    bool on_ = false, applied_ = false;
};

}  // namespace bw
