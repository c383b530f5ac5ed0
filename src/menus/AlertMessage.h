#pragma once
// A general-purpose alert dialog: an optional title, a rich-text message, and an OK button, a
// Yes/No pair, or no button at all (closed by a tap on the panel or hidden by itself after a
// set time). The box takes a share of the canvas width and grows in height to fit the
// wrapped message. One instance, reached through `Instance`; a second one removes itself.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class AlertMessage : public Component {
  public:
    static inline std::shared_ptr<AlertMessage> Instance;

    ObjectRef alertPanel;
    Ref<Text> titleText;  // its parent object is the title box
    Ref<Text> messageText;
    Ref<RectTransform> dialogueBoxRect;
    Ref<RectTransform> canvasRect;
    int paddingPercentageHorizontal = 20;
    Ref<Button> yesButton;
    Ref<Button> noButton;
    Ref<Button> okayButton;
    std::function<void()> Yes;
    std::function<void()> No;

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void ShowAlert_Ok(const std::string& title, const std::string& message);
    void ShowAlert_YesNo(const std::string& title, const std::string& message,
                         std::function<void()> yes, std::function<void()> no);
    void ShowAlert_AutoHide(const std::string& title, const std::string& message,
                            float maxDisplayTime);
    void HideAlert();
    void OnClick_YesButton();
    void OnClick_NoButton();

    bool showAlertCalled() const { return showAlertCalled_; }
    float canvasWidth() const;  // in canvas units

    static void reflect(ClassBuilder<AlertMessage>& c);

  private:
    void registerTapToClose();
    void unregisterTapToClose();
    void common(bool buttonsShown, bool tapCloses, const std::string& title,
                const std::string& message, bool yes, bool no, bool ok);
    void showPanel();
    Routine AutoHide(float seconds);

    bool showAlertCalled_ = false;
    bool duplicate_ = false;
    RoutineHandle autoHide_;
};

}  // namespace bw
