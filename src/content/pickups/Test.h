#pragma once
// A diagnostic: warns "hello", then names the meshes below it. This engine's meshes have no
// blend shapes; what a model is shaped by here is its mesh and its parts, so each renderer
// below it gives one warning with its path, mesh name and part count.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class Test : public Component {
  public:
    void start() override;
};

}  // namespace bw
