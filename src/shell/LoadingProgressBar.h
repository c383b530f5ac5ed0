#pragma once
#include "platform/core/Widgets.h"

namespace bw {

// Shows the loader's progress in the image on its own object.
class LoadingProgressBar : public Component {
  public:
    Ref<Image> image;
    void awake() override;
    void update() override;
};

}  // namespace bw
