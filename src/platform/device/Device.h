#pragma once
// What the game asks of the device: network reachability, memory, opening addresses, quitting
// and the app going to the background and back.
#include <functional>
#include <string>
#include <vector>

namespace bw {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};
enum class NetworkMode { Auto, On, Off };

namespace Device {

NetworkReachability networkReachability();
void setNetworkMode(NetworkMode mode);  // settings and the script command `network on|off`
NetworkMode networkMode();
// Listeners told when the network mode changes (the backend's HTTP client follows it).
void onNetworkModeChanged(std::function<void(bool reachable)> listener);

int systemMemoryMB();                    // total memory, or the override from the settings
void setSystemMemoryOverrideMB(int mb);  // 0: no override

// Opens a web or store address with the desktop's opener. Only http(s) and market: addresses
// are opened; the address is passed as one argument, never through a shell.
bool openURL(const std::string& url);
std::vector<std::string> openedURLs();  // every address asked for in this run
void setOpenURLsForReal(bool on);       // off in headless runs and tests: only recorded

void quit();  // asks the program to stop at the end of this frame
bool quitRequested();
void clearQuitRequest();

// App focus, the one list of it (the store's flush, the ads SDK's app state listen here):
// false when the app goes to the background (the window is minimised or hidden; losing the
// keyboard focus alone is not the background), true when it returns. Listeners run on the main
// thread, in the order they were added, once per change; addAppFocusListener returns an id for
// removeAppFocusListener.
int addAppFocusListener(std::function<void(bool focused)> listener);
void removeAppFocusListener(int id);
void notifyAppFocus(
    bool focused);       // by the front end or a script; repeating the state does nothing
bool appInForeground();  // true until the app first goes to the background

}  // namespace Device
}  // namespace bw
