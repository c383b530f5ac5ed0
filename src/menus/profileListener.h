#pragma once
// The profile panel: the player's name and age, an avatar or a country flag, and the choice
// between the avatar page and the flag page, all kept in the store.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class profileListener : public Component {
  public:
    std::vector<ObjectRef> avtarImage;  // each one's first child is its highlight
    std::vector<ObjectRef> flagImage;
    std::vector<ObjectRef> opitions;  // page-tab highlights: 0 avatars, 1 flags
    ObjectRef avatarSection;
    ObjectRef contrySelection;
    Ref<InputField> nameInputField;
    Ref<InputField> ageNameText;
    Ref<Text> displayNameText;
    Ref<Text> disaplyAgeText;
    std::vector<ObjectRef> avtarInUiProfile;
    std::vector<ObjectRef> flagInUiProfile;
    static constexpr const char* PlayerPrefNameKey = "PlayerName";
    static constexpr const char* playerAgeNameKey = "PlayerAge";

    // Longest name or age shown; a longer stored text is shown cut, the store keeps it whole.
    static constexpr size_t kShownCharacters = 24;

    void start() override;

    // Button operations.
    void SaveName();
    void selectAvatar(int index);
    void selectFlag(int index);
    void selectOpitions(int index);

    // A stored text as the profile shows it: valid UTF-8, at most kShownCharacters characters.
    // A longer one ends with an ellipsis after its last whole word that fits (after a blank or
    // a hyphen), so a long name is not shown cut in the middle of a word; a single word longer
    // than that is cut where it must be.
    static std::string shownText(const std::string& stored);

    static void reflect(ClassBuilder<profileListener>& c);

  private:
    void choose(std::vector<ObjectRef>& choices, std::vector<ObjectRef>& shown, const char* key,
                int index);
};

}  // namespace bw
