#pragma once
#include <string>

namespace bw {

std::string defaultDataDir();     // $XDG_DATA_HOME/busway, else ~/.local/share/busway
std::string defaultConfigFile();  // $XDG_CONFIG_HOME/busway/settings.toml, else ~/.config/...
std::string defaultAssetsDir();   // $BUSWAY_ASSETS, else the assets folder this build came from

}  // namespace bw
