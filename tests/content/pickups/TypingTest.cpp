/*
 * Checks the two components that reveal a text letter by letter. INSTRUCTION picks the sentence
 * for the level and types it by real time, with a sound object that it shows and hides.
 * TextTypeWritter takes the text already on its label and reveals it by the frame time handed to
 * advance(). Both are set up on hidden objects in most cases, since showing the object starts the
 * work.
 */
#include "PickupsFixture.h"
#include "content/pickups/INSTRUCTION.h"
#include "content/pickups/TextTypeWritter.h"

namespace bw::test {
namespace {

class Typing : public PickupsFixture {
  protected:
    // An instruction text with its typing sound, hidden until the case has set it up.
    INSTRUCTION* instruction(std::vector<std::string> sentences, float delay) {
        Object* o = world->createObject("Instruction");
        o->setActive(false);
        o->addComponent<Text>();
        writter = world->createObject("Writter");
        writter->setActive(false);
        auto* audio = writter->addComponent<AudioSource>();
        // Starts as looping so that a case can see the component turn it off.
        audio->loop = true;
        auto* in = o->addComponent<INSTRUCTION>();
        in->LevelStatement = std::move(sentences);
        in->delay = delay;
        in->writter = writter;
        return in;
    }
    std::string shownText(INSTRUCTION* in) { return in->getComponent<Text>()->text; }
    // Runs one single frame of the given length, unlike the fixture's advance(), so each call can
    // pass exactly one delay.
    void realFrame(double seconds) { world->frame(secondsToTicks(seconds)); }
    Object* writter = nullptr;
};

// One letter per delay of real time, typing on while the time scale is 0; the typing sound's
// loop goes off after the first wait and its object hides once the sentence is out.
TEST_F(Typing, InstructionTypesTheLevelsSentenceInRealTime) {
    // Level 2 takes the second sentence: levels count from 1 and the list from 0.
    pickLevel(2);
    INSTRUCTION* in = instruction({"Go", "Hi!"}, 0.3f);
    in->gameObject()->setActive(true);
    EXPECT_EQ(shownText(in), "");
    EXPECT_TRUE(writter->activeSelf());
    Time::setTimeScale(0);
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        realFrame(0.31);
        seen.push_back(shownText(in));
        if (i == 0) {
            EXPECT_FALSE(writter->getComponent<AudioSource>()->loop);
        }
        // The third frame shows the last letter, but the sound object stays until one more delay
        // has passed in the fourth.
        if (i < 3) {
            EXPECT_TRUE(writter->activeSelf()) << i;
        }
    }
    // The time scale is shared beyond this case, so it goes back to 1 here. The loop holds only
    // EXPECT checks, which carry on after a failure, so this line is reached.
    Time::setTimeScale(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"H", "Hi", "Hi!", "Hi!"}));
    EXPECT_FALSE(writter->activeSelf());
    EXPECT_EQ(in->currentText, "Hi!");
}

TEST_F(Typing, AnEmptySentenceStaysEmptyAndHidesTheSoundAfterTheFirstWait) {
    pickLevel(1);
    INSTRUCTION* in = instruction({""}, 0.3f);
    in->gameObject()->setActive(true);
    EXPECT_TRUE(writter->activeSelf());
    realFrame(0.25);
    EXPECT_TRUE(writter->activeSelf());
    // 0.25 + 0.1 = 0.35 s passes the first delay of 0.3 s, and with nothing to type the sound
    // hides there.
    realFrame(0.1);
    EXPECT_FALSE(writter->activeSelf());
    EXPECT_EQ(shownText(in), "");
}

TEST_F(Typing, ALevelWithoutASentenceSaysSoAndTypesNothing) {
    pickLevel(7);
    LogCapture log;
    INSTRUCTION* in = instruction({"one", "two"}, 0.1f);
    in->gameObject()->setActive(true);
    // Long enough for five letters at this delay, so any typing would show.
    realFrame(0.5);
    EXPECT_TRUE(log.contains("LevelStatement has no sentence for level 7"));
    EXPECT_EQ(shownText(in), "");
}

TEST_F(Typing, InstructionCountsCharactersNotBytes) {
    pickLevel(1);
    // The accented letter takes two bytes in UTF-8. Four delays give four characters; counting
    // bytes would cut the text at the same four letters' first half of it.
    INSTRUCTION* in = instruction({"Caf\xc3\xa9!"}, 0.1f);
    in->gameObject()->setActive(true);
    for (int i = 0; i < 4; ++i)
        realFrame(0.11);
    EXPECT_EQ(shownText(in), "Caf\xc3\xa9");
}

struct TypeCase {
    const char* name;
    float interval;
    float dt;
    std::vector<std::string> frames;  // the text after each frame
};

class TypeWriter : public PickupsFixture, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(TypeWriter, ShowsOneCharacterPerIntervalOfFrameTime) {
    const TypeCase& c = GetParam();
    Object* o = world->createObject("Label");
    o->setActive(false);
    o->addComponent<Text>()->text = "Bus!";
    auto* tw = o->addComponent<TextTypeWritter>();
    tw->m_characterInterval = c.interval;
    o->setActive(true);
    EXPECT_EQ(tw->m_text, "Bus!");
    for (size_t i = 0; i < c.frames.size(); ++i) {
        // Called directly, so the component sees exactly the case's frame time.
        tw->advance(c.dt);
        EXPECT_EQ(o->getComponent<Text>()->text, c.frames[i]) << "frame " << i;
    }
}

// An interval of zero or less shows the whole text at once. With 0.1 and frames of 0.25, two
// letters use 0.2 and the 0.05 left over counts towards the next frame. With frames of 0.06 the
// sums are 0.06, 0.12, 0.08 and 0.14, so letters appear in the second and fourth.
INSTANTIATE_TEST_SUITE_P(
    Intervals, TypeWriter,
    ::testing::Values(TypeCase{"zero", 0.0f, 0.016f, {"Bus!", "Bus!"}},
                      TypeCase{"negative", -1.0f, 0.016f, {"Bus!"}},
                      TypeCase{"two_per_frame", 0.1f, 0.25f, {"Bu", "Bus!", "Bus!"}},
                      TypeCase{"slower_than_frames", 0.1f, 0.06f, {"", "B", "B", "Bu"}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(Typing, TypeWriterKeepsTheLeftoverTimeOnceComplete) {
    Object* o = world->createObject("Label");
    o->addComponent<Text>()->text = "Go";
    auto* tw = o->addComponent<TextTypeWritter>();
    tw->m_characterInterval = 0.1f;
    tw->advance(0.5f);
    EXPECT_EQ(tw->m_partialText, "Go");
    // Two letters use 0.2 of the 0.5 s. Once the text is complete nothing more is taken off, so
    // the next call brings 0.3 to 0.8.
    EXPECT_NEAR(tw->m_cumulativeDeltaTime, 0.3f, 1e-5);
    tw->advance(0.5f);
    EXPECT_NEAR(tw->m_cumulativeDeltaTime, 0.8f, 1e-5);
}

}  // namespace
}  // namespace bw::test
