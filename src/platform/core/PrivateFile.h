#pragma once
// The files the game keeps for the player (the store, the consent answer, the install id,
// the analytics outbox and events, the remote configuration's cache, the settings, the log).
// They hold the player's name and age and the analytics key, so they are made readable by
// the player alone (0600) in folders only the player can enter (0700).
//
// A whole file is replaced through a temporary beside it that is renamed over it only once
// every byte is written, so a full disk or a kill leaves the old file or the new one, never
// an empty or torn one.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace bw {

constexpr unsigned kPrivateFileMode = 0600;
constexpr unsigned kPrivateFolderMode = 0700;

// Creates dir and any missing parents, each folder it makes 0700; folders already there keep
// their mode. Fails naming the folder and the reason.
[[nodiscard]] Status makePrivateDirectories(const std::string& dir);

struct ReplaceOptions {
    std::string tempSuffix = ".tmp";  // the temporary is path + tempSuffix
    bool sync = true;                 // fsync before the rename (off where a caller syncs later)
};

// Makes path hold exactly bytes (0600), creating its folder (0700) when missing. On failure
// path is as it was, no temporary is left, and the error names the file and the reason, e.g.
// "cannot write /d/ads_consent.json.tmp: No space left on device".
[[nodiscard]] Status replacePrivateFile(const std::string& path, std::string_view bytes,
                                        const ReplaceOptions& options = {});

// Opens path for appending, creating it (and its folder) private; a file already there is
// made 0600 too. The descriptor, or -1 with errno set.
int openPrivateForAppend(const std::string& path);

// Tests stand in for a full disk here: while a fault is set, replacePrivateFile's write of a
// file whose path the fault answers with an errno (ENOSPC, say) fails with that errno after
// the temporary was opened, as a real write on a full disk does. 0 lets the write through.
// An empty function clears it.
using WriteFault = std::function<int(const std::string& path)>;
void setWriteFaultForTests(WriteFault fault);

}  // namespace bw
