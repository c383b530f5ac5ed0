#pragma once
// Drives the interface from input events, the same with a window or headless: hover, press
// and click of buttons, slider drags, input-field focus, caret, selection, typing and the
// clipboard, pointer-event receiver entries. Each world has its own (a World service): its
// pointers, focus and clipboard are that game's.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Widgets.h"
#include "platform/input/Input.h"
#include "platform/ui/TextEditor.h"
#include "platform/ui/UiNavigation.h"
#include "platform/ui/UiTree.h"

namespace bw {

class World;

class UiSystem {
  public:
    static UiSystem& of(World& world);
    // For drawing: the world's, or an untouched one (nothing hovered, pressed or focused).
    static const UiSystem& of(const World& world);

    // Delivers the events of this frame (Input::frameEvents) to the interface.
    void processEvents(World& world);

    // For drawing.
    bool hovered(const Object* o) const;  // under the mouse (or a touch) as a widget
    bool pressed(const Object* o) const;  // held down by some pointer
    InputField* focusedField() const { return focus_.get(); }
    // The element the keyboard or gamepad has moved to (drawn with a ring), null when none.
    Object* navigationFocus() const { return nav_.focused(); }
    const TextEditor& editor() const { return editor_; }
    double caretBlinkStart() const { return caretBlinkStart_; }
    float fieldScroll() const { return fieldScroll_; }

    void focus(InputField* field);
    void blur();  // ends editing: onEndEdit runs

    // The window installs the system clipboard; headless runs keep a clipboard of their own.
    void setClipboard(std::function<std::string()> get,
                      std::function<void(const std::string&)> set);

    // Distance the pointer travels before a press becomes a drag, in pixels.
    static constexpr float kDragThreshold = 8;

  private:
    struct Pointer {
        int id = kMousePointer;
        ObjectRef hover;    // the widget under it
        ObjectRef entered;  // the receiver that got PointerEnter
        ObjectRef pressed;  // the widget it went down on
        Vec2 pressAt{0, 0};
        Vec2 lastAt{0, 0};
        bool dragging = false;
        bool selecting = false;  // extending an input field's selection
    };

    Pointer& pointer(int id);
    const UiFrame& frame(World& world);
    Object* handlerAt(const UiFrame& frame, Vec2 at) const;
    bool widgetInteractable(const UiFrame& frame, Object* o) const;
    void onDown(World& world, Pointer& p, const InputEvent& e);
    void onMove(World& world, Pointer& p, const InputEvent& e);
    void onUp(World& world, Pointer& p, const InputEvent& e, bool cancel);
    void updateHover(World& world, Pointer& p, Vec2 at);
    void dragSlider(World& world, Slider& s, Vec2 at);
    void placeCaret(World& world, Vec2 at, bool select);
    void onKey(const InputEvent& e);
    void onText(const std::string& text);
    void commit();
    void keepCaretVisible(World& world);
    void dispatch(Object* o, PointerEventType type);

    void onNavigationKey(World& world, const InputEvent& e);

    std::vector<Pointer> pointers_;
    UiNavigation nav_;
    Ref<InputField> focus_;
    TextEditor editor_;
    double caretBlinkStart_ = 0;
    float fieldScroll_ = 0;
    UiFrame frame_;
    bool frameValid_ = false;
    std::string ownClipboard_;
    std::function<std::string()> getClipboard_;
    std::function<void(const std::string&)> setClipboard_;
};

}  // namespace bw
