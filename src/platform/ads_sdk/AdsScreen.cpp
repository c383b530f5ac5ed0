/*
 * Reads the window's current size afresh on each call.
 */
#include "platform/ads_sdk/AdsScreen.h"

#include "platform/input/Input.h"

namespace bw {

AdsScreenSize adsScreenSize() {
    return {Screen::width(), Screen::height()};
}

}  // namespace bw
