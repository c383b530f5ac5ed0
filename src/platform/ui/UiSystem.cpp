/*
 * Turns input events into widget behaviour: hover, presses, drags, clicks, slider values, text
 * editing and navigation by keys or stick. processEvents handles the events in order, sending
 * pointer events to onDown, onMove and onUp, and keys to the focused field or, without one, to
 * navigation. Hit tests read a cached UiFrame that frame() rebuilds on demand; steps that change
 * the interface clear frameValid_ so that later ones see the new layout. Typing changes editor_
 * first, and commit() then copies the result into the focused field.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/InputFieldView.h"

namespace bw {

namespace {

// Tests only that a component exists, not that it is enabled, so a disabled button still ends the
// search in handlerAt and the press does not pass to a widget behind it.
bool hasWidget(const Object& o) {
    return o.getComponent<Button>() || o.getComponent<Slider>() || o.getComponent<InputField>() ||
           o.getComponent<PointerEventReceiver>();
}

// Accepts null and gives null for a disabled or inactive receiver, so dispatch() can be called
// without checking first.
PointerEventReceiver* receiverOf(Object* o) {
    auto* r = o ? o->getComponent<PointerEventReceiver>() : nullptr;
    return r && r->isActiveAndEnabled() ? r : nullptr;
}

bool receiverHandles(const PointerEventReceiver& r, std::initializer_list<PointerEventType> types) {
    return std::any_of(r.triggers.begin(), r.triggers.end(), [&](const auto& e) {
        return std::find(types.begin(), types.end(), e.eventId) != types.end();
    });
}

}  // namespace

UiSystem& UiSystem::of(World& world) {
    return world.service<UiSystem>();
}

const UiSystem& UiSystem::of(const World& world) {
    // A const world is only searched for the service, so a shared default instance answers queries
    // when there is none.
    static const UiSystem untouched;  // a world whose interface nothing has reached yet
    const UiSystem* system = world.findService<UiSystem>();
    return system ? *system : untouched;
}

// Each function is optional on its own: where one is empty, copy or paste uses ownClipboard_
// instead.
void UiSystem::setClipboard(std::function<std::string()> get,
                            std::function<void(const std::string&)> set) {
    getClipboard_ = std::move(get);
    setClipboard_ = std::move(set);
}

// Finds the state kept for a pointer id, adding it on first use. The reference is meant for the
// current event only, since processEvents later erases idle entries.
UiSystem::Pointer& UiSystem::pointer(int id) {
    for (auto& p : pointers_) {
        if (p.id == id) return p;
    }
    pointers_.push_back(Pointer{id});
    return pointers_.back();
}

// The result refers to the member frame_, so a rebuild also changes what earlier callers hold.
// Node indices found before a rebuild must be looked up again.
const UiFrame& UiSystem::frame(World& world) {
    if (!frameValid_) {
        frame_ = buildUiFrame(world, Vec2(Screen::width(), Screen::height()));
        frameValid_ = true;
    }
    return frame_;
}

// The widget that handles the pointer at a point: the nearest one at or above the topmost
// element that takes raycasts.
Object* UiSystem::handlerAt(const UiFrame& f, Vec2 at) const {
    for (int i = f.hitTest(at); i >= 0; i = f.nodes[size_t(i)].parent) {
        Object* o = f.nodes[size_t(i)].object;
        if (hasWidget(*o)) return o;
    }
    return nullptr;
}

// An object that has no node in the frame counts as not interactable.
bool UiSystem::widgetInteractable(const UiFrame& f, Object* o) const {
    int n = f.find(o);
    return n >= 0 && f.nodes[size_t(n)].interactable;
}

// Navigation focus counts as hover, so a widget reached by keys looks the same as one under the
// pointer.
bool UiSystem::hovered(const Object* o) const {
    if (o && nav_.showsFocus(o)) return true;
    return o && std::any_of(pointers_.begin(), pointers_.end(),
                            [o](const Pointer& p) { return p.hover.get() == o; });
}

bool UiSystem::pressed(const Object* o) const {
    return o && std::any_of(pointers_.begin(), pointers_.end(),
                            [o](const Pointer& p) { return p.pressed.get() == o; });
}

// A true result from the receiver marks the cached frame stale, so the next frame() call lays the
// interface out again.
void UiSystem::dispatch(Object* o, PointerEventType type) {
    if (auto* r = receiverOf(o)) {
        if (r->dispatch(type)) frameValid_ = false;
    }
}

// Focusing the current field again changes nothing, which keeps its caret and scroll. A null or
// non-interactable field still ends the previous focus.
void UiSystem::focus(InputField* field) {
    if (focus_.get() == field) return;
    if (focus_) blur();
    if (!field || !field->interactable) return;
    focus_ = Ref<InputField>(field);
    editor_.reset(field->text);
    caretBlinkStart_ = Time::unscaledTime();
    fieldScroll_ = 0;
}

void UiSystem::blur() {
    InputField* f = focus_.get();
    // Focus is cleared before submit() is called, so during the submit no field is focused. A
    // field that is no longer active loses focus without submitting.
    focus_.reset();
    fieldScroll_ = 0;
    for (auto& p : pointers_)
        p.selecting = false;
    if (f && f->isActiveAndEnabled()) {
        f->submit();
        frameValid_ = false;
    }
}

void UiSystem::processEvents(World& world) {
    frameValid_ = false;
    InputField* f = focus_.get();
    // A field that was switched off since the last call must not receive this batch of keys or
    // text.
    if (f && (!f->isActiveAndEnabled() || !f->interactable)) {
        blur();
        f = nullptr;
    }
    if (f && f->text != editor_.text()) editor_.reset(f->text);  // changed by game code
    for (const InputEvent& e : Input::frameEvents()) {
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                if (e.button == 0) onDown(world, pointer(e.pointer), e);
                break;
            case InputEvent::Type::PointerMove:
                if (e.pointer == kMousePointer) nav_.onPointerMoved();
                onMove(world, pointer(e.pointer), e);
                break;
            case InputEvent::Type::PointerUp:
                if (e.button == 0) onUp(world, pointer(e.pointer), e, false);
                break;
            case InputEvent::Type::PointerCancel:
                onUp(world, pointer(e.pointer), e, true);
                break;
            case InputEvent::Type::KeyDown:
                // Focus is tested for each key because an earlier event in the batch can change
                // it: after Tab ends editing, the next key already navigates.
                if (focus_)
                    onKey(e);
                else
                    onNavigationKey(world, e);
                break;
            case InputEvent::Type::Text:
                onText(e.text);
                break;
            default:
                break;
        }
    }
    // Touch entries go once nothing is pressed, entered or hovered, which is the state onUp leaves
    // them in. The mouse entry stays because its hover lasts between presses.
    std::erase_if(pointers_, [](const Pointer& p) {
        return p.id != kMousePointer && !p.pressed && !p.entered && !p.hover;
    });
    if (!focus_) {
        Vec2 stick(Input::gamepadAxis(GamepadAxis::LeftX), Input::gamepadAxis(GamepadAxis::LeftY));
        // The frame is passed as a function, so it is built only if navigation asks for it.
        nav_.onStick([&]() -> const UiFrame& { return frame(world); }, stick, Time::unscaledTime());
    }
    // Runs once after all events, when text and caret have their final values for this call.
    if (focus_) keepCaretVisible(world);
}

// Held keys repeat only for Tab and the arrows, so holding Return confirms once. Confirming on a
// focused input field starts editing it instead of going to navigation.
void UiSystem::onNavigationKey(World& world, const InputEvent& e) {
    if (e.repeat && e.key != KeyCode::Tab && e.key != KeyCode::UpArrow &&
        e.key != KeyCode::DownArrow && e.key != KeyCode::LeftArrow && e.key != KeyCode::RightArrow)
        return;
    bool confirm = e.key == KeyCode::Return || e.key == KeyCode::KeypadEnter ||
                   e.key == KeyCode::JoystickButton0;
    if (confirm) {
        Object* o = nav_.focused();
        if (auto* field = o ? o->getComponent<InputField>() : nullptr) {
            focus(field);
            return;
        }
    }
    if (nav_.onKey(frame(world), e)) frameValid_ = false;
}

// Tracks two targets: hover is the nearest widget of any kind, entered the nearest active
// receiver. They differ when a button without a receiver sits inside a panel that has one.
void UiSystem::updateHover(World& world, Pointer& p, Vec2 at) {
    const UiFrame& f = frame(world);
    Object* h = handlerAt(f, at);
    p.hover = ObjectRef(h);
    // Enter and exit go to the receiver under the pointer, whatever widget handles presses.
    Object* receiver = nullptr;
    for (int i = f.hitTest(at); i >= 0 && !receiver; i = f.nodes[size_t(i)].parent) {
        if (receiverOf(f.nodes[size_t(i)].object)) receiver = f.nodes[size_t(i)].object;
    }
    Object* old = p.entered.get();
    // Moving within the same receiver sends nothing. On a change, entered is updated first, then
    // the old receiver gets its exit before the new one gets its enter.
    if (old == receiver) return;
    p.entered = ObjectRef(receiver);
    dispatch(old, PointerEventType::PointerExit);
    dispatch(receiver, PointerEventType::PointerEnter);
}

void UiSystem::onDown(World& world, Pointer& p, const InputEvent& e) {
    // A touch may arrive with no move before it, so its hover is worked out here.
    if (p.id != kMousePointer || !p.hover) updateHover(world, p, e.position);
    const UiFrame& f = frame(world);
    Object* h = handlerAt(f, e.position);
    bool inert = h && !widgetInteractable(f, h);
    // A non-interactable widget swallows the press: nothing is pressed and no ancestor gets it,
    // though a focused field still loses focus below.
    if (inert) h = nullptr;
    auto* field = h ? h->getComponent<InputField>() : nullptr;
    if (focus_ && focus_.get() != field) blur();
    p.pressed = ObjectRef(h);
    p.pressAt = p.lastAt = e.position;
    p.dragging = false;
    if (!h) return;
    if (auto* s = h->getComponent<Slider>(); s && s->interactable && s->isActiveAndEnabled()) {
        // The slider jumps to the pressed point at once, without waiting for a drag.
        dragSlider(world, *s, e.position);
    }
    if (field && field->interactable && field->isActiveAndEnabled()) {
        // Focus has to come first, as placeCaret works on the focused field. With shift held the
        // caret extends the selection.
        focus(field);
        placeCaret(world, e.position, e.shift);
        p.selecting = true;
    }
    dispatch(h, PointerEventType::PointerDown);
}

void UiSystem::onMove(World& world, Pointer& p, const InputEvent& e) {
    if (p.id == kMousePointer || p.pressed) updateHover(world, p, e.position);
    Object* h = p.pressed.get();
    // Move events that repeat the last position update hover but do not count as dragging.
    bool moved = e.position != p.lastAt;
    p.lastAt = e.position;
    if (!h || !moved) return;
    if (auto* s = h->getComponent<Slider>(); s && s->interactable && s->isActiveAndEnabled()) {
        dragSlider(world, *s, e.position);
    }
    if (p.selecting && focus_ && focus_->gameObject() == h) placeCaret(world, e.position, true);
    auto* r = receiverOf(h);
    // Distance is measured from the press point, and dragging then stays set until release, even
    // if the pointer returns. The event that crosses the threshold sends BeginDrag and then Drag.
    if (!p.dragging && glm::length(e.position - p.pressAt) >= kDragThreshold) {
        p.dragging = true;
        if (r) dispatch(h, PointerEventType::BeginDrag);
    }
    if (p.dragging && r) dispatch(h, PointerEventType::Drag);
}

// Ends a press. A cancelled pointer still sends PointerUp and any EndDrag, but can't click.
void UiSystem::onUp(World& world, Pointer& p, const InputEvent& e, bool cancel) {
    Object* h = p.pressed.get();
    p.pressed.reset();
    p.selecting = false;
    bool dragged = p.dragging;
    p.dragging = false;
    if (h) {
        dispatch(h, PointerEventType::PointerUp);
        auto* r = receiverOf(h);
        bool dragReceiver =
            r && receiverHandles(*r, {PointerEventType::BeginDrag, PointerEventType::Drag,
                                      PointerEventType::EndDrag});
        if (dragged && r) dispatch(h, PointerEventType::EndDrag);
        // Fetched after the events above, so the click test uses the layout their handlers left
        // behind.
        const UiFrame& f = frame(world);
        bool over = !cancel && handlerAt(f, e.position) == h && widgetInteractable(f, h);
        bool slid = dragged && h->getComponent<Slider>();
        // A click needs release over the same widget. A drag suppresses it on a slider or on a
        // receiver with drag triggers; a plain button dragged a little and released on itself
        // still clicks.
        if (over && !slid && !(dragged && dragReceiver)) {
            if (auto* b = h->getComponent<Button>()) {
                if (b->press()) frameValid_ = false;
            }
            dispatch(h, PointerEventType::PointerClick);
        }
    }
    if (p.id != kMousePointer) {
        // A lifted finger leaves whatever it was over.
        dispatch(p.entered.get(), PointerEventType::PointerExit);
        p.entered.reset();
        p.hover.reset();
    } else {
        updateHover(world, p, e.position);
    }
}

// Maps a point to a value along the slider's axis. With a track from 100 to 300 and values 0 to
// 10, a point at 150 gives t = 0.25 and value 2.5, or 7.5 when the direction is reversed.
void UiSystem::dragSlider(World& world, Slider& s, Vec2 at) {
    const UiFrame& f = frame(world);
    int n = f.find(s.gameObject());
    if (n < 0) return;
    // The handle travels inside the fill's parent when there is one (the "fill area").
    int area = n;
    if (Object* fill = s.fillRect.get(); fill && fill->parent())
        area = std::max(n, f.find(fill->parent()));
    else if (Object* handle = s.handleRect.get(); handle && handle->parent()) {
        area = std::max(n, f.find(handle->parent()));
    }
    const UiNode& node = f.nodes[size_t(area)];
    // Undoes the node's transform, so the comparison with its rect also holds for scaled or
    // rotated interfaces.
    Vec2 local = node.toScreen.isIdentity() ? at : node.toScreen.inverse().apply(at);
    bool vertical =
        s.direction == SliderDirection::BottomToTop || s.direction == SliderDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    float len = node.rect.size[axis];
    if (len <= 0) return;
    float t = std::clamp((local[axis] - node.rect.min[axis]) / len, 0.0f, 1.0f);
    if (s.direction == SliderDirection::RightToLeft || s.direction == SliderDirection::TopToBottom)
        t = 1 - t;
    float before = s.value();
    s.setValue(s.minValue + t * (s.maxValue - s.minValue));
    // The value is read back because setValue may store something other than what it was given; an
    // unchanged value keeps the frame.
    if (s.value() != before) frameValid_ = false;
}

// Converts a screen point to a position in the displayed text, then to a byte in the edited text,
// as the two can differ. Adding fieldScroll_ makes up for scrolled text: 10 into the box with a
// scroll of 30 is 40 into the line.
void UiSystem::placeCaret(World& world, Vec2 at, bool select) {
    InputField* field = focus_.get();
    if (!field) return;
    const UiFrame& f = frame(world);
    int n = f.find(field->gameObject());
    if (n < 0) return;
    FieldView v = makeFieldView(f, n, *field, editor_.text());
    const UiNode& node = f.nodes[size_t(v.node)];
    Vec2 local = node.toScreen.isIdentity() ? at : node.toScreen.inverse().apply(at);
    // Layout coordinates run down from the rect's top-left corner.
    float x = local.x - v.rect.min.x + fieldScroll_;
    float y = v.rect.max().y - local.y;
    size_t shown = byteAtPoint(v.layout, x, y);
    editor_.setCaret(sourceByte(*field, editor_.text(), shown), select);
    caretBlinkStart_ = Time::unscaledTime();
}

// Needs a focused field; the caller checks this.
void UiSystem::keepCaretVisible(World& world) {
    InputField* field = focus_.get();
    const UiFrame& f = frame(world);
    int n = f.find(field->gameObject());
    if (n < 0) return;
    FieldView v = makeFieldView(f, n, *field, editor_.text());
    CaretPlace c = caretPlace(v.layout, shownByte(*field, editor_.text(), editor_.caret()), v.box,
                              gameFontMetrics(), v.style);
    float width = v.box.width;
    // Text that fits is not scrolled. Otherwise the scroll moves only as far as needed: in a box
    // 100 wide, a caret at 150 sets it to 52, which shows the caret at 98. Going back to 40 then
    // sets it to 40.
    if (v.layout.width <= width) {
        fieldScroll_ = 0;
    } else if (c.x - fieldScroll_ > width - 2) {
        fieldScroll_ = c.x - width + 2;
    } else if (c.x - fieldScroll_ < 0) {
        fieldScroll_ = c.x;
    }
}

// Also called after plain caret moves, where the text is equal and only the blink restarts,
// keeping the caret visible while it moves.
void UiSystem::commit() {
    InputField* field = focus_.get();
    if (!field) return;
    caretBlinkStart_ = Time::unscaledTime();
    if (field->text == editor_.text()) return;
    field->setText(editor_.text());
    frameValid_ = false;
    // If the field ends up with different text after setText, the editor takes the field's version
    // so both agree. Focus is checked again because it may have ended during the call.
    if (focus_ && field->text != editor_.text()) editor_.reset(field->text);
}

void UiSystem::onText(const std::string& text) {
    InputField* field = focus_.get();
    if (!field) return;
    editor_.insert(text, field->characterLimit, field->contentType);
    commit();
}

void UiSystem::onKey(const InputEvent& e) {
    InputField* field = focus_.get();
    if (!field) return;
    bool sel = e.shift, word = e.control;
    switch (e.key) {
        case KeyCode::Backspace:
            editor_.backspace(word);
            break;
        case KeyCode::Delete:
            editor_.deleteForward(word);
            break;
        case KeyCode::LeftArrow:
            editor_.left(sel, word);
            break;
        case KeyCode::RightArrow:
            editor_.right(sel, word);
            break;
        case KeyCode::Home:
        case KeyCode::UpArrow:
            editor_.home(sel);
            break;
        case KeyCode::End:
        case KeyCode::DownArrow:
            editor_.end(sel);
            break;
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
        case KeyCode::Escape:
        case KeyCode::Tab:
            // These four keys end editing alike through submit(). Escape does not bring back the
            // old text, since commit() has already written each edit.
            blur();
            return;
        case KeyCode::A:
            if (e.control) editor_.selectAll();
            break;
        case KeyCode::C:
        case KeyCode::X:
            if (e.control && editor_.hasSelection()) {
                bool secret = field->contentType == InputContentType::Password;
                std::string copied = secret ? std::string() : editor_.selectedText();
                // Password text is not copied to either clipboard. The cast to void gives both
                // branches of the conditional the same type.
                if (!secret) setClipboard_ ? setClipboard_(copied) : void(ownClipboard_ = copied);
                if (e.key == KeyCode::X) editor_.deleteSelection();
            }
            break;
        case KeyCode::V:
            if (e.control) {
                std::string pasted = getClipboard_ ? getClipboard_() : ownClipboard_;
                // Pasted text goes through the same length and content limits as typed text.
                editor_.insert(pasted, field->characterLimit, field->contentType);
            }
            break;
        default:
            // Other keys change nothing here; typed characters arrive as separate Text events
            // through onText.
            return;
    }
    commit();
}

}  // namespace bw
