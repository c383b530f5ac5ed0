/*
 * Each Max entry point ends in missing(), so a call leaves at most one status line, written when
 * the facade's DebugMode is on; callbacks are dropped without running.
 */
#include "ads/InertNetworks.h"

#include "ads/AdsController.h"

namespace bw {

void MaxNetwork::missing() const {
    facade_.PrintStatus("Max SDK is removed from project, Please Add");
}

void MaxNetwork::showBanner(int) {
    missing();
}
void MaxNetwork::hideBanner(int) {
    missing();
}
void MaxNetwork::hideAllBanners() {
    missing();
}
void MaxNetwork::destroyBanner(int) {
    missing();
}
void MaxNetwork::show(ListFormat, int, AdCallback, AdCallback) {
    missing();
}
void MaxNetwork::showAfterCountdown(ListFormat, int, AdCallback, AdCallback) {
    missing();
}

}  // namespace bw
