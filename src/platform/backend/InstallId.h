#pragma once
// The anonymous id the analytics services know this installation by: a random UUID (version
// 4, from the system's random source), made on first use and kept in the data folder, so the
// events of one installation belong together and say nothing about who plays.
//
// Contract:
// - installId(path) reads the id kept at path; when there is none it makes one and keeps it
//   (temp file + rename). A file that does not hold an id is reported, naming the path, and
//   replaced by a new id. When the id cannot be written it is reported and used for this run.
// - With an empty path the id is new each run.
#include <string>
#include <string_view>

namespace bw {

std::string newInstallId();               // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower case
bool isInstallId(std::string_view text);  // the form newInstallId makes
std::string installId(const std::string& path);

}  // namespace bw
