/*
 * Keeps found_, a mask as long as the word with '_' in the places not yet found, and shows it as
 * tiles and a progress text. collect fills one place and calls refresh, which builds the tiles if
 * the row is empty and then recolours and relabels them. onEnable calls refresh too, so letters
 * collected earlier are drawn again.
 */
#include "content/pickups/WordPanel.h"

#include <cctype>

#include "platform/core/World.h"

namespace bw {

const std::string& WordPanel::found() const {
    // Sized on demand, as word can be filled in after construction. A change in the word's length
    // starts the mask again with nothing found.
    if (found_.size() != word.size()) found_.assign(word.size(), '_');
    return found_;
}

bool WordPanel::collect(const std::string& letter) {
    if (letter.empty()) return false;
    // Called for its side effect: the mask must be as long as the word before found_[i] is read.
    found();
    // Just the first byte of the argument counts. The unsigned char cast is needed because toupper
    // is undefined for negative values other than EOF.
    char c = char(std::toupper(static_cast<unsigned char>(letter[0])));
    for (size_t i = 0; i < word.size(); ++i) {
        // A repeated letter fills one place per pickup: in "STARS" the first S fills index 0, the
        // second index 4, and a third returns false.
        if (found_[i] == '_' && std::toupper(static_cast<unsigned char>(word[i])) == c) {
            found_[i] = word[i];
            refresh();
            return true;
        }
    }
    return false;
}

std::string WordPanel::progressText() const {
    std::string out;
    for (char c : found()) {
        if (!out.empty()) out += ' ';
        out += c;
    }
    return out;
}

void WordPanel::onEnable() {
    refresh();
}

void WordPanel::buildTiles(Object& row) {
    World& world = gameObject()->world();
    float step = tileWidth + tileGap;
    for (size_t i = 0; i < word.size(); ++i) {
        Object* tile = world.createObject("Tile" + std::to_string(i), &row);
        auto* rect = tile->addComponent<RectTransform>();
        rect->sizeDelta = {tileWidth, tileWidth * 1.2f};
        // Centres the row on 0: five letters at the default step of 110 + 18 = 128 sit at -256,
        // -128, 0, 128 and 256.
        rect->anchoredPosition = {(float(i) - float(word.size() - 1) * 0.5f) * step, 0};
        auto* image = tile->addComponent<Image>();
        image->cornerRadius = 14;
        image->shadowSize = 8;
        Object* label = world.createObject("Letter", tile);
        auto* labelRect = label->addComponent<RectTransform>();
        labelRect->anchorMin = {0, 0};
        labelRect->anchorMax = {1, 1};
        labelRect->sizeDelta = {0, 0};
        auto* text = label->addComponent<Text>();
        text->fontSize = tileWidth * 0.62f;
        text->bold = true;
        text->font = "bold";
    }
}

void WordPanel::refresh() {
    if (Text* t = progress.get()) t->setText(progressText());
    Object* row = tiles.get();
    if (!row) return;
    if (row->childCount() != word.size()) {
        // The loop below reads one child per letter, so a row with a different number of tiles is
        // left as it is.
        if (row->childCount() != 0) return;  // tiles laid out by hand in the scene
        buildTiles(*row);
    }
    const std::string& f = found();
    for (size_t i = 0; i < word.size(); ++i) {
        Object* tile = row->child(i);
        bool lit = f[i] != '_';
        if (auto* image = tile->getComponent<Image>()) image->color = lit ? litColor : dimColor;
        if (Object* label = tile->child(0)) {
            if (auto* text = label->getComponent<Text>()) {
                text->setText(lit ? std::string(1, word[i]) : "?");
                text->color = lit ? Color{0.35f, 0.16f, 0.02f, 1} : Color{0.6f, 0.64f, 0.72f, 1};
            }
        }
    }
}

void WordPanel::reflect(ClassBuilder<WordPanel>& c) {
    c.field("word", &WordPanel::word)
        .field("tiles", &WordPanel::tiles)
        .field("progress", &WordPanel::progress)
        .field("tileWidth", &WordPanel::tileWidth)
        .field("tileGap", &WordPanel::tileGap)
        .field("litColor", &WordPanel::litColor)
        .field("dimColor", &WordPanel::dimColor);
}

}  // namespace bw
