/*
 * Changes values over time in two ways. A TweenAnimation picks a property by its type string and
 * handles it as a list of floats: capture() fixes the start and end lists once, update() moves the
 * position p_ by direction_, and apply() blends the lists and hands the result to write(). The
 * calls that start, rewind or complete a tween go through capture() first, so nothing is written
 * before the settings have been checked. TextCountUp keeps its own clock and shows a rounded,
 * formatted number at each step.
 */
#include "platform/anim/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Ease.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace bw {

// ---------------------------------------------------------------------------------------
// TweenAnimation
// ---------------------------------------------------------------------------------------

namespace {

// Needs three values; capture() has compared the list lengths with what read() gives for the type.
Vec3 vec3(const std::vector<float>& v) {
    return Vec3(v[0], v[1], v[2]);
}
std::vector<float> floats(const Vec3& v) {
    return {v.x, v.y, v.z};
}

Color* colorOf(Object& o) {
    if (auto* img = o.getComponent<Image>()) return &img->color;
    if (auto* txt = o.getComponent<Text>()) return &txt->color;
    return nullptr;
}

}  // namespace

Object* TweenAnimation::targetObject() const {
    return target ? target.get() : gameObject();
}

// The length of out also tells capture() how many values the type takes. False means an unknown
// type, no target object or a missing component.
bool TweenAnimation::read(std::vector<float>& out) const {
    Object* o = targetObject();
    if (!o) return false;
    Transform& t = o->transform();
    if (type == "LocalMove") {
        out = floats(t.localPosition());
    } else if (type == "Move") {
        out = floats(t.position());
    } else if (type == "LocalRotate") {
        out = floats(t.localEulerAngles());
    } else if (type == "Scale") {
        out = floats(t.localScale());
    } else if (type == "AnchorPos") {
        auto* rt = o->getComponent<RectTransform>();
        if (!rt) return false;
        out = {rt->anchoredPosition.x, rt->anchoredPosition.y};
    } else if (type == "Fade" || type == "Color") {
        Color* c = colorOf(*o);
        if (!c) return false;
        out =
            type == "Fade" ? std::vector<float>{c->a} : std::vector<float>{c->r, c->g, c->b, c->a};
    } else if (type == "FillAmount") {
        auto* img = o->getComponent<Image>();
        if (!img) return false;
        out = {img->fillAmount};
    } else {
        return false;
    }
    return true;
}

// Takes the values in the order read() gives them, so a new type needs a branch in both. A
// component that has gone missing since capture() is passed over quietly.
void TweenAnimation::write(const std::vector<float>& v) {
    Object* o = targetObject();
    if (!o) return;
    Transform& t = o->transform();
    if (type == "LocalMove") {
        t.setLocalPosition(vec3(v));
    } else if (type == "Move") {
        t.setPosition(vec3(v));
    } else if (type == "LocalRotate") {
        t.setLocalEulerAngles(vec3(v));
    } else if (type == "Scale") {
        t.setLocalScale(vec3(v));
    } else if (type == "AnchorPos") {
        if (auto* rt = o->getComponent<RectTransform>()) rt->anchoredPosition = Vec2(v[0], v[1]);
    } else if (type == "Fade") {
        if (Color* c = colorOf(*o)) c->a = v[0];
    } else if (type == "Color") {
        if (Color* c = colorOf(*o)) *c = Color{v[0], v[1], v[2], v[3]};
    } else if (type == "FillAmount") {
        if (auto* img = o->getComponent<Image>()) img->setFillAmount(v[0]);
    }
}

// Does its work until it succeeds once; after that start_ and end_ stay fixed, and later edits to
// from, to or relative have no effect. A failure leaves captured_ false, so the next call tries
// again.
bool TweenAnimation::capture() {
    if (captured_) return true;
    auto fail = [&](const std::string& why) {
        if (why == reported_) return false;  // once per problem, not once per frame
        reported_ = why;
        logError("TweenAnimation on '" + (gameObject() ? gameObject()->path() : std::string("?")) +
                 "': " + why);
        return false;
    };
    if (to.empty()) return false;  // not set up yet: nothing to do, nothing to report
    if (!easeFromName(ease)) return fail("unknown ease \"" + ease + "\"");
    std::vector<float> now;
    if (!read(now)) return fail("cannot tween " + type + " of its target");
    if (!from.empty() && from.size() != now.size()) {
        return fail("from has " + std::to_string(from.size()) + " values, " + type + " takes " +
                    std::to_string(now.size()));
    }
    if (to.size() != now.size()) {
        return fail("to has " + std::to_string(to.size()) + " values, " + type + " takes " +
                    std::to_string(now.size()));
    }
    start_ = from.empty() ? now : from;
    end_ = to;
    // With a start of 10 and a to of 5, the end is 15.
    if (relative) {
        for (size_t i = 0; i < end_.size(); ++i)
            end_[i] += start_[i];
    }
    captured_ = true;
    return true;
}

void TweenAnimation::apply() {
    if (!captured_) return;
    // The ends are written as given, not computed, so a tween lands exactly.
    if (p_ <= 0) return write(start_);
    if (p_ >= 1) return write(end_);
    // The name is looked up on each call and dereferenced, so ease has to stay a known name after
    // capture() has accepted it.
    float e = applyEase(*easeFromName(ease), p_);
    std::vector<float> v(start_.size());
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = start_[i] + (end_[i] - start_[i]) * e;
    write(v);
}

// The delay is loaded only at the very start; a tween resumed at 0.4 moves on at once. At the end
// there is nothing left to play.
void TweenAnimation::playForward() {
    if (!capture()) return;
    if (p_ <= 0) delayLeft_ = delay;
    if (p_ >= 1) return;
    direction_ = 1;
}

void TweenAnimation::playBackwards() {
    if (!capture() || p_ <= 0) return;
    delayLeft_ = 0;
    direction_ = -1;
}

// The one place that fills loopsLeft_ from loops. The start value is written at once, so the
// target shows it during the delay as well.
void TweenAnimation::restart() {
    if (!capture()) return;
    p_ = 0;
    direction_ = 1;
    delayLeft_ = delay;
    loopsLeft_ = loops;
    apply();
}

void TweenAnimation::rewind() {
    if (!capture()) return;
    p_ = 0;
    direction_ = 0;
    apply();
}

// Leaves p_ at 1, from where playForward() does nothing and playBackwards() runs the whole way
// back.
void TweenAnimation::complete() {
    if (!capture()) return;
    p_ = 1;
    direction_ = 0;
    apply();
}

void TweenAnimation::pause() {
    direction_ = 0;
}

void TweenAnimation::onEnable() {
    if (autoPlay) restart();
}

void TweenAnimation::update() {
    if (direction_ == 0) return;
    float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (direction_ > 0 && delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // Time beyond the delay goes to the motion: with 0.010 s left and a 0.016 s frame, 0.006 s
        // is played.
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    // The floor on duration avoids a division by zero.
    p_ += float(direction_) * dt / std::max(1e-4f, duration);
    if (p_ >= 1) {
        // Overshoot is carried over: 1.1 turns back to 0.9 with yoyo, or wraps to 0.1 without.
        // Each turn uses up a loop, so yoyo with loops 1 goes out and back once; a negative count
        // is not lowered and repeats for ever.
        if (loopsLeft_ != 0) {
            if (loopsLeft_ > 0) --loopsLeft_;
            if (yoyo) {
                p_ = 2 - p_;
                direction_ = -1;
            } else {
                p_ -= 1;
            }
        } else {
            p_ = 1;
            direction_ = 0;
        }
    } else if (p_ <= 0) {
        if (yoyo && loopsLeft_ != 0) {
            if (loopsLeft_ > 0) --loopsLeft_;
            p_ = -p_;
            direction_ = 1;
        } else {
            p_ = 0;
            direction_ = 0;
        }
    }
    apply();
}

namespace {
// Compares resolved targets, so it finds tweens on other objects that aim here as well as the
// object's own with an empty target. The count covers matches, including those on which fn changes
// nothing.
template <class Fn>
int forTweensOf(const Object& target, Fn fn) {
    int n = 0;
    target.world().forEachComponent([&](Component& c) {
        auto* t = dynamic_cast<TweenAnimation*>(&c);
        if (t && t->targetObject() == &target) {
            fn(*t);
            ++n;
        }
    });
    return n;
}
}  // namespace

int TweenAnimation::playBackwardsAll(const Object& target) {
    return forTweensOf(target, [](TweenAnimation& t) { t.playBackwards(); });
}

int TweenAnimation::playForwardAll(const Object& target) {
    return forTweensOf(target, [](TweenAnimation& t) { t.playForward(); });
}

void TweenAnimation::reflect(ClassBuilder<TweenAnimation>& c) {
    c.field("target", &TweenAnimation::target)
        // "type" names the component's class in scene files, so the kind is "tweenType".
        .field("tweenType", &TweenAnimation::type)
        .field("to", &TweenAnimation::to)
        .field("from", &TweenAnimation::from)
        .field("relative", &TweenAnimation::relative)
        .field("duration", &TweenAnimation::duration)
        .field("delay", &TweenAnimation::delay)
        .field("ease", &TweenAnimation::ease)
        .field("loops", &TweenAnimation::loops)
        .field("yoyo", &TweenAnimation::yoyo)
        .field("autoPlay", &TweenAnimation::autoPlay)
        .field("unscaledTime", &TweenAnimation::unscaledTime)
        .op("PlayForward", ArgKind::None, [](TweenAnimation& t, const OpArg&) { t.playForward(); })
        .op("PlayBackwards", ArgKind::None,
            [](TweenAnimation& t, const OpArg&) { t.playBackwards(); })
        .op("Restart", ArgKind::None, [](TweenAnimation& t, const OpArg&) { t.restart(); })
        .op("Rewind", ArgKind::None, [](TweenAnimation& t, const OpArg&) { t.rewind(); })
        .op("Complete", ArgKind::None, [](TweenAnimation& t, const OpArg&) { t.complete(); });
}

// ---------------------------------------------------------------------------------------
// TextCountUp
// ---------------------------------------------------------------------------------------

std::string TextCountUp::format(long long value, bool separators, const std::string& sep,
                                int minDigits) {
    auto magnitude = static_cast<unsigned long long>(value);
    if (value < 0) magnitude = 0ULL - magnitude;  // also right for the most negative value
    std::string digits = std::to_string(magnitude);
    // Padding comes before grouping, so the zeros are grouped too: 7 with minDigits 4 and a comma
    // becomes 0,007. The sign is added last and does not count as a digit.
    if (int(digits.size()) < minDigits) digits.insert(0, size_t(minDigits) - digits.size(), '0');
    if (separators) {
        // Goes from the right so that each insertion leaves the positions still to come unchanged:
        // 1234567 gets a separator at 4, then at 1.
        for (int i = int(digits.size()) - 3; i > 0; i -= 3)
            digits.insert(size_t(i), sep);
    }
    return value < 0 ? "-" + digits : digits;
}

// Reuses the object's counter, so a second call replaces a count in progress. The text is set
// before play(), which already shows the first number.
TextCountUp* TextCountUp::countUp(Text& text, double fromValue, double toValue, float seconds) {
    Object* o = text.gameObject();
    if (!o) return nullptr;
    TextCountUp* c = o->getComponent<TextCountUp>();
    if (!c) c = o->addComponent<TextCountUp>();
    c->text = Ref<Text>(&text);
    c->play(fromValue, toValue, seconds);
    return c;
}

void TextCountUp::play(double fromValue, double toValue, float seconds) {
    from = fromValue;
    to = toValue;
    duration = seconds;
    play();
}

// An unknown ease is replaced, because update() dereferences the lookup. A duration of zero or
// less shows the target at once and does not start the clock.
void TextCountUp::play() {
    if (!easeFromName(ease)) {
        logError("TextCountUp on '" + gameObject()->path() + "': unknown ease \"" + ease + "\"");
        ease = "OutQuad";
    }
    t_ = 0;
    playing_ = duration > 0;
    show(duration > 0 ? from : to);
}

void TextCountUp::onEnable() {
    if (playOnEnable) play();
}

void TextCountUp::update() {
    if (!playing_) return;
    t_ += unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (t_ >= duration) {
        playing_ = false;
        show(to);  // the exact target, not the last step's rounding
        return;
    }
    show(from + (to - from) * double(applyEase(*easeFromName(ease), t_ / duration)));
}

// value_ keeps the unrounded number, even with no Text to show it. The display rounds halves away
// from zero: 2.5 shows 3 and -2.5 shows -3.
void TextCountUp::show(double v) {
    value_ = v;
    Text* t = text ? text.get() : getComponent<Text>();
    if (!t) return;
    t->setText(prefix + format(std::llround(v), thousandsSeparator, separator, minDigits) + suffix);
}

void TextCountUp::reflect(ClassBuilder<TextCountUp>& c) {
    c.field("text", &TextCountUp::text)
        .field("from", &TextCountUp::from)
        .field("to", &TextCountUp::to)
        .field("duration", &TextCountUp::duration)
        .field("thousandsSeparator", &TextCountUp::thousandsSeparator)
        .field("separator", &TextCountUp::separator)
        .field("minDigits", &TextCountUp::minDigits)
        .field("prefix", &TextCountUp::prefix)
        .field("suffix", &TextCountUp::suffix)
        .field("ease", &TextCountUp::ease)
        .field("playOnEnable", &TextCountUp::playOnEnable)
        .field("unscaledTime", &TextCountUp::unscaledTime)
        .op("Play", ArgKind::None, [](TextCountUp& t, const OpArg&) { t.play(); });
}

}  // namespace bw
