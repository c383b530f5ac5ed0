#pragma once
// The level, mode and bus the level scene plays: what the menu picked, read through the
// menu's never-cleared instances. A level scene loaded without the menu (a test, or
// `--scene level`) gets them from the command line's launch request, else level 1, bus 0.
namespace bw {

// Makes sure the menu's instances exist, filling them from the launch request when the menu
// never ran. Called when the level scene is created, before anything reads them.
void ensureLevelSelection();

int playedLevel();  // 1 to 10
int playedBus();    // 0 to 3 as picked; other values pass through unchanged
int playedMode();
// Moves the selection to another level (the next-level button).
void setPlayedLevel(int level);

}  // namespace bw
