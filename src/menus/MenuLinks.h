#pragma once
// The four addresses the main menu opens (the maker's page, this game's page, another game,
// the privacy policy). They are settings ([links] in settings.toml) with these defaults; the
// program hands the values over at start-up.
#include <string>

namespace bw {

struct MenuLinks {
    std::string moreGames = "https://busway.example.org/games";
    std::string rateUs = "https://busway.example.org/busway/rate";
    std::string gameLink = "https://busway.example.org/games/bus-depot";
    std::string privacy = "https://busway.example.org/privacy";
};

MenuLinks& menuLinks();

// Opens an address with the desktop's opener, for one of the menu's link buttons. Only
// http and https addresses without blanks or control characters are opened; anything else
// is refused with an error line naming the button. False when refused.
bool openMenuLink(const std::string& url, const char* button);
bool isOpenableMenuLink(const std::string& url);

}  // namespace bw
