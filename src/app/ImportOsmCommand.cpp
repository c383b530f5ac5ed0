/*
 * Turns a bus route in a map extract into a level file. runImportOsm reads the extract, builds the
 * level in memory, checks it and only then writes it, so a failure in the first three steps leaves
 * the disk untouched. With --out the work ends at that file; without it the level goes to the data
 * directory's levels folder under a name made from its title, and is then listed there so it gets
 * a number.
 */
#include "app/ImportOsmCommand.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "content/levels/LevelFile.h"
#include "content/osm/LevelFromMap.h"
#include "platform/osm/OsmFile.h"
#include "shell/LevelCatalogue.h"
#include "shell/OwnLevels.h"

namespace bw {

namespace {

// Writes to a ".new" file beside the target and renames it over the target, so a write found to
// have failed leaves an existing level as it was. An error from creating the folder is not checked
// here, as opening the file then fails.
Status writeFile(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temp = file.string() + ".new";
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(temp, std::ios::trunc | std::ios::binary);
        out << text;
        if (!out) return Error{file.string() + ": cannot be written"};
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) return Error{file.string() + ": cannot be written (" + ec.message() + ")"};
    return {};
}

}  // namespace

std::string importedLevelName(const std::string& title) {
    std::string name = "osm-";
    for (char c : title) {
        // std::isalnum is undefined for negative values, which a plain char can hold for bytes
        // outside ASCII.
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u))
            name += char(std::tolower(u));
        else if (name.back() != '-')
            name += '-';
        // The limit of 48 includes the four characters of "osm-", leaving 44 for the title.
        if (name.size() >= 48) break;
    }
    // Trailing dashes go, but never the prefix's own: "12 !" ends as "osm-12", while a title of
    // "***" leaves just "osm-" and gets the fallback name.
    while (name.size() > 4 && name.back() == '-')
        name.pop_back();
    return name.size() > 4 ? name : "osm-route";
}

int runImportOsm(const std::string& assetsDir, const std::string& dataDir, const CommandLine& cl) {
    auto extract = osm::readExtract(cl.importExtract);
    if (!extract) {
        std::fprintf(stderr, "busway import-osm: %s\n", extract.error().c_str());
        return 1;
    }
    osm::ImportOptions options{cl.importRoute, cl.importFrom, cl.importTo};
    auto made = osm::levelFromExtract(*extract, options);
    if (!made) {
        std::fprintf(stderr, "busway import-osm: %s: %s\n", cl.importExtract.c_str(),
                     made.error().c_str());
        return 1;
    }
    const std::filesystem::path folder = std::filesystem::path(dataDir) / "levels";
    const std::string name = importedLevelName(made->title);
    const std::filesystem::path out =
        cl.importOut.empty() ? folder / (name + ".json") : std::filesystem::path(cl.importOut);
    // The level as the game will read it: a fault here is ours, and nothing is written.
    levels::LevelSpec spec;
    // Checks the level in memory; out is passed although nothing has been written there yet. The
    // spec it fills is not used afterwards.
    auto faults = levels::checkLevel(made->level, out.string(),
                                     std::filesystem::path(assetsDir) / "prefabs", spec);
    if (!faults.empty()) {
        for (const std::string& f : faults)
            std::fprintf(stderr, "busway import-osm: %s\n", f.c_str());
        return 1;
    }
    if (auto wrote = writeFile(out, made->level.dump(1) + "\n"); !wrote) {
        std::fprintf(stderr, "busway import-osm: %s\n", wrote.error().c_str());
        return 1;
    }
    // The length is divided by 1000 for kilometres, so 12345 prints as 12.3 km.
    std::printf(
        "%s: %.1f km, %zu stops, %zu junctions, %zu buildings, %zu areas, %zu trees, "
        "%zu lamps\n",
        made->title.c_str(), double(made->length) / 1000, made->stops, made->junctions,
        made->town.buildings, made->town.areas, made->town.trees, made->town.lamps);
    if (made->smoothed)
        std::printf("note: %zu nodes left out to round corners too tight for the bus\n",
                    made->smoothed);
    for (const std::string& n : made->notes)
        std::printf("note: %s\n", n.c_str());
    // A level written with --out is not listed in the catalogue, so the message gives the command
    // that plays it by path.
    if (!cl.importOut.empty()) {
        std::printf("wrote %s (play it: busway --level-file %s)\n", out.string().c_str(),
                    out.string().c_str());
        return 0;
    }
    auto place = listOwnLevel(folder, name);
    if (!place) {
        std::fprintf(stderr, "busway import-osm: %s\n", place.error().c_str());
        return 1;
    }
    // If the catalogue cannot be read, the count comes from the numbered level files instead.
    auto catalogue = LevelCatalogue::read(assetsDir);
    const int shipped =
        catalogue ? catalogue->count() : LevelCatalogue::numberedFiles(assetsDir).count();
    // The player's own levels are numbered after the game's: with 10 shipped levels, place 2 is
    // level 12.
    std::printf("wrote %s: level %d on the level map\n", out.string().c_str(), shipped + *place);
    return 0;
}

}  // namespace bw
