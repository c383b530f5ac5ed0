#pragma once
// Every key of the stored progress and settings, in one place. Kinds and absent values:
//   "Coin"          int    0   spendable coin balance, never made negative by the game
//   "UserMoney"     int    0   running total of the complete panel's random rewards
//   "levels"        int    0   highest unlocked level 1..10 (0: only level 1 open)
//   "Car"           int    0   bus on display when the garage's Next was last pressed
//   "Car1".."Car3"  int    0   bus n bought exactly when the key holds n
//   "Check"         int    0   stop phase of the running level, 0 or 1
//   "ProfilePref"   int    0   1 once the profile panel was shown
//   "PlayerName"    string -   the player's name (written only when not empty)
//   "PlayerAge"     string -   the player's age as typed
//   "avtarPref", "flagPref", "opitionsPref"  int 0   profile choices
//   "ControlButton" int    -   highlighted control-type button
//   "musicSlider", "sfx", "soundSlider"      float -  slider values
//   "AdsRemoved"    int    created as 0; only 1 counts as removed
namespace bw::PrefKeys {

inline constexpr const char* Coin = "Coin";
inline constexpr const char* UserMoney = "UserMoney";
inline constexpr const char* Levels = "levels";
inline constexpr const char* Car = "Car";
inline constexpr const char* Car1 = "Car1";
inline constexpr const char* Car2 = "Car2";
inline constexpr const char* Car3 = "Car3";
inline constexpr const char* Check = "Check";
inline constexpr const char* ProfilePref = "ProfilePref";
inline constexpr const char* PlayerName = "PlayerName";
inline constexpr const char* PlayerAge = "PlayerAge";
inline constexpr const char* AvatarPref = "avtarPref";
inline constexpr const char* FlagPref = "flagPref";
inline constexpr const char* OptionsPref = "opitionsPref";
inline constexpr const char* ControlButton = "ControlButton";
inline constexpr const char* MusicSlider = "musicSlider";
inline constexpr const char* Sfx = "sfx";
inline constexpr const char* SoundSlider = "soundSlider";
inline constexpr const char* AdsRemoved = "AdsRemoved";

// The key that marks bus n (1..3) as bought; nullptr for bus 0, which is always owned.
inline const char* carKey(int bus) {
    switch (bus) {
        case 1:
            return Car1;
        case 2:
            return Car2;
        case 3:
            return Car3;
        default:
            return nullptr;
    }
}

}  // namespace bw::PrefKeys
