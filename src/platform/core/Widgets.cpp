/*
 * Gives the built-in interface and audio components their behaviour and declares their fields and
 * operations by name. Each reflect() ties a name to a member, and registerCoreComponents() makes
 * the classes known to the registry that bindings search. Setters such as setValue() and setText()
 * clean up the input, store it and then raise the event if something changed, so listeners see the
 * new state. Text measuring and clip lengths come from installable functions shared by all
 * instances; without them text height is estimated and clips do not end by themselves.
 */
#include "platform/core/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace bw {

// --- Canvas, RectTransform ---------------------------------------------------------------

void Canvas::reflect(ClassBuilder<Canvas>& c) {
    // These strings are the names by which data refers to the members, so renaming one breaks
    // existing files while renaming the member does not.
    c.field("referenceResolution", &Canvas::referenceResolution)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

void RectTransform::reflect(ClassBuilder<RectTransform>& c) {
    c.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

// --- Image ---------------------------------------------------------------------------------

void Image::setFillAmount(float v) {
    // std::clamp would let NaN through, so it is turned into 0 first.
    fillAmount = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
}

void Image::reflect(ClassBuilder<Image>& c) {
    c.field("color", &Image::color)
        .field("sprite", &Image::sprite)
        .field("imageType", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount)
        .field("raycastTarget", &Image::raycastTarget)
        .field("preserveAspect", &Image::preserveAspect)
        .field("fillClockwise", &Image::fillClockwise)
        .field("cornerRadius", &Image::cornerRadius)
        .field("outlineWidth", &Image::outlineWidth)
        .field("outlineColor", &Image::outlineColor)
        .field("shadowSize", &Image::shadowSize)
        .field("shadowColor", &Image::shadowColor)
        .field("shadowOffset", &Image::shadowOffset);
}

// --- Text ----------------------------------------------------------------------------------

namespace {
// Function-local static, so it exists before its first use whatever the order of static
// initialization.
Text::Measure& measure() {
    static Text::Measure m;
    return m;
}
}  // namespace

void Text::setMeasure(Measure m) {
    measure() = std::move(m);
}

// Drops recognized tags and keeps every other character: "<b>5 < 6</b>" becomes "5 < 6". A "<"
// that opens no recognized tag is copied as text, and the scan goes on right behind it, so a real
// tag further on is still found.
std::string Text::stripRichText(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<') {
            size_t close = s.find('>', i);
            // With no ">" left the tag is empty and the "<" stays in the text.
            std::string_view tag(s.data() + i + 1, close == std::string::npos ? 0 : close - i - 1);
            bool known = tag.starts_with("b") || tag.starts_with("/b") ||
                         tag.starts_with("color") || tag.starts_with("/color") ||
                         tag.starts_with("size") || tag.starts_with("/size") ||
                         tag.starts_with("i") || tag.starts_with("/i");
            if (close != std::string::npos && known) {
                // Jumps to the ">"; the loop's increment then steps past it.
                i = close;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Uses the installed measure if there is one, otherwise estimates. Font size 20 in width 100 gives
// 10 glyphs per line, so 25 characters wrap to 3 lines and the height is 3 * 20 * 1.2 = 72.
float Text::preferredHeight(float width) const {
    if (measure()) return measure()(*this, width);
    // Without fonts: an average glyph is about half the font size wide.
    std::string plain = richText ? stripRichText(text) : text;
    // At least one glyph per line, so a very narrow or zero width does not lead to a division by
    // zero below.
    float perLine = std::max(1.0f, std::floor(width / (fontSize * 0.5f)));
    float lines = 0;
    size_t start = 0;
    // The <= lets an empty text count as one line, and a newline at the end add an empty last
    // line.
    while (start <= plain.size()) {
        size_t nl = plain.find('\n', start);
        size_t len = (nl == std::string::npos ? plain.size() : nl) - start;
        // An empty line between two newlines still takes up one line.
        lines += wordWrap ? std::max(1.0f, std::ceil(float(len) / perLine)) : 1.0f;
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines * fontSize * 1.2f;
}

void Text::reflect(ClassBuilder<Text>& c) {
    c.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("bold", &Text::bold)
        .field("richText", &Text::richText)
        .field("wordWrap", &Text::wordWrap)
        .field("alignment", &Text::alignment)
        .field("font", &Text::font)
        .field("lineSpacing", &Text::lineSpacing)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineWidth", &Text::outlineWidth)
        .field("shadowColor", &Text::shadowColor)
        .field("shadowOffset", &Text::shadowOffset);
}

// --- Button --------------------------------------------------------------------------------

bool Button::press() {
    // A refused press returns false and raises nothing, so the caller can tell whether the click
    // took place.
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.invoke();
    return true;
}

void Button::reflect(ClassBuilder<Button>& c) {
    c.field("interactable", &Button::interactable)
        .field("colors", &Button::colors)
        .field("onClick", &Button::onClick)
        .field("targetGraphic", &Button::targetGraphic)
        .field("highlightedSprite", &Button::highlightedSprite)
        .field("pressedSprite", &Button::pressedSprite)
        .field("disabledSprite", &Button::disabledSprite)
        .field("fadeDuration", &Button::fadeDuration)
        .field("pressedScale", &Button::pressedScale)
        .field("cancel", &Button::cancel)
        .field("submit", &Button::submit)
        .op("Press", ArgKind::None, [](Button& b, const OpArg&) { b.press(); });
}

// --- Slider --------------------------------------------------------------------------------

float Slider::clampValue(float v) const {
    // Sorting the limits allows a reversed range such as 10 to 0; std::clamp is undefined when its
    // low limit exceeds the high one. NaN becomes the lower limit.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(std::isnan(v) ? lo : v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    float next = clampValue(v);
    // Compared after clamping: pushing further past the end of the range raises no event. It also
    // ends the recursion when a listener sets the same value again.
    if (next == value_) return;
    value_ = next;
    onValueChanged.invoke(value_);
}

// For code that mirrors a value into the slider and must not set off its listeners.
void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero and count as 0. A reversed range works too: from 10 to 0,
    // value 2 gives (2 - 10) / (0 - 10) = 0.8.
    return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::reflect(ClassBuilder<Slider>& c) {
    c.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("interactable", &Slider::interactable)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("direction", &Slider::direction)
        .field("trackColor", &Slider::trackColor)
        .field("fillColor", &Slider::fillColor)
        .field("value", &Slider::value_)
        .field("onValueChanged", &Slider::onValueChanged)
        .op("SetValue", &Slider::setValue);
}

// --- InputField ----------------------------------------------------------------------------

namespace {
// Cuts a UTF-8 string after n characters without splitting a character.
std::string utf8Prefix(const std::string& s, int n) {
    size_t i = 0;
    int count = 0;
    while (i < s.size() && count < n) {
        unsigned char ch = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte tell the length of the character: 110 starts two bytes,
        // 1110 three, 11110 four. Anything else counts as one byte, so the loop moves on even in
        // malformed text. "héllo" cut to 2 characters keeps 3 bytes.
        size_t len = ch < 0x80         ? 1
                     : (ch >> 5) == 6  ? 2
                     : (ch >> 4) == 14 ? 3
                     : (ch >> 3) == 30 ? 4
                                       : 1;
        // A sequence cut short at the end of the string must not carry the index past it.
        i = std::min(s.size(), i + len);
        ++count;
    }
    return s.substr(0, i);
}
}  // namespace

void InputField::setText(std::string t) {
    // A limit of 0 or less means no limit. Cutting before the comparison means that typing a
    // fourth character into a full field of three changes nothing and raises no event.
    if (characterLimit > 0) t = utf8Prefix(t, characterLimit);
    if (t == text) return;
    text = std::move(t);
    onValueChanged.invoke(text);
}

// Copies the text to the label on every update, so code that assigns text directly is shown as
// well. The placeholder is active just while the text is empty. Either object may be absent.
void InputField::update() {
    if (Object* o = textComponent.get()) {
        if (auto* label = o->getComponent<Text>()) label->text = text;
    }
    if (Object* p = placeholder.get()) p->setActive(text.empty());
}

void InputField::reflect(ClassBuilder<InputField>& c) {
    c.field("text", &InputField::text)
        .field("characterLimit", &InputField::characterLimit)
        .field("interactable", &InputField::interactable)
        .field("contentType", &InputField::contentType)
        .field("caretColor", &InputField::caretColor)
        .field("selectionColor", &InputField::selectionColor)
        .field("placeholder", &InputField::placeholder)
        .field("textComponent", &InputField::textComponent)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit)
        .op("SetText", &InputField::setText)
        .op("Submit", &InputField::submit);
}

// --- PointerEventReceiver ------------------------------------------------------------------

void PointerEventReceiver::addEntry(PointerEventType type, std::function<void()> fn) {
    Entry e;
    e.eventId = type;
    e.callback.addListener(std::move(fn));
    triggers.push_back(std::move(e));
}

bool PointerEventReceiver::dispatch(PointerEventType type) {
    if (!isActiveAndEnabled()) return false;
    bool handled = false;
    // Iterates over a copy because a callback may add entries to triggers, which would invalidate
    // the iteration.
    auto copy = triggers;
    for (const auto& e : copy) {
        if (e.eventId != type) continue;
        e.callback.invoke();
        // Reports that an entry of this type exists, whatever its callbacks did.
        handled = true;
    }
    return handled;
}

void PointerEventReceiver::reflect(ClassBuilder<PointerEventReceiver>& c) {
    c.field("triggers", &PointerEventReceiver::triggers)
        .op("Click", ArgKind::None, [](PointerEventReceiver& r, const OpArg&) {
            r.dispatch(PointerEventType::PointerClick);
        });
}

// --- AudioSource ---------------------------------------------------------------------------

namespace {
AudioSource::ClipLength& clipLength() {
    static AudioSource::ClipLength fn;
    return fn;
}
// One queue for all sources, holding clip names until takeOneShots() collects them.
std::vector<std::string>& oneShots() {
    static std::vector<std::string> v;
    return v;
}
}  // namespace

void AudioSource::setClipLength(ClipLength fn) {
    clipLength() = std::move(fn);
}

std::vector<std::string> AudioSource::takeOneShots() {
    std::vector<std::string> out;
    // The swap empties the shared queue, so each request is handed out once.
    out.swap(oneShots());
    return out;
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;  // a disabled source cannot play
    playing_ = true;
    // Calling play() on a playing source restarts its timing. The start is in scaled time, so a
    // held or slowed game also delays the end that update() works out.
    startedAt_ = Time::time();
}

void AudioSource::stop() {
    playing_ = false;
}

void AudioSource::playOneShot(const std::string& clipName) {
    // Leaves playing_ and the source's own clip alone, so one-shots can overlap it.
    if (isActiveAndEnabled() && !clipName.empty()) oneShots().push_back(clipName);
}

void AudioSource::awake() {
    // Sets the state directly instead of calling play(), whose check is isActiveAndEnabled() and
    // not enabled() alone.
    if (playOnAwake && enabled()) {
        playing_ = true;
        startedAt_ = Time::time();
    }
}

void AudioSource::update() {
    // A looping source, or any source while no length function is installed, plays until stop().
    if (!playing_ || loop || !clipLength()) return;
    double len = clipLength()(clip);
    // Pitch shortens the playing time: a 3 s clip at pitch 1.5 ends after 2 s. The floor of 0.01
    // prevents division by zero or a negative duration. A length of 0 or less counts as unknown
    // and leaves the source playing.
    if (len > 0 && Time::time() - startedAt_ >= len / std::max(0.01f, pitch)) playing_ = false;
}

void AudioSource::reflect(ClassBuilder<AudioSource>& c) {
    c.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("music", &AudioSource::music)
        .op("Play", ArgKind::None, [](AudioSource& a, const OpArg&) { a.play(); })
        .op("Stop", ArgKind::None, [](AudioSource& a, const OpArg&) { a.stop(); });
}

// Must run before a scene that uses these classes is loaded, because reading a binding fails when
// the registry does not know its class name.
void registerCoreComponents(ComponentRegistry& r) {
    r.add<Canvas>("Canvas");
    r.add<RectTransform>("RectTransform");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Slider>("Slider");
    r.add<InputField>("InputField");
    r.add<PointerEventReceiver>("PointerEventReceiver");
    r.add<AudioSource>("AudioSource");
}

}  // namespace bw
