/*
 * Fills the profile panel from the store at start and writes each later choice back. Avatar and
 * flag buttons share one path, choose(), which moves the highlight, stores the index and swaps the
 * picture shown. Names and ages are stored whole and pass through shownText() only on their way to
 * the screen. Stored indexes are checked again on reading, so a bad one changes what is displayed
 * but is not rewritten by start().
 */
#include "menus/profileListener.h"

#include "platform/store/Store.h"
#include "platform/ui/Utf8.h"
#include "shell/PrefKeys.h"

namespace bw {

namespace {

void show(const ObjectRef& o, bool on) {
    if (Object* obj = o.get()) obj->setActive(on);
}

void showAt(const std::vector<ObjectRef>& list, int i, bool on) {
    if (i >= 0 && size_t(i) < list.size()) show(list[size_t(i)], on);
}

// A stored index outside its list (a damaged store) reads as the first choice.
int inRange(int index, const std::vector<ObjectRef>& list) {
    // An empty list also gives 0, which showAt() then ignores.
    return index >= 0 && size_t(index) < list.size() ? index : 0;
}

void highlightOnly(const std::vector<ObjectRef>& choices, int index) {
    for (size_t i = 0; i < choices.size(); ++i) {
        Object* o = choices[i].get();
        // An index that matches no entry switches every highlight off, so callers check the range
        // first.
        if (Object* mark = o ? o->child(0) : nullptr) mark->setActive(int(i) == index);
    }
}

}  // namespace

std::string profileListener::shownText(const std::string& stored) {
    std::string clean = utf8::sanitize(stored);
    // Lengths are counted in characters, while `end` and `wordEnd` below are byte offsets into
    // `clean`.
    if (utf8::length(clean) <= kShownCharacters) return clean;
    size_t end = 0;
    size_t wordEnd = 0;  // the end of the last whole word within the cut
    auto between = [](char c) { return c == ' ' || c == '-'; };
    // Steps over 23 characters, leaving the 24th place for the ellipsis. "Maximiliana
    // Featherstone-Hughes" has its blank at 11 and its hyphen at 24, beyond the cut, so it shows
    // as "Maximiliana…".
    for (size_t n = 0; n < kShownCharacters - 1; ++n) {
        if (between(clean[end])) wordEnd = end;
        end = utf8::nextBoundary(clean, end);
    }
    // The cut itself may fall between two words.
    if (between(clean[end])) wordEnd = end;
    // Drops the whole run of blanks and hyphens before the cut, so "Anna - " does not leave a dash
    // in front of the ellipsis. Text that starts with such a run and has no later break ends at 0
    // and is cut at `end`.
    size_t cut = wordEnd;
    while (cut > 0 && between(clean[cut - 1]))
        --cut;
    if (cut > 0) end = cut;  // else one long word: cut inside it
    return clean.substr(0, end) + "\u2026";
}

void profileListener::start() {
    Store& s = store();
    int avatar = inRange(s.getInt(PrefKeys::AvatarPref), avtarInUiProfile);
    int flag = inRange(s.getInt(PrefKeys::FlagPref), flagInUiProfile);
    int page = s.getInt(PrefKeys::OptionsPref);
    showAt(avtarInUiProfile, avatar, true);
    showAt(flagInUiProfile, flag, true);
    // Any page other than 0 counts as the flag page, matching selectOpitions(), which stores its
    // index unchanged.
    showAt(opitions, page != 0 ? 1 : 0, true);
    highlightOnly(avtarImage, avatar);
    highlightOnly(flagImage, flag);
    show(avatarSection, page == 0);
    show(contrySelection, page != 0);
    if (Text* name = displayNameText.get()) {
        name->setText(s.hasKey(PlayerPrefNameKey) ? shownText(s.getString(PlayerPrefNameKey))
                                                  : "Enter your name:");
    }
    // Without a stored age the text keeps what the scene gave it.
    if (s.hasKey(playerAgeNameKey)) {
        if (Text* age = disaplyAgeText.get())
            age->setText(shownText(s.getString(playerAgeNameKey)));
    }
}

// An empty or absent field leaves its stored value alone, so name and age can be saved separately,
// but neither can be blanked from here.
void profileListener::SaveName() {
    std::string name = nameInputField ? nameInputField->text : "";
    std::string age = ageNameText ? ageNameText->text : "";
    if (!name.empty()) {
        store().setString(PlayerPrefNameKey, name);
        store().flush();
        if (Text* t = displayNameText.get()) t->setText(shownText(name));
    }
    if (!age.empty()) {
        store().setString(playerAgeNameKey, age);
        store().flush();
        if (Text* t = disaplyAgeText.get()) t->setText(shownText(age));
    }
}

void profileListener::choose(std::vector<ObjectRef>& choices, std::vector<ObjectRef>& shown,
                             const char* key, int index) {
    // An index no button passes would leave nothing chosen: keep what is there.
    if (index < 0 || size_t(index) >= shown.size()) return;
    // The range was checked against `shown`, not `choices`; both lists need the same order for
    // highlight and picture to agree.
    highlightOnly(choices, index);
    store().setInt(key, index);
    for (auto& o : shown)
        show(o, false);
    showAt(shown, store().getInt(key), true);
}

void profileListener::selectAvatar(int index) {
    choose(avtarImage, avtarInUiProfile, PrefKeys::AvatarPref, index);
}

void profileListener::selectFlag(int index) {
    choose(flagImage, flagInUiProfile, PrefKeys::FlagPref, index);
}

void profileListener::selectOpitions(int index) {
    for (auto& o : opitions)
        show(o, false);
    showAt(opitions, index, true);
    // An index past the last tab, or a negative one, lights the flag tab: with two tabs, 5 lights
    // tab 1, in line with the section shown below.
    if (index != 0 && opitions.size() > 1 && size_t(index) >= opitions.size())
        showAt(opitions, 1, true);
    show(contrySelection, index != 0);
    show(avatarSection, index == 0);
    store().setInt(PrefKeys::OptionsPref, index);
}

void profileListener::reflect(ClassBuilder<profileListener>& c) {
    c.field("avtarImage", &profileListener::avtarImage)
        .field("flagImage", &profileListener::flagImage)
        .field("opitions", &profileListener::opitions)
        .field("avatarSection", &profileListener::avatarSection)
        .field("contrySelection", &profileListener::contrySelection)
        .field("nameInputField", &profileListener::nameInputField)
        .field("ageNameText", &profileListener::ageNameText)
        .field("displayNameText", &profileListener::displayNameText)
        .field("disaplyAgeText", &profileListener::disaplyAgeText)
        .field("avtarInUiProfile", &profileListener::avtarInUiProfile)
        .field("flagInUiProfile", &profileListener::flagInUiProfile)
        .op("SaveName", &profileListener::SaveName)
        .op("selectAvatar", &profileListener::selectAvatar)
        .op("selectFlag", &profileListener::selectFlag)
        .op("selectOpitions", &profileListener::selectOpitions);
}

}  // namespace bw
