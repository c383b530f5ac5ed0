/*
 * Holds the folder of the player's own levels and reads and extends the catalogue file in it. The
 * folder is one value for the whole program, guarded by a mutex. Both addOwnLevels and
 * listOwnLevel get the names through listed and stop when it fails, so a damaged catalogue is
 * reported and not overwritten with a shorter one.
 */
#include "shell/OwnLevels.h"

#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/core/SceneBuilder.h"
#include "shell/LevelCatalogue.h"

namespace bw {

namespace {

std::mutex& folderMutex() {
    static std::mutex m;
    return m;
}

std::filesystem::path& folderSlot() {
    static std::filesystem::path folder;
    return folder;
}

// The names folder/catalogue.json lists; a missing file lists none.
Result<std::vector<std::string>> listed(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / "catalogue.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::vector<std::string>{};
    nlohmann::json doc;
    if (auto r = SceneBuilder::readJson(file, doc); !r) return r.failure();
    auto list = doc.is_object() ? doc.find("levels") : doc.end();
    if (list == doc.end() || !list->is_array())
        return Error{file.string() + ": \"levels\" should list the level files, in order"};
    std::vector<std::string> names;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& item = (*list)[i];
        auto f = item.is_object() ? item.find("file") : item.end();
        // The name comes from a file on disk: it may not reach outside the folder.
        if (f == item.end() || !f->is_string() ||
            !SceneBuilder::isPlainAssetName(f->get<std::string>()))
            return Error{file.string() + ": levels[" + std::to_string(i) +
                         "]: an entry is {\"file\": \"name\"}, a file of this folder"};
        names.push_back(f->get<std::string>());
    }
    return names;
}

}  // namespace

void setOwnLevelsFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(folderMutex());
    folderSlot() = folder;
}

// Returns a copy, so the caller holds nothing that a later setOwnLevelsFolder could change.
std::filesystem::path ownLevelsFolder() {
    std::lock_guard lock(folderMutex());
    return folderSlot();
}

// All names are read before entries_ is touched, so a failure adds nothing. After 10 shipped
// levels, two own ones become 11 and 12 and shippedCount() becomes 12. It must run before
// playFileAs, or the command-line file would be counted as shipped.
Status LevelCatalogue::addOwnLevels(const std::filesystem::path& folder) {
    auto names = listed(folder);
    if (!names) return names.failure();
    for (const std::string& name : *names) {
        CatalogueEntry e;
        e.number = count() + 1;
        e.file = name;
        e.path = folder / (name + ".json");
        e.title = levelFileTitle(e.path);
        entries_.push_back(e);
    }
    shipped_ = count();
    return {};
}

Result<int> listOwnLevel(const std::filesystem::path& folder, const std::string& name) {
    if (!SceneBuilder::isPlainAssetName(name))
        return Error{"\"" + name + "\" is not a plain file name"};
    auto names = listed(folder);
    if (!names) return names.failure();
    // A name already listed returns its place without writing the file.
    for (size_t i = 0; i < names->size(); ++i)
        if ((*names)[i] == name) return int(i) + 1;
    names->push_back(name);
    nlohmann::json doc = {{"levels", nlohmann::json::array()}};
    for (const std::string& n : *names)
        doc["levels"].push_back({{"file", n}});
    const std::filesystem::path file = folder / "catalogue.json";
    // The new list is written beside the catalogue and renamed over it, so the catalogue itself is
    // never open for writing.
    const std::filesystem::path temp = folder / "catalogue.json.new";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << doc.dump(2) << "\n";
        if (!out) return Error{temp.string() + ": cannot be written"};
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) return Error{file.string() + ": cannot be written (" + ec.message() + ")"};
    // The new name was added last, so the size is its place counted from 1.
    return int(names->size());
}

}  // namespace bw
