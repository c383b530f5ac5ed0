/*
 * Makes, checks and keeps one random UUID per path. installId returns what the file holds only
 * when isInstallId accepts it; otherwise newInstallId makes an id, which is written back and
 * returned even if the write fails. Nothing is cached, so each call with a path reads the file
 * again.
 */
#include "platform/backend/InstallId.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/Log.h"
#include "platform/core/PrivateFile.h"

namespace bw {

std::string newInstallId() {
    std::random_device source;
    std::array<std::uint8_t, 16> bytes{};
    // Each 32-bit word fills four bytes, lowest first, so four draws make the 16 bytes.
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = source();
        for (std::size_t j = 0; j < 4; ++j)
            bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string text;
    char hex[3];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 digit groups.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
    }
    return text;
}

bool isInstallId(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    // Character 14 is the version digit. Character 19 holds the variant, whose top bits 10 leave
    // only 8, 9, a or b.
    return text[14] == '4' &&
           (text[19] == '8' || text[19] == '9' || text[19] == 'a' || text[19] == 'b');
}

std::string installId(const std::string& path) {
    if (path.empty()) return newInstallId();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        // An id is one short line: more than that is not one, however large the file.
        std::ifstream in(path, std::ios::binary);
        std::string kept(64, '\0');
        in.read(kept.data(), static_cast<std::streamsize>(kept.size()));
        // A file shorter than 64 bytes ends the read early, and gcount tells how much came. An
        // unreadable file gives an empty text, which fails the check below.
        kept.resize(static_cast<std::size_t>(in.gcount()));
        while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r' || kept.back() == ' '))
            kept.pop_back();
        if (isInstallId(kept)) return kept;
        logError("analytics: " + path +
                 " does not hold an install id (a random UUID); making a new one");
    }
    std::string id = newInstallId();
    if (auto saved = replacePrivateFile(path, id + "\n"); !saved) {
        logError("analytics: " + saved.error() + "; the install id is new each run");
    }
    return id;
}

}  // namespace bw
