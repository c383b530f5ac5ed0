#pragma once
// Places one copy of a template object when the level starts. The copy is shown even when
// the template is kept hidden, which is how a scene holds a template out of sight.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace bw {

class Env_ObjectSpawner : public Component {
  public:
    ObjectRef prefabToClone;
    Vec3 spawnPosition{0, -0.14f, 0};
    Quat spawnRotation{1, 0, 0, 0};

    Object* spawned() const { return spawned_.get(); }

    void onEnable() override;
    static void reflect(ClassBuilder<Env_ObjectSpawner>& c);

  private:
    bool started_ = false;
    ObjectRef spawned_;
};

}  // namespace bw
