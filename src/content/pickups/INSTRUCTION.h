#pragma once
// Types the current level's instruction sentence into the text on its own object, one letter
// every `delay` seconds of real time (so it goes on while the game is paused), with the
// typing sound of `writter` until the sentence is out.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class INSTRUCTION : public Component {
  public:
    static inline std::shared_ptr<INSTRUCTION> instance;

    float delay = 0.3f;
    // Level L's sentence in entry L - 1; empty: each level's own file gives it.
    std::vector<std::string> LevelStatement;
    std::string currentText;
    ObjectRef writter;

    // The sentence of level L; empty (and an error line) when the scene has none for it.
    std::string sentenceFor(int level) const;

    void awake() override;
    void onEnable() override;
    static void reflect(ClassBuilder<INSTRUCTION>& c);

  private:
    Routine ShowText(std::string sentence);
    bool started_ = false;
};

}  // namespace bw
