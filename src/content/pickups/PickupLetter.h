#pragma once
// The letter a letter pickup carries, and its 3-D model: block letters (a 5 x 7 grid of
// cubes) built under the pickup's model child (child 0) when the pickup wakes, so that one
// prefab serves every letter and the level file only names the letter.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace bw {

class PickupLetter : public Component {
  public:
    std::string letter = "A";  // one of A..Z; anything else shows a block
    float blockSize = 0.32f;   // metres per cell of the grid
    Color color{1.0f, 0.78f, 0.1f, 1};

    // Rows of the letter's grid, top first, '#' for a block; empty for no glyph.
    static const char* const* glyphRows(char letter);
    static constexpr int kRows = 7, kColumns = 5;

    void awake() override;
    static void reflect(ClassBuilder<PickupLetter>& c);

  private:
    void buildGlyph(Object& model);
};

}  // namespace bw
