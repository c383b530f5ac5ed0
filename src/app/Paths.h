#pragma once
#include <string>
#include <vector>

namespace bw {

std::string defaultDataDir();     // $XDG_DATA_HOME/busway, else ~/.local/share/busway
std::string defaultConfigFile();  // $XDG_CONFIG_HOME/busway/settings.toml, else ~/.config/...
// The folders the game's data is looked for in, in order: $BUSWAY_ASSETS, `assets` beside the
// program, `../share/busway` from the program (an installed copy), the build's own assets.
std::vector<std::string> assetsSearchPath();
// The first folder of assetsSearchPath() holding scenes/build.json; empty when none does.
std::string defaultAssetsDir();
// Whether DIR holds the game's data (scenes/build.json).
bool holdsGameData(const std::string& dir);
// The folder F12 screenshots go to: DATA_DIR/screenshots.
std::string screenshotDir(const std::string& dataDir);

}  // namespace bw
