#pragma once
// While the store cannot save (a full disk, most often), one thin line at the top of every
// screen tells the player so, and where: over the menus, the levels and the ads alike, as
// long as it lasts, and gone as soon as saving works again. The game keeps playing and the
// store keeps trying meanwhile; the line takes no clicks.
//
// The notice is the kept-alive object "SaveNotice" (its text at "SaveNotice/Strip/Text"), so
// scripts see it as the window shows it.
#include <optional>
#include <string>

#include "platform/core/Ref.h"

namespace bw {

class World;

// What the line says for a store failure (Store::savingFailure()).
std::string saveNoticeText(const std::string& failure);

class SaveNotice {
  public:
    // Shows, changes or removes the notice after a frame, from what the store says now.
    void update(World& world, const std::optional<std::string>& failure);

  private:
    ObjectRef notice_;
    std::string shown_;
};

}  // namespace bw
