/*
 * Runs one shared dialog panel that each kind of alert reuses. A ShowAlert call goes through
 * common(), which sets texts, buttons and tap handling, and then showPanel() activates the panel
 * and sizes the box; the texts must be set first because the height is measured from the message.
 * Auto-hiding alerts do the showing inside a routine that counts down frame by frame. That routine
 * and the button alerts share showAlertCalled_: an alert with buttons sets it, which ends a
 * running countdown without closing the panel.
 */
#include "menus/AlertMessage.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiLayout.h"

namespace bw {

namespace {

void show(Object* o, bool on) {
    if (o) o->setActive(on);
}

void showButton(const Ref<Button>& b, bool on) {
    if (Button* button = b.get()) show(button->gameObject(), on);
}

}  // namespace

void AlertMessage::awake() {
    // A destroyed Instance does not count as an existing dialog, so the new one takes its place.
    // For a real duplicate the flag makes start, onEnable and onDisable do nothing.
    if (Instance && Instance.get() != this && !Instance->destroyed()) {
        duplicate_ = true;
        gameObject()->world().destroy(gameObject());
        return;
    }
    Instance = self<AlertMessage>();
}

void AlertMessage::start() {
    if (duplicate_) return;
    if (Button* b = yesButton.get()) b->onClick.addListener([this] { OnClick_YesButton(); });
    if (Button* b = noButton.get()) b->onClick.addListener([this] { OnClick_NoButton(); });
    if (Button* b = okayButton.get()) b->onClick.addListener([this] { HideAlert(); });
}

void AlertMessage::onEnable() {
    if (!duplicate_) registerTapToClose();
}

void AlertMessage::onDisable() {
    if (!duplicate_) unregisterTapToClose();
}

// The comparison matters for a duplicate: its destruction must leave the surviving dialog
// registered.
void AlertMessage::onDestroy() {
    // A dialog of a scene that is gone must not be shown by a later caller.
    if (Instance.get() == this) Instance.reset();
}

void AlertMessage::registerTapToClose() {
    Object* panel = alertPanel.get();
    if (!panel) return;
    auto* receiver = panel->getComponent<PointerEventReceiver>();
    if (!receiver) receiver = panel->addComponent<PointerEventReceiver>();
    receiver->addEntry(PointerEventType::PointerClick, [this] { HideAlert(); });
}

void AlertMessage::unregisterTapToClose() {
    Object* panel = alertPanel.get();
    if (!panel) return;
    if (auto* receiver = panel->getComponent<PointerEventReceiver>()) {
        // Emptying the triggers removes the tap handler at once, whenever the destroy of the
        // receiver takes effect.
        receiver->triggers.clear();
        panel->world().destroy(receiver);
    }
}

void AlertMessage::common(bool buttonsShown, bool tapCloses, const std::string& title,
                          const std::string& message, bool yes, bool no, bool ok) {
    // True for alerts with buttons, which makes a waiting AutoHide stop and leave the panel to the
    // new alert.
    showAlertCalled_ = buttonsShown;
    if (tapCloses) {
        registerTapToClose();
    } else {
        unregisterTapToClose();
    }
    if (Text* t = titleText.get()) t->setText(title);
    if (Text* m = messageText.get()) m->setText(message);
    showButton(yesButton, yes);
    showButton(noButton, no);
    showButton(okayButton, ok);
    // An empty title hides the whole title box, not just the text in it.
    if (Text* t = titleText.get()) show(t->gameObject()->parent(), !title.empty());
}

void AlertMessage::ShowAlert_Ok(const std::string& title, const std::string& message) {
    common(true, false, title, message, false, false, true);
    showPanel();
}

void AlertMessage::ShowAlert_YesNo(const std::string& title, const std::string& message,
                                   std::function<void()> yes, std::function<void()> no) {
    common(true, false, title, message, true, true, false);
    // Either function may be empty; the click handlers test before calling and then just close the
    // panel.
    Yes = std::move(yes);
    No = std::move(no);
    showPanel();
}

void AlertMessage::ShowAlert_AutoHide(const std::string& title, const std::string& message,
                                      float maxDisplayTime) {
    common(false, true, title, message, false, false, false);
    // An older countdown would otherwise keep running and close the new message too early: a 5
    // second message shown 2 seconds into a 3 second one would vanish after 1 second.
    if (autoHide_) stopRoutine(autoHide_);
    autoHide_ = startRoutine(AutoHide(maxDisplayTime));
}

Routine AlertMessage::AutoHide(float seconds) {
    showPanel();
    float elapsed = 0;
    // The flag is read once per frame. With seconds at 0 the body never runs and the panel is
    // hidden straight away.
    while (!(elapsed >= seconds || showAlertCalled_)) {
        elapsed += Time::deltaTime();
        co_await NextFrame();
    }
    if (!showAlertCalled_) HideAlert();
}

// Walks up from the canvas rect, or from this object if none is set, to the nearest Canvas. A 1920
// pixel screen at scale factor 2 gives 960 units; with no Canvas found the plain pixel width is
// returned.
float AlertMessage::canvasWidth() const {
    Object* o = canvasRect ? canvasRect->gameObject() : gameObject();
    for (; o; o = o->parent()) {
        if (auto* canvas = o->getComponent<Canvas>()) {
            Vec2 screen(float(Screen::width()), float(Screen::height()));
            return screen.x / canvasScaleFactor(*canvas, screen);
        }
    }
    return float(Screen::width());
}

void AlertMessage::showPanel() {
    show(alertPanel.get(), true);
    Text* message = messageText.get();
    RectTransform* box = dialogueBoxRect.get();
    if (!message || !box) return;
    message->wordWrap = true;
    // With the default padding of 20, a canvas 1000 units wide gives a box of 800.
    float width = canvasWidth() * (1.0f - float(paddingPercentageHorizontal) / 100.0f);
    // The message sits in the box with insets (a negative size against a stretched rect).
    Vec2 inset(0, 0);
    if (auto* rt = message->getComponent<RectTransform>();
        rt && rt->gameObject() != box->gameObject())
        inset = rt->sizeDelta;
    box->sizeDelta = Vec2(width, message->preferredHeight(width) - inset.y);
    // The inset is negative, so adding it narrows the wrap width and subtracting it enlarges the
    // box. For a width of 800 and an inset of (-40, -60) the text wraps at 760, and a text height
    // of 100 gives a box height of 160.
    box->sizeDelta = Vec2(width, message->preferredHeight(width + inset.x) - inset.y);
}

void AlertMessage::HideAlert() {
    showAlertCalled_ = false;
    show(alertPanel.get(), false);
}

void AlertMessage::OnClick_YesButton() {
    // The answer runs before the panel closes, so the HideAlert below also applies to whatever the
    // callback left on this panel.
    if (Yes) Yes();
    HideAlert();
}

void AlertMessage::OnClick_NoButton() {
    if (No) No();
    HideAlert();
}

void AlertMessage::reflect(ClassBuilder<AlertMessage>& c) {
    c.field("alertPanel", &AlertMessage::alertPanel)
        .field("titleText", &AlertMessage::titleText)
        .field("messageText", &AlertMessage::messageText)
        .field("dialogueBoxRect", &AlertMessage::dialogueBoxRect)
        .field("canvasRect", &AlertMessage::canvasRect)
        .field("paddingPercentageHorizontal", &AlertMessage::paddingPercentageHorizontal)
        .field("yesButton", &AlertMessage::yesButton)
        .field("noButton", &AlertMessage::noButton)
        .field("okayButton", &AlertMessage::okayButton)
        .op("HideAlert", &AlertMessage::HideAlert)
        .op("OnClick_YesButton", &AlertMessage::OnClick_YesButton)
        .op("OnClick_NoButton", &AlertMessage::OnClick_NoButton)
        .op("ShowAlert_Ok", ArgKind::String, [](AlertMessage& a, const OpArg& arg) {
            // From a script or a binding: "title|message".
            auto s = std::get_if<std::string>(&arg);
            std::string text = s ? *s : "";
            // The split is at the first bar: "Quit|a|b" gives the title "Quit" and the message
            // "a|b". Text without a bar is all message, and its empty title hides the title box.
            size_t bar = text.find('|');
            a.ShowAlert_Ok(bar == std::string::npos ? "" : text.substr(0, bar),
                           bar == std::string::npos ? text : text.substr(bar + 1));
        });
}

}  // namespace bw
