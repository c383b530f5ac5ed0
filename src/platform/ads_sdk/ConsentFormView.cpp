/*
 * Builds the consent dialog on the consent layer and hands each button its callback; storing the
 * answer and removing the form are left to those callbacks.
 */
#include "platform/ads_sdk/ConsentFormView.h"

#include "platform/ads_sdk/AdsHost.h"
#include "platform/ads_sdk/AdsUi.h"

namespace bw::ads_internal {

Object* buildConsentForm(std::function<void()> onConsent, std::function<void()> onDecline) {
    AdsHost* h = host();
    if (!h) return nullptr;
    Object* canvas = h->layer(Layer::Consent);
    // The dim layer takes every click, so the game behind waits for the answer.
    addImage(uiObject(canvas, "Dim", stretch()), Color{0, 0, 0, 0.6f});
    Object* dialog =
        uiObject(canvas, "Dialog", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {720, 380}});
    addImage(dialog, Color{0.97f, 0.97f, 0.98f, 1}, 16);
    // Stretched along the top edge, so its width is relative to the dialog: 720 - 48 leaves 672,
    // with 24 free on each side.
    addText(uiObject(dialog, "Title", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-48, 48}}),
            "Busway asks for your consent", 30, Color{0.1f, 0.1f, 0.15f, 1}, true);
    addText(uiObject(dialog, "Body", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 20}, {-64, 160}}),
            "Busway is free because it shows ads. With your consent, we and our ad partners "
            "use data from this device to choose ads that suit you. Without it you still see "
            "ads, only less personal ones. You can change your mind in the settings.",
            20, Color{0.2f, 0.2f, 0.25f, 1}, false, TextAlign::UpperLeft);
    // Both buttons hang from the bottom centre. Pivot 0 starts this one 16 to the right of the
    // middle and pivot 1 ends the other 16 to the left, a gap of 32.
    addButton(uiObject(dialog, "Consent", {{0.5f, 0}, {0.5f, 0}, {0, 0}, {16, 28}, {300, 60}}),
              "Consent", Color{0.1f, 0.45f, 0.85f, 1}, std::move(onConsent));
    addButton(
        uiObject(dialog, "DoNotConsent", {{0.5f, 0}, {0.5f, 0}, {1, 0}, {-16, 28}, {300, 60}}),
        "Do not consent", Color{0.45f, 0.47f, 0.52f, 1}, std::move(onDecline));
    return canvas;
}

}  // namespace bw::ads_internal
