/*
 * Answers the game's questions about the device from one shared state record and, where no
 * override is set, from the operating system. A forced network mode or memory figure wins over the
 * real reading. Network and focus changes are pushed to registered listeners from inside the call
 * that reports the change. Opening an address and quitting leave a record or a flag that other
 * code reads back.
 */
#include "platform/device/Device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>

#include <map>

#include "platform/core/Log.h"

extern char** environ;

namespace bw::Device {

namespace {

struct DeviceState {
    NetworkMode mode = NetworkMode::Auto;
    std::vector<std::function<void(bool)>> networkListeners;
    int memoryOverride = 0;
    std::vector<std::string> opened;
    bool openForReal = false;
    bool quit = false;
    std::map<int, std::function<void(bool)>> focusListeners;
    bool foreground = true;
    int nextListener = 1;
};

// Built on the first call, so it can be used while other static objects are still being
// constructed.
DeviceState& state() {
    static DeviceState s;
    return s;
}

// True when some interface is up, is not loopback and has an address of whatever family; this does
// not prove that the internet can be reached. A failed query counts as no network.
bool hasNonLoopbackInterface() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
        found = true;
        break;
    }
    freeifaddrs(list);
    return found;
}

}  // namespace

NetworkReachability networkReachability() {
    switch (state().mode) {
        case NetworkMode::On:
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        case NetworkMode::Off:
            return NetworkReachability::NotReachable;
        case NetworkMode::Auto:
            break;
    }
    return hasNonLoopbackInterface() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                     : NetworkReachability::NotReachable;
}

void setNetworkMode(NetworkMode mode) {
    state().mode = mode;
    bool reachable = mode != NetworkMode::Off;
    for (auto& l : state().networkListeners)
        l(reachable);
}

NetworkMode networkMode() {
    return state().mode;
}

void onNetworkModeChanged(std::function<void(bool)> listener) {
    state().networkListeners.push_back(std::move(listener));
}

int systemMemoryMB() {
    if (state().memoryOverride > 0) return state().memoryOverride;
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    // The kernel counts memory in units of mem_unit bytes. For example, 2097152 units of 4096
    // bytes give 8192 MB. The cast comes first so that the product is computed in 64 bits.
    return int((unsigned long long)info.totalram * info.mem_unit / (1024 * 1024));
}

void setSystemMemoryOverrideMB(int mb) {
    state().memoryOverride = mb > 0 ? mb : 0;
}

bool openURL(const std::string& url) {
    bool allowed =
        url.starts_with("https://") || url.starts_with("http://") || url.starts_with("market://");
    if (!allowed) {
        logWarning("open URL refused (only http, https and market addresses): " + url);
        return false;
    }
    // Recorded before any launch, so recording-only runs list the address too, while refused ones
    // never get here.
    state().opened.push_back(url);
    logInfo("open URL: " + url);
    if (!state().openForReal) return true;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        logWarning("open URL: xdg-open is not available");
        return false;
    }
    return true;  // xdg-open is reaped by SIGCHLD default handling; its outcome is the desktop's
}

std::vector<std::string> openedURLs() {
    return state().opened;
}
void setOpenURLsForReal(bool on) {
    state().openForReal = on;
}

void quit() {
    state().quit = true;
}
bool quitRequested() {
    return state().quit;
}
void clearQuitRequest() {
    state().quit = false;
}

int addAppFocusListener(std::function<void(bool)> listener) {
    int id = state().nextListener++;
    state().focusListeners[id] = std::move(listener);
    return id;
}

void removeAppFocusListener(int id) {
    state().focusListeners.erase(id);
}

void notifyAppFocus(bool focused) {
    if (state().foreground == focused) return;
    state().foreground = focused;
    // Iterating over a copy lets a listener add or remove listeners during the round; one removed
    // midway is still called this time. The new state is stored first, so appInForeground()
    // already agrees with the argument.
    auto copy = state().focusListeners;
    for (auto& [id, l] : copy)
        l(focused);
}

bool appInForeground() {
    return state().foreground;
}

}  // namespace bw::Device
