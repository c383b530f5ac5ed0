#pragma once
// The level file of a level number, as the parts of the level scene that are not its
// builder read it: the intros and the hand-over, the instruction sentence and the word
// panel all come from the level's own file. Read once, and again when the file changes.
#include <memory>

#include "content/levels/LevelFile.h"

namespace bw {
class World;
}  // namespace bw

namespace bw::levels {

// Level `level` of the catalogue of the world's assets; nullptr when there is no such level
// or its file is refused (the level set-up reports that).
std::shared_ptr<const LevelSpec> levelSpecFor(const World& world, int level);

}  // namespace bw::levels
