/*
 * Checks and opens the web addresses behind the menu's link buttons. One shared MenuLinks holds
 * the addresses, and openMenuLink passes an address to the device only after isOpenableMenuLink
 * has accepted it.
 */
#include "menus/MenuLinks.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace bw {

// Returns a reference to one static object, so values set at start-up are seen by later callers.
MenuLinks& menuLinks() {
    static MenuLinks links;
    return links;
}

bool isOpenableMenuLink(const std::string& url) {
    std::string rest;
    if (url.starts_with("https://")) {
        rest = url.substr(8);
    } else if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/') return false;  // no host
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

namespace {

// The address as it may go into a log line: control characters would forge lines.
std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s.substr(0, 200))
        out += (c < 0x20 || c == 0x7f) ? '?' : char(c);
    return out;
}

}  // namespace

bool openMenuLink(const std::string& url, const char* button) {
    if (!isOpenableMenuLink(url)) {
        logError(std::string("menu: ") + button + ": not an http or https address, not opened: '" +
                 printable(url) + "'");
        return false;
    }
    return Device::openURL(url);
}

}  // namespace bw
