/*
 * Builds the level buttons once, in awake, and afterwards only switches parts of the map on and
 * off. makeButtons fills buttons_ in catalogue order and handToLockManager copies that order into
 * the lock manager's lists, so an index means the same level in both. start picks the first page,
 * and ShowPage derives the visible buttons, streets, arrows and page text from the page number.
 * Level n is looked up at index n - 1, so the catalogue entries must run 1, 2, 3 without gaps.
 */
#include "menus/LevelMapButtons.h"

#include <algorithm>

#include "menus/LevelsLockManager.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "shell/LevelCatalogue.h"
#include "shell/PrefKeys.h"

namespace bw {

namespace {

void setText(Object* o, const std::string& text) {
    if (Text* t = o ? o->getComponent<Text>() : nullptr) t->setText(text);
}

}  // namespace

void LevelMapButtons::awake() {
    // The buttons must exist before the hand-over, which copies buttons_ as it stands.
    makeButtons();
    // The lock manager sits on the map itself, above this row of buttons.
    for (Object* o = gameObject(); o; o = o->parent()) {
        if (auto* locks = o->getComponent<LevelsLockManager>()) {
            handToLockManager(*locks);
            break;
        }
    }
}

void LevelMapButtons::makeButtons() {
    Object* row = gameObject();
    Object* templ = buttonTemplate.get();
    // The test on slots also keeps the modulo below from dividing by zero.
    if (!row || !templ || slots.empty()) return;
    World& w = row->world();
    for (const CatalogueEntry& e : levelCatalogue(w.assetsDir()).entries()) {
        const std::string name = "Level" + std::to_string(e.number);
        Object* b = w.instantiate(*templ, row);
        b->setName(name);
        // Positions repeat from page to page: with 10 slots, level 12 takes slot (12 - 1) % 10 =
        // 1, the same place as level 2.
        if (auto* rect = b->getComponent<RectTransform>())
            rect->anchoredPosition = slots[size_t(e.number - 1) % slots.size()];
        setText(b->findChild("Number"), std::to_string(e.number));
        setText(b->findChild("Title"), e.title);
        if (auto* button = b->getComponent<Button>()) {
            // Each copy passes its own name, such as "Level3", to BusLevelsSelection, which
            // lowercases it before matching. The operation is found by its registered name, so
            // renaming it in MainMenuManager::reflect alone would leave the copies with the
            // template's argument.
            for (Binding& bind : button->onClick.bindings) {
                if (bind.operation == "BusLevelsSelection") bind.arg = OpArg(name);
            }
        }
        b->setActive(true);
        buttons_.emplace_back(b);
    }
}

// The four lists are parallel, so a missing button or child is entered as null; leaving it out
// would shift later levels onto the wrong marks.
void LevelMapButtons::handToLockManager(LevelsLockManager& locks) const {
    locks.LevelButton.clear();
    locks.Lock.clear();
    locks.Completed.clear();
    locks.Selected.clear();
    for (const ObjectRef& ref : buttons_) {
        Object* b = ref.get();
        locks.LevelButton.emplace_back(b);
        locks.Lock.emplace_back(b ? b->findChild("Lock") : nullptr);
        locks.Completed.emplace_back(b ? b->findChild("Completed") : nullptr);
        locks.Selected.emplace_back(b ? b->findChild("Selected") : nullptr);
    }
}

// The map opens on the page of the next level to play.
void LevelMapButtons::start() {
    // With 10 slots, a stored 10 gives (10 - 1) / 10 = page 0 and 11 gives page 1. A count past
    // the last level is pulled back to the last page by ShowPage.
    int next = std::max(1, store().getInt(PrefKeys::Levels));
    ShowPage(slots.empty() ? 0 : (next - 1) / int(slots.size()));
}

int LevelMapButtons::pageCount() const {
    if (slots.empty() || buttons_.empty()) return 1;
    // Rounds up: 25 buttons on 10 slots give (25 + 9) / 10 = 3 pages. The result is at least 1, so
    // the upper bound of the clamp in ShowPage does not fall below 0.
    return int((buttons_.size() + slots.size() - 1) / slots.size());
}

void LevelMapButtons::ShowPage(int page) {
    page_ = std::clamp(page, 0, pageCount() - 1);
    const size_t per = std::max<size_t>(1, slots.size());
    const size_t first = size_t(page_) * per;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (Object* b = buttons_[i].get()) b->setActive(i >= first && i < first + per);
    }
    // A street leads on from slot i only where the page has a level at slot i + 1.
    for (size_t i = 0; i < paths.size(); ++i) {
        // On the third page of 25 levels with 10 slots, first is 20: street 3 shows because 20 + 3
        // + 1 = 24 is below 25, and street 4 is hidden.
        if (Object* p = paths[i].get()) p->setActive(first + i + 1 < buttons_.size());
    }
    // A single page hides both arrows; with more pages they stay visible and merely stop being
    // pressable at either end.
    const bool paged = pageCount() > 1;
    if (Object* o = previousPage.get()) o->setActive(paged);
    if (Object* o = nextPage.get()) o->setActive(paged);
    if (auto* b = previousPage.get() ? previousPage.get()->getComponent<Button>() : nullptr)
        b->interactable = page_ > 0;
    if (auto* b = nextPage.get() ? nextPage.get()->getComponent<Button>() : nullptr)
        b->interactable = page_ < pageCount() - 1;
    if (Text* t = pageText.get()) {
        t->setText(paged ? std::to_string(page_ + 1) + " / " + std::to_string(pageCount()) : "");
    }
}

void LevelMapButtons::NextPage() {
    ShowPage(page_ + 1);
}

void LevelMapButtons::PreviousPage() {
    ShowPage(page_ - 1);
}

Object* LevelMapButtons::button(int level) const {
    if (level < 1 || size_t(level) > buttons_.size()) return nullptr;
    return buttons_[size_t(level - 1)].get();
}

Object* LevelMapButtons::marks(int level) const {
    Object* b = button(level);
    return b ? b->findChild("Marks") : nullptr;
}

void LevelMapButtons::reflect(ClassBuilder<LevelMapButtons>& c) {
    c.field("buttonTemplate", &LevelMapButtons::buttonTemplate)
        .field("slots", &LevelMapButtons::slots)
        .field("paths", &LevelMapButtons::paths)
        .field("previousPage", &LevelMapButtons::previousPage)
        .field("nextPage", &LevelMapButtons::nextPage)
        .field("pageText", &LevelMapButtons::pageText)
        .op("NextPage", &LevelMapButtons::NextPage)
        .op("PreviousPage", &LevelMapButtons::PreviousPage)
        .op("ShowPage", &LevelMapButtons::ShowPage);
}

}  // namespace bw
