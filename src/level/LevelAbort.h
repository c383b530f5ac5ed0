#pragma once
// A level that cannot be played (its level file does not build) goes back to the main menu
// instead of leaving the player in a broken scene. The message is kept for the menu's alert
// dialog; nothing stored is touched.
#include <string>

namespace bw {

class World;

// Logs "level: <message>", keeps it for the menu and loads the main menu (build index 1).
void abortLevel(World& world, const std::string& message);

// The message of the last abort, for the menu to show once; empty when there is none.
std::string takeLevelAbortMessage();
const std::string& pendingLevelAbortMessage();

}  // namespace bw
