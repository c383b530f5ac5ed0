#pragma once
// Tweens: a component that eases one property of a target object from a start value to an
// end value, played forwards or backwards (pop-out menus slide their items out, and back in
// by playing backwards), and a text that counts up from one number to another.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

// What a tween moves, on its target object (written "tweenType" in scene files):
//   LocalMove, Move (world), LocalRotate (Euler degrees), Scale      3 values
//   AnchorPos   the RectTransform's anchored position                2 values
//   Fade        the alpha of its Image, else of its Text             1 value
//   Color       the colour of its Image, else of its Text            4 values
//   FillAmount  its Image's fill amount                              1 value
class TweenAnimation : public Component {
  public:
    ObjectRef target;  // empty: this object
    std::string type = "LocalMove";
    std::vector<float> to;
    std::vector<float> from;  // empty: the value the target has when the tween first plays
    bool relative = false;    // `to` is added to the start value
    float duration = 0.5f;
    float delay = 0;  // before playing forwards from the start
    std::string ease = "OutQuad";
    int loops = 0;         // extra plays; -1 for ever
    bool yoyo = false;     // loops go back and forth instead of restarting
    bool autoPlay = true;  // restart forwards whenever switched on
    bool unscaledTime = false;

    void playForward();    // on from where it is towards the end
    void playBackwards();  // back from where it is to the start
    void restart();        // from the start, forwards, with the delay
    void rewind();         // jump to the start and stop
    void complete();       // jump to the end and stop
    void pause();
    bool isPlaying() const { return direction_ != 0; }
    float position() const { return p_; }  // 0 at the start .. 1 at the end, before easing
    Object* targetObject() const;

    // Every tween of target's world whose target is target; returns how many.
    static int playBackwardsAll(const Object& target);
    static int playForwardAll(const Object& target);

    void onEnable() override;
    void update() override;
    static void reflect(ClassBuilder<TweenAnimation>& c);

  private:
    bool capture();
    void apply();
    bool read(std::vector<float>& out) const;
    void write(const std::vector<float>& v);
    bool captured_ = false;
    std::string reported_;  // the last problem logged; the tween does nothing while it stands
    std::vector<float> start_, end_;
    float p_ = 0;
    int direction_ = 0;
    float delayLeft_ = 0;
    int loopsLeft_ = 0;
};

// A text counting up (or down) to a number over a time, with thousands separators, ending on
// the exact target.
class TextCountUp : public Component {
  public:
    Ref<Text> text;  // empty: the Text on this object
    double from = 0;
    double to = 0;
    float duration = 1;
    bool thousandsSeparator = true;
    std::string separator = ",";
    int minDigits = 1;  // zero-padded to at least this many ("07" seconds with 2)
    std::string prefix, suffix;
    std::string ease = "OutQuad";
    bool playOnEnable = false;
    bool unscaledTime = false;

    void play();
    void play(double fromValue, double toValue, float seconds);
    bool playing() const { return playing_; }
    double value() const { return value_; }

    // Counts text from..to over seconds, on a TextCountUp on the text's object (added if needed).
    static TextCountUp* countUp(Text& text, double fromValue, double toValue, float seconds);
    static std::string format(long long value, bool separators, const std::string& separator,
                              int minDigits = 1);

    void onEnable() override;
    void update() override;
    static void reflect(ClassBuilder<TextCountUp>& c);

  private:
    void show(double v);
    float t_ = 0;
    double value_ = 0;
    bool playing_ = false;
};

}  // namespace bw
