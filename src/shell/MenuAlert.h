#pragma once
// A message for the main menu to show in its alert dialog when it next starts: a scene that
// gave up (a level file that cannot be played) sends the player back to the menu with it.
#include <optional>
#include <string>

namespace bw {

struct MenuAlert {
    std::string title;
    std::string message;
};

void postMenuAlert(MenuAlert alert);  // a later post replaces an unshown one
std::optional<MenuAlert> takeMenuAlert();

}  // namespace bw
