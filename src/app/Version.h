#pragma once

namespace bw {

// The game's version, as the build names it ("0.5.0").
const char* versionText();

}  // namespace bw
