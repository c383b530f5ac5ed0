#pragma once
// `busway --demo`: the game plays the journey script (assets/scripts/journey.txt, the same one
// the tests play) in its own data directory, DATA/demo, made new for each demo so the
// player's own progress is never touched. Any key or click hands control to the player.
#include <string>

#include "app/CommandLine.h"

namespace bw {

// Points the command line at the demo's data directory (made new) and script; fails when
// DATA/demo exists but is not a demo directory (nothing is removed then).
[[nodiscard]] Status prepareDemo(CommandLine& cl);

// True when the player pressed a key or a mouse button in the frame just run.
bool playerWantsControl();

// Stops whatever the demo was doing to the bus, so the player's own controls drive it.
void handControlToPlayer(const std::string& why);

}  // namespace bw
