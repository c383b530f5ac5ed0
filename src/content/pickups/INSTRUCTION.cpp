/*
 * Picks the selected level's sentence and types it out from a routine. The first enable looks the
 * sentence up once and hands it over by value, so the typing no longer depends on where it came
 * from. Each step rebuilds the visible text from the whole sentence.
 */
#include "content/pickups/INSTRUCTION.h"

#include "content/levels/LevelSpecs.h"

#include "content/pickups/LevelContext.h"
#include "content/pickups/Utf8Prefix.h"
#include "platform/core/Log.h"
#include "platform/core/Widgets.h"

namespace bw {

void INSTRUCTION::awake() {
    instance = self<INSTRUCTION>();
}

// The level file's sentence, unless the scene gives its own list of sentences.
std::string INSTRUCTION::sentenceFor(int level) const {
    if (LevelStatement.empty()) {
        if (auto spec = levels::levelSpecFor(gameObject()->world(), level))
            return spec->instruction;
        logError("INSTRUCTION on '" + gameObject()->path() + "': level " + std::to_string(level) +
                 " has no level file to take its sentence from");
        return {};
    }
    // The lower bound is tested before the cast, as a negative level would become a huge size_t.
    // With three entries, level 3 reads entry 2, while levels 0 and 4 fall through to the error.
    if (level >= 1 && size_t(level) <= LevelStatement.size()) return LevelStatement[level - 1];
    logError("INSTRUCTION on '" + gameObject()->path() +
             "': LevelStatement has no sentence for level " + std::to_string(level) + " (it has " +
             std::to_string(LevelStatement.size()) + ")");
    return {};
}

void INSTRUCTION::onEnable() {
    if (started_) return;
    started_ = true;
    startRoutine(ShowText(sentenceFor(selectedLevel())));
    if (Object* w = writter.get()) w->setActive(true);
}

Routine INSTRUCTION::ShowText(std::string sentence) {
    size_t n = utf8Length(sentence);
    // Runs from 0 to n inclusive: "Hi" shows nothing, "H", then "Hi", which takes three delays. An
    // empty sentence still makes one pass, and that pass turns the sound object off.
    for (size_t i = 0; i <= n; ++i) {
        currentText = utf8Prefix(sentence, i);
        if (auto* text = getComponent<Text>()) text->setText(currentText);
        co_await WaitForSecondsRealtime(delay);
        // The typing sound finishes the play it is in and does not start again.
        if (Object* w = writter.get()) {
            if (auto* audio = w->getComponent<AudioSource>()) audio->loop = false;
            if (i == n) w->setActive(false);
        }
    }
}

void INSTRUCTION::reflect(ClassBuilder<INSTRUCTION>& c) {
    c.field("delay", &INSTRUCTION::delay)
        .field("LevelStatement", &INSTRUCTION::LevelStatement)
        .field("currentText", &INSTRUCTION::currentText)
        .field("writter", &INSTRUCTION::writter);
}

}  // namespace bw
