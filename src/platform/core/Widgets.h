#pragma once
// The interface model: the state of canvases, rects, images, texts, buttons, sliders, input
// fields, pointer-event receivers and audio sources. Game code and scripts read and change
// it; the window front end draws and plays it; headless runs keep it just the same.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/core/UiEvent.h"

namespace bw {

// A screen-space canvas; its children with RectTransforms are laid out against it.
class Canvas : public Component {
  public:
    Vec2 referenceResolution{1280, 720};
    int sortingOrder = 0;
    float matchWidthOrHeight = 0.5f;
    static void reflect(ClassBuilder<Canvas>& c);
};

// Layout of an interface element inside its parent rect (anchors, pivot, offset, size).
class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    static void reflect(ClassBuilder<RectTransform>& c);
};

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
enum class ImageType { Simple = 0, Filled = 1, Sliced = 2 };

class Image : public Component {
  public:
    Color color;
    std::string sprite;  // a sprite name from assets/icons, "" for a plain colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool raycastTarget = true;
    bool preserveAspect = false;
    bool fillClockwise = true;  // radial fill direction
    // Looks drawn by the window front end (no effect on layout or hit testing).
    float cornerRadius = 0;  // rounded corners, in canvas units
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 0.35f};
    float shadowSize = 0;  // a soft drop shadow this wide, in canvas units
    Color shadowColor{0, 0, 0, 0.3f};
    Vec2 shadowOffset{0, -4};

    void setFillAmount(float v);  // clamped to 0..1
    static void reflect(ClassBuilder<Image>& c);
};

enum class TextAlign {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A label. Rich text tags <b>, <color=#rrggbb> and <size=N> are honoured when richText is on.
class Text : public Component {
  public:
    std::string text;
    float fontSize = 24;
    Color color{0.1f, 0.1f, 0.1f, 1};
    bool bold = false;
    bool richText = true;
    bool wordWrap = true;
    TextAlign alignment = TextAlign::MiddleCenter;
    std::string font;                // "" (DejaVu Sans) or "bold"
    float lineSpacing = 1;           // multiplies the font's line height
    Color outlineColor{0, 0, 0, 0};  // alpha 0: no outline
    float outlineWidth = 1;
    Color shadowColor{0, 0, 0, 0};  // alpha 0: no shadow
    Vec2 shadowOffset{1.5f, -1.5f};

    void setText(std::string t) { text = std::move(t); }
    // The height the text needs at a given width (word wrap); measured by the window's fonts
    // when present, estimated from the font size otherwise.
    float preferredHeight(float width) const;
    static std::string stripRichText(const std::string& s);
    static void reflect(ClassBuilder<Text>& c);

    using Measure = std::function<float(const Text&, float width)>;
    static void setMeasure(Measure m);
};

struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color highlighted{0.95f, 0.95f, 0.95f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    static void reflect(RecordBuilder<ColorBlock>& r) {
        r.field("normal", &ColorBlock::normal)
            .field("highlighted", &ColorBlock::highlighted)
            .field("pressed", &ColorBlock::pressed)
            .field("disabled", &ColorBlock::disabled);
    }
};

class Button : public Component {
  public:
    bool interactable = true;
    ColorBlock colors;
    // Looks: the graphic tinted by colors (its own Image when empty), sprites swapped in for
    // the highlighted, pressed and disabled states ("" keeps the Image's sprite), a fade time
    // between tints and a scale while pressed.
    ObjectRef targetGraphic;
    std::string highlightedSprite;
    std::string pressedSprite;
    std::string disabledSprite;
    float fadeDuration = 0.1f;
    float pressedScale = 0.96f;
    // Keyboard and gamepad: Esc (or the pad's B) presses the topmost reachable `cancel`
    // button, Enter (or A) the topmost `submit` button when no element has the focus.
    bool cancel = false;
    bool submit = false;
    UiEvent onClick;
    // A click: runs onClick when the button is shown and pressable. Returns whether it ran.
    bool press();
    static void reflect(ClassBuilder<Button>& c);
};

enum class SliderDirection { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Component {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    // Looks: the fill's rect stretches to the value and the handle's rect sits at it; with
    // neither, the window draws a plain track, fill and knob in the slider's own rect.
    ObjectRef fillRect;
    ObjectRef handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    Color trackColor{0.85f, 0.87f, 0.9f, 1};
    Color fillColor{0.2f, 0.55f, 0.95f, 1};
    UiEventOf<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v);  // clamped; fires onValueChanged when it changes
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    static void reflect(ClassBuilder<Slider>& c);

  private:
    float clampValue(float v) const;
    float value_ = 0;
};

// What an input field accepts (typing and pasting filter by it); the numbering is the one
// scene files use.
enum class InputContentType {
    Standard = 0,
    IntegerNumber = 2,
    DecimalNumber = 3,
    Alphanumeric = 4,
    Password = 7,
    Pin = 8
};

class InputField : public Component {
  public:
    std::string text;
    int characterLimit = 0;  // 0: no limit
    bool interactable = true;
    InputContentType contentType = InputContentType::Standard;
    Color caretColor{0.15f, 0.15f, 0.2f, 1};
    Color selectionColor{0.6f, 0.75f, 1.0f, 0.75f};
    ObjectRef placeholder;    // shown while the text is empty
    ObjectRef textComponent;  // the Text that shows the typed text
    UiEventOf<std::string> onValueChanged;
    UiEventOf<std::string> onEndEdit;

    void setText(std::string t);  // applies characterLimit (in characters, not bytes)
    void submit() { onEndEdit.invoke(text); }
    void update() override;  // mirrors text into textComponent and the placeholder
    static void reflect(ClassBuilder<InputField>& c);
};

enum class PointerEventType {
    PointerEnter = 0,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    BeginDrag,
    Drag,
    EndDrag
};

// Receives pointer events on its rect and runs the entries registered for each event type.
class PointerEventReceiver : public Component {
  public:
    struct Entry {
        PointerEventType eventId = PointerEventType::PointerClick;
        UiEvent callback;
        static void reflect(RecordBuilder<Entry>& r) {
            r.field("eventId", &Entry::eventId).field("callback", &Entry::callback);
        }
    };
    std::vector<Entry> triggers;

    void addEntry(PointerEventType type, std::function<void()> fn);
    bool dispatch(PointerEventType type);  // false when no entry handles it
    static void reflect(ClassBuilder<PointerEventReceiver>& c);
};

class AudioSource : public Component {
  public:
    std::string clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    // Music follows the game's music volume, everything else its effects volume.
    bool music = false;

    void play();
    void stop();
    void playOneShot(const std::string& clipName);
    bool isPlaying() const { return playing_; }
    double playStartedAt() const { return startedAt_; }
    void awake() override;
    void update() override;  // a non-looping clip stops at its end
    void onDisable() override { stop(); }
    static void reflect(ClassBuilder<AudioSource>& c);

    // Clip lengths in seconds, from the audio module; 0 (unknown) plays until stopped.
    using ClipLength = std::function<double(const std::string&)>;
    static void setClipLength(ClipLength fn);
    // One-shot sounds that were asked for, for the mixer (and tests) to take.
    static std::vector<std::string> takeOneShots();

  private:
    bool playing_ = false;
    double startedAt_ = 0;
};

void registerCoreComponents(ComponentRegistry& registry);

}  // namespace bw
