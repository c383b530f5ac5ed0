#pragma once
// A level's word panel: one tile per letter of the word, lit once that letter was picked up
// on the route, and a text of the letters found so far ("S T _ R S") for scripts and for
// readers of the screen. Tiles are made under `tiles` the first time they are needed.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class WordPanel : public Component {
  public:
    std::string word;    // upper case, as the letters on the route spell it
    ObjectRef tiles;     // the row the tiles are laid out in
    Ref<Text> progress;  // the letters found so far
    float tileWidth = 110, tileGap = 18;
    Color litColor{1.0f, 0.78f, 0.1f, 1};
    Color dimColor{0.25f, 0.28f, 0.36f, 1};

    // Marks the first position of `letter` not yet found; false when there is none.
    bool collect(const std::string& letter);
    const std::string& found() const;  // the word with '_' where a letter is missing
    std::string progressText() const;  // found() with spaces between the letters

    void onEnable() override;
    static void reflect(ClassBuilder<WordPanel>& c);

  private:
    void refresh();
    void buildTiles(Object& row);
    mutable std::string found_;
};

}  // namespace bw
