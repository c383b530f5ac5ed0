/*
 * Checks tweens, the text count-up and the easing curves beneath them. Tween tests build an object
 * in code, start the tween by hand and run frames, then compare the end exactly, both forwards and
 * backwards. Count-up tests cover the number format by itself and then whole runs at several frame
 * lengths. The easing tests pin both ends of each listed curve, which a tween needs to land on its
 * exact values.
 */
#include "AnimFixture.h"
#include "platform/anim/Ease.h"
#include "platform/anim/Tween.h"
#include "platform/core/Log.h"

namespace bw::test {
namespace {

class TweenTest : public AnimFixture {
  protected:
    // A pop-out menu item that slides from (0, 0) to (0, 120) when shown.
    TweenAnimation* menuItem(const std::string& name, Object* parent = nullptr) {
        Object* o = world->createObject(name, parent);
        o->addComponent<RectTransform>();
        auto* t = o->addComponent<TweenAnimation>();
        // Switched off so that a tween starts when the test calls restart(), not when its object
        // appears.
        t->autoPlay = false;
        t->type = "AnchorPos";
        t->from = {0, 0};
        t->to = {0, 120};
        t->duration = 0.4f;
        return t;
    }
    // Reads the rect of the tween's own object, which is also its target here because menuItem()
    // sets no other.
    Vec2 anchor(TweenAnimation* t) {
        return t->gameObject()->getComponent<RectTransform>()->anchoredPosition;
    }
};

TEST_F(TweenTest, ForwardEndsExactlyOnItsEndValue) {
    auto* t = menuItem("Horn");
    t->restart();
    seconds(0.2);
    EXPECT_GT(anchor(t).y, 0.0f);
    EXPECT_LT(anchor(t).y, 120.0f);
    seconds(0.3);
    EXPECT_EQ(anchor(t), Vec2(0, 120));
    EXPECT_FALSE(t->isPlaying());
}

TEST_F(TweenTest, BackwardsReturnsExactlyToItsStart) {
    auto* t = menuItem("Horn");
    t->restart();
    seconds(1);
    // Starts from the finished end, so the full 0.4 s has to be played back: 0.2 s leaves it on
    // the way, 0.5 s brings it home.
    t->playBackwards();
    seconds(0.2);
    EXPECT_GT(anchor(t).y, 0.0f);
    seconds(0.3);
    EXPECT_EQ(anchor(t), Vec2(0, 0));
    EXPECT_FALSE(t->isPlaying());
}

TEST_F(TweenTest, BackwardsFromHalfWayTakesHalfTheTime) {
    auto* t = menuItem("Horn");
    // With a linear curve, half the time is also half the way: 0.2 s out needs 0.2 s back. The
    // 0.25 s allowed would be too short for a full 0.4 s return.
    t->ease = "Linear";
    t->restart();
    seconds(0.2);
    t->playBackwards();
    seconds(0.25);
    EXPECT_EQ(anchor(t), Vec2(0, 0));
}

TEST_F(TweenTest, PlayBackwardsAllReversesEveryTweenOnTheTarget) {
    Object* menu = world->createObject("Menu");
    auto* a = menuItem("Item0", menu);
    Object* item = a->gameObject();
    // A second tween on the same target, placed elsewhere, fading the item in.
    item->addComponent<Image>()->color.a = 0;
    Object* other = world->createObject("Fader");
    auto* fade = other->addComponent<TweenAnimation>();
    fade->autoPlay = false;
    // The tween lives on Fader but acts on the item, so it has to be found by its target and not
    // by the object that holds it.
    fade->target = ObjectRef(item);
    fade->type = "Fade";
    // No from value is given, so the fade starts at the alpha of 0 the image has now, and that is
    // where it must return.
    fade->to = {1};
    fade->duration = 0.3f;
    auto* unrelated = menuItem("Item1", menu);
    a->restart();
    fade->restart();
    unrelated->restart();
    seconds(1);
    // Two tweens act on the item: its own slide and the fade. Item1 has the same parent but is
    // another target, so it stays at its end.
    EXPECT_EQ(TweenAnimation::playBackwardsAll(*item), 2);
    seconds(1);
    EXPECT_EQ(anchor(a), Vec2(0, 0));
    EXPECT_EQ(item->getComponent<Image>()->color.a, 0.0f);
    EXPECT_EQ(anchor(unrelated), Vec2(0, 120));
}

TEST_F(TweenTest, AutoPlayRestartsWheneverShown) {
    auto* t = menuItem("Horn");
    t->autoPlay = true;
    Object* o = t->gameObject();
    // The item was already active when autoPlay was set, so it is hidden and shown again to
    // trigger the start.
    o->setActive(false);
    o->setActive(true);
    seconds(1);
    EXPECT_EQ(anchor(t), Vec2(0, 120));
    o->setActive(false);
    o->setActive(true);
    // No frame has run since it was shown: the start value is applied at once, so the old end
    // position is not drawn for a frame.
    EXPECT_EQ(anchor(t), Vec2(0, 0));  // restarted from its start
}

TEST_F(TweenTest, RelativeMoveAddsToWhereTheObjectStood) {
    Object* o = world->createObject("Box");
    o->transform().setLocalPosition({1, 2, 3});
    auto* t = o->addComponent<TweenAnimation>();
    t->autoPlay = false;
    // The end is the offset added to the position at the start: (1, 2, 3) plus (0, 5, 0) gives (1,
    // 7, 3). Playing back returns to the remembered start, not to zero.
    t->relative = true;
    t->to = {0, 5, 0};
    t->restart();
    seconds(1);
    EXPECT_EQ(o->transform().localPosition(), Vec3(1, 7, 3));
    t->playBackwards();
    seconds(1);
    EXPECT_EQ(o->transform().localPosition(), Vec3(1, 2, 3));
}

TEST_F(TweenTest, DelayHoldsTheStartBeforeMoving) {
    auto* t = menuItem("Horn");
    t->delay = 0.5f;
    t->restart();
    seconds(0.4);
    EXPECT_EQ(anchor(t), Vec2(0, 0));
    // One second in total covers the 0.5 s delay and the 0.4 s slide.
    seconds(0.6);
    EXPECT_EQ(anchor(t), Vec2(0, 120));
}

TEST_F(TweenTest, YoyoLoopsComeBackToTheStart) {
    auto* t = menuItem("Horn");
    // One loop means one repeat after the first pass. With yoyo the repeat runs back, so the whole
    // takes 0.8 s: still playing at 0.6 s, done at 1.0 s.
    t->loops = 1;
    t->yoyo = true;
    t->restart();
    seconds(0.6);
    EXPECT_TRUE(t->isPlaying());
    seconds(0.4);
    EXPECT_EQ(anchor(t), Vec2(0, 0));
    EXPECT_FALSE(t->isPlaying());
}

TEST_F(TweenTest, MismatchedValuesAreReportedAndNothingMoves) {
    Object* o = world->createObject("Box");
    auto* t = o->addComponent<TweenAnimation>();
    t->autoPlay = false;
    // The type is left at its default, LocalMove, which needs three values. Restarting twice must
    // log once and leave the tween unstarted.
    t->to = {1, 2};
    LogCapture log;
    t->restart();
    t->restart();
    EXPECT_EQ(log.count("to has 2 values, LocalMove takes 3"), 1);
    seconds(1);
    EXPECT_EQ(o->transform().localPosition(), Vec3(0));
}

// --- text count-up --------------------------------------------------------------------------

struct FormatCase {
    long long value;
    bool separators;
    const char* text;
    // Shorter numbers are padded with zeros. The sign and the separators are not counted, and the
    // padding is grouped too: 1234 with 5 digits gives 01,234, and -7 with 2 gives -07.
    int minDigits = 1;
};

class CountUpFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CountUpFormat, GroupsThousands) {
    const auto& p = GetParam();
    EXPECT_EQ(TextCountUp::format(p.value, p.separators, ",", p.minDigits), p.text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, CountUpFormat,
    ::testing::Values(FormatCase{0, true, "0"}, FormatCase{999, true, "999"},
                      FormatCase{1000, true, "1,000"}, FormatCase{123456, true, "123,456"},
                      FormatCase{1234567, true, "1,234,567"}, FormatCase{-45678, true, "-45,678"},
                      FormatCase{1234567, false, "1234567"}, FormatCase{7, false, "07", 2},
                      FormatCase{-7, false, "-07", 2}, FormatCase{1234, true, "01,234", 5},
                      FormatCase{59, false, "59", 2}));

struct CountCase {
    double from, to;
    float duration;
    // Seconds per frame; some cases do not divide the duration evenly, so the last step overshoots
    // the end.
    double frame;
    const char* last;
};

// Takes the parameter interface rather than TestWithParam, because AnimFixture already derives
// from Test and a second Test base would be ambiguous.
class CountUpRun : public AnimFixture, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountUpRun, EndsOnItsExactTarget) {
    const auto& p = GetParam();
    Object* o = world->createObject("Reward");
    auto* text = o->addComponent<Text>();
    TextCountUp* c = TextCountUp::countUp(*text, p.from, p.to, p.duration);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(o->getComponent<TextCountUp>(), c);
    bool sawBetween = false;
    // Runs half a second past the duration, so a counter that overshoots or keeps counting is
    // caught as well.
    for (double t = 0; t < p.duration + 0.5; t += p.frame) {
        world->frameSeconds(p.frame);
        // Without this check, a counter that jumps straight to its target would pass.
        if (c->playing() && c->value() != p.from && c->value() != p.to) sawBetween = true;
    }
    EXPECT_TRUE(sawBetween) << "counted in one jump";
    EXPECT_EQ(text->text, p.last);
    EXPECT_EQ(c->value(), p.to);
}

// Covers counting from zero, from a number already shown, up to millions at a coarse frame, and
// downwards.
INSTANTIATE_TEST_SUITE_P(Runs, CountUpRun,
                         ::testing::Values(CountCase{0, 437, 0.9f, 1.0 / 60, "437"},
                                           CountCase{2500, 2937, 0.9f, 1.0 / 60, "2,937"},
                                           CountCase{0, 1234567, 0.9f, 0.033, "1,234,567"},
                                           CountCase{900, 100, 0.5f, 0.017, "100"}));

TEST_F(TweenTest, CountUpRestartedCountsFromItsNewStart) {
    Object* o = world->createObject("Total");
    auto* text = o->addComponent<Text>();
    TextCountUp::countUp(*text, 0, 500, 0.9f);
    seconds(0.3);
    // Called while the first count is still running: it takes over the same counter and shows the
    // new start at once, before a frame runs.
    TextCountUp::countUp(*text, 1000, 1499, 0.9f);
    EXPECT_EQ(text->text, "1,000");
    seconds(1);
    EXPECT_EQ(text->text, "1,499");
    EXPECT_EQ(o->components().size(), 2u);  // the text and one counter
}

class EaseEnds : public ::testing::TestWithParam<const char*> {};

TEST_P(EaseEnds, MapZeroAndOneExactly) {
    auto e = easeFromName(GetParam());
    ASSERT_TRUE(e.has_value());
    // Compared exactly, since a curve ending at 0.9999 would leave a tween just short of its
    // target.
    EXPECT_EQ(applyEase(*e, 0.0f), 0.0f);
    EXPECT_EQ(applyEase(*e, 1.0f), 1.0f);
    // Progress beyond 1, as after a long frame, is held at the end.
    EXPECT_EQ(applyEase(*e, 7.0f), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Names, EaseEnds,
                         ::testing::Values("Linear", "InSine", "OutSine", "InOutSine", "InQuad",
                                           "OutQuad", "InOutQuad", "InCubic", "OutCubic",
                                           "InOutCubic", "InBack", "OutBack", "OutBounce"));

}  // namespace
}  // namespace bw::test
