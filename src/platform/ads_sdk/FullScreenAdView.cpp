/*
 * Builds the object tree of a full-screen ad on the host's full-screen layer and changes it while
 * the ad runs. The whole view is made in one pass, with its close control switched off; later
 * calls take the returned canvas and find its "Close" and "Status" children by name. Those names
 * therefore tie the builder to the updaters and must be changed together. No state is kept here
 * between calls, and the functions that take a view accept a null one.
 */
#include "platform/ads_sdk/FullScreenAdView.h"

#include <cmath>
#include <cstdio>

#include "platform/ads_sdk/AdsHost.h"
#include "platform/ads_sdk/AdsUi.h"
#include "platform/ads_sdk/FullScreenAd.h"

namespace bw::ads_internal {

namespace {

const Color kWhite{1, 1, 1, 1};

// Returns what stands between "://" and the next slash. Without a scheme the text is read from its
// first character, so "host/a.png" gives "host"; without a slash the rest of the text is returned.
std::string hostOf(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = url.find('/', start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

Object* buildFullScreenView(const FullScreenAd& ad, std::function<void()> onClose) {
    AdsHost* h = host();
    if (!h) return nullptr;
    const AdCreative& c = ad.creative();
    bool rewarded =
        ad.format() == AdFormat::Rewarded || ad.format() == AdFormat::RewardedInterstitial;
    Object* canvas = h->layer(Layer::FullScreen);
    // The background takes every click: nothing of the game below can be pressed.
    addImage(uiObject(canvas, "Background", stretch()), darker(c.color, 0.55f));
    Object* card =
        uiObject(canvas, "Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {880, 460}});
    addImage(card, c.color, 20);
    addText(uiObject(card, "Title", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-80, 90}}), c.title, 56,
            kWhite, true);
    addText(uiObject(card, "Body", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -10}, {-120, 150}}),
            c.body, 26, Color{1, 1, 1, 0.92f});
    // The image itself is not drawn: a darker panel names the host it belongs to. An ad without an
    // image address gets no panel.
    if (!c.imageUrl.empty()) {
        Object* picture =
            uiObject(card, "Picture", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 24}, {360, 70}});
        addImage(picture, darker(c.color, 0.75f), 8);
        addText(uiObject(picture, "Caption", stretch(6)), "image from " + hostOf(c.imageUrl), 16,
                Color{1, 1, 1, 0.8f});
    }
    Object* badge = uiObject(canvas, "Badge", {{0, 1}, {0, 1}, {0, 1}, {24, -24}, {120, 34}});
    addImage(badge, Color{1, 0.82f, 0.25f, 1}, 6);
    addText(uiObject(badge, "Label", stretch()), c.testAd ? "Test Ad" : "Ad", 18,
            Color{0.1f, 0.1f, 0.1f, 1}, true);
    Object* status =
        uiObject(canvas, "Status", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {600, 44}});
    // Rounded up, so 4.2 seconds reads "5 s" and a wait above zero does not start at 0. Other
    // formats get an empty text, but the object is still made so that setFullScreenStatus can find
    // it.
    addText(
        status,
        rewarded ? "Reward in " + std::to_string(int(std::ceil(ad.rewardSeconds()))) + " s" : "",
        24, kWhite, true);
    Object* close = uiObject(canvas, "Close", {{1, 1}, {1, 1}, {1, 1}, {-24, -24}, {120, 56}});
    addButton(close, rewarded ? "Skip" : "Close", Color{0, 0, 0, 0.55f}, std::move(onClose));
    // Hidden only after the button is built; setFullScreenCloseShown switches it on later.
    close->setActive(false);
    return canvas;
}

void setFullScreenCloseShown(Object* view, bool shown) {
    if (!view) return;
    if (Object* close = view->findChild("Close")) close->setActive(shown);
}

// The text is also a signal: one that starts with "Reward earned" turns the "Skip" label into
// "Close". Rewording that message at the caller needs the same change here. Nothing turns the
// label back.
void setFullScreenStatus(Object* view, const std::string& text) {
    if (!view) return;
    Object* status = view->findChild("Status");
    if (auto* t = status ? status->getComponent<Text>() : nullptr) t->text = text;
    // Once the reward is earned the close control says what it does.
    if (text.starts_with("Reward earned")) {
        if (Object* close = view->findChild("Close")) {
            if (Object* label = close->findChild("Label")) {
                if (auto* t = label->getComponent<Text>()) t->text = "Close";
            }
        }
    }
}

// Null when the view, its "Close" child or the button on it is missing, so the result must be
// checked before use.
Button* fullScreenCloseButton(Object* view) {
    Object* close = view ? view->findChild("Close") : nullptr;
    return close ? close->getComponent<Button>() : nullptr;
}

// %g drops trailing zeros, so 0.50 prints as "0.5", but it keeps six significant digits: 1234567
// prints as "1.23457e+06".
std::string rewardText(const Reward& r) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%g", r.amount);
    return std::string(amount) + " " + r.type;
}

}  // namespace bw::ads_internal
