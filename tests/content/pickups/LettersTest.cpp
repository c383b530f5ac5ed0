/*
 * Checks how the bus collects letters and how a level's word panel follows from them. The tag on
 * the pickup chooses the path: AlfaTextUI is held to a count per level, LastAlfaParticle ignores
 * the count and starts the timed panel, and UiParticles plays its effects and stays live. Cases
 * pick the level before a letter is entered, then read the letter's own parts, the shared count in
 * the controller, the panel and the bus body.
 */
#include "PickupsFixture.h"
#include "content/pickups/WordPanel.h"
#include "platform/render/ParticleSystem.h"

namespace bw::test {
namespace {

// The children are found by index, so the order of children in the letter prefab matters: child 0
// is hidden on collection, and children 1 and 2 carry the particle effects.
bool collected(Object* letter) {
    return !letter->getComponent<BoxCollider>()->enabled() && !letter->child(0)->activeSelf() &&
           letter->getComponent<AudioSource>()->isPlaying() &&
           letter->child(1)->getComponent<ParticleSystem>()->isPlaying() &&
           letter->child(2)->getComponent<ParticleSystem>()->isPlaying();
}

// The opposite state, as a fresh letter has it. A refused letter must keep its collider and child
// 0 as well as stay silent.
bool untouched(Object* letter) {
    return letter->getComponent<BoxCollider>()->enabled() && letter->child(0)->activeSelf() &&
           !letter->getComponent<AudioSource>()->isPlaying() &&
           !letter->child(1)->getComponent<ParticleSystem>()->isPlaying();
}

struct LetterCase {
    const char* name;
    int level;
    int countBefore;
    bool taken;
};

class LetterBounds : public PickupsFixture, public ::testing::WithParamInterface<LetterCase> {};

// A letter counts while the level's bound allows; past it, and outside levels 1 to 5, it stays
// on the road untouched: no sound, no effect, the count unchanged.
TEST_P(LetterBounds, AlfaTextUITakenOnlyWithinTheLevelsBound) {
    const LetterCase& c = GetParam();
    pickLevel(c.level);
    bus();
    // Set after bus(), which creates the controller, and before enter(), which compares this count
    // with the level's bound.
    letters->CheckParticleNumber = c.countBefore;
    Object* letter = place("pickup_letter", "AlfaTextUI", "S");
    enter(letter);
    if (c.taken) {
        EXPECT_TRUE(collected(letter));
        EXPECT_EQ(letters->CheckParticleNumber, c.countBefore + 1);
    } else {
        EXPECT_TRUE(untouched(letter));
        EXPECT_TRUE(letter->activeInHierarchy());
        EXPECT_EQ(letters->CheckParticleNumber, c.countBefore);
    }
}

// The bound is the highest count at which one more letter is still taken. In level 1 a count of 3
// is taken and becomes 4, and a count of 4 is refused; in level 2 the edge lies between 2 and 3,
// in level 5 between 4 and 5. Levels 6 and 10 refuse even the first letter.
INSTANTIATE_TEST_SUITE_P(Levels, LetterBounds,
                         ::testing::Values(LetterCase{"level1_first", 1, 0, true},
                                           LetterCase{"level1_at_bound", 1, 3, true},
                                           LetterCase{"level1_past_bound", 1, 4, false},
                                           LetterCase{"level2_at_bound", 2, 2, true},
                                           LetterCase{"level2_past_bound", 2, 3, false},
                                           LetterCase{"level3_past_bound", 3, 3, false},
                                           LetterCase{"level4_at_bound", 4, 2, true},
                                           LetterCase{"level5_at_bound", 5, 4, true},
                                           LetterCase{"level5_past_bound", 5, 5, false},
                                           LetterCase{"level6_none", 6, 0, false},
                                           LetterCase{"level10_none", 10, 0, false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

struct LastCase {
    const char* name;
    int level;
    const char* panel;  // "" for none
};

class LastLetter : public PickupsFixture, public ::testing::WithParamInterface<LastCase> {};

// The last letter is taken whatever the count (here before any other letter), and a second
// later the level's word panel shows for five seconds with the bus held kinematic; then the
// panel goes and the bus is let go.
TEST_P(LastLetter, ShowsTheLevelsPanelForFiveSecondsWithTheBusHeld) {
    const LastCase& c = GetParam();
    pickLevel(c.level);
    bus();
    auto* body = busObject->getComponent<Rigidbody>();
    Object* letter = place("pickup_letter", "LastAlfaParticle", "S");
    LogCapture log;
    enter(letter);
    // An empty name marks a level without a word panel. The 1.5 s wait passes the moment at which
    // a panel would have appeared, so a late one would be caught too.
    if (!*c.panel) {
        EXPECT_TRUE(untouched(letter));
        advance(1.5);
        for (auto* p : {"StarsPanel", "BusPanel", "MoonPanel", "CarPanel", "CoachPanel"})
            EXPECT_FALSE(shown(std::string("Pickups/WordPanels/") + p)) << p;
        EXPECT_FALSE(body->isKinematic());
        return;
    }
    std::string panel = std::string("Pickups/WordPanels/") + c.panel;
    EXPECT_TRUE(collected(letter));
    // The last letter is collected without adding to the count, unlike AlfaTextUI.
    EXPECT_EQ(letters->CheckParticleNumber, 0);
    EXPECT_TRUE(log.contains("ide logic saii chl rha"));
    // The panel is due 1 s after the entry: 0.9 s is just before it and 1.1 s just after.
    advance(0.9);
    EXPECT_FALSE(shown(panel));
    advance(0.2);
    EXPECT_TRUE(shown(panel));
    EXPECT_TRUE(body->isKinematic());
    // This reaches 5.9 s and the next step 6.2 s. The panel came at 1 s and stays for five, so it
    // goes at 6 s, between the two.
    advance(4.8);
    EXPECT_TRUE(shown(panel));
    advance(0.3);
    EXPECT_FALSE(shown(panel));
    EXPECT_FALSE(body->isKinematic());
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LastLetter,
    ::testing::Values(LastCase{"level1", 1, "StarsPanel"}, LastCase{"level2", 2, "BusPanel"},
                      LastCase{"level3", 3, "MoonPanel"}, LastCase{"level4", 4, "CarPanel"},
                      LastCase{"level5", 5, "CoachPanel"}, LastCase{"level6", 6, ""}),
    [](const auto& tp) { return std::string(tp.param.name); });

class Letters : public PickupsFixture {};

TEST_F(Letters, UiParticlesZonePlaysInEveryLevelAndStaysLive) {
    // Level 8 lies outside the levels that accept letters, which shows that this tag is not held
    // to the level's bound.
    pickLevel(8);
    Object* zone = place("pickup_letter", "UiParticles");
    enter(zone);
    EXPECT_TRUE(zone->getComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(zone->child(0)->activeSelf());
    EXPECT_TRUE(zone->child(1)->getComponent<ParticleSystem>()->isPlaying());
    // The collider stays on, so the zone can be entered again, where a collected letter has its
    // collider off.
    EXPECT_TRUE(zone->getComponent<BoxCollider>()->enabled());
}

TEST_F(Letters, WordPanelShowsTheLettersFoundSoFar) {
    pickLevel(1);
    // S is entered twice because level 1's word has two of them; each entry fills one place.
    for (const char* l : {"S", "A", "S"})
        enter(place("pickup_letter", "AlfaTextUI", l));
    enter(place("pickup_letter", "LastAlfaParticle", "R"));
    // Without a T the second place stays open. R, though it comes last, goes to the fourth place
    // by its letter and not by its order. The text is right at once, a second before the panel
    // shows.
    EXPECT_EQ(text("Pickups/WordPanels/StarsPanel/Word"), "S _ A R S");
    advance(1.1);
    ASSERT_TRUE(shown("Pickups/WordPanels/StarsPanel"));
    EXPECT_EQ(text("Pickups/WordPanels/StarsPanel/Tiles/Tile0/Letter"), "S");
    // An open place reads as a question mark on its tile and as an underscore in the word line.
    EXPECT_EQ(text("Pickups/WordPanels/StarsPanel/Tiles/Tile1/Letter"), "?");
    EXPECT_EQ(text("Pickups/WordPanels/StarsPanel/Tiles/Tile4/Letter"), "S");
}

TEST_F(Letters, HidingTheBusMidHoldStillLetsItGo) {
    pickLevel(1);
    bus();
    enter(place("pickup_letter", "LastAlfaParticle", "S"));
    advance(1.5);
    ASSERT_TRUE(busObject->getComponent<Rigidbody>()->isKinematic());
    // No frame runs between this and the checks, so the release must come from the hiding itself
    // and not from the timer that would end the hold at 6 s.
    busObject->setActive(false);
    EXPECT_FALSE(busObject->getComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(letters->holdingBus());
}

TEST_F(Letters, EveryLetterHasABlockModel) {
    for (char c = 'A'; c <= 'Z'; ++c) {
        const char* const* rows = PickupLetter::glyphRows(c);
        // Stops the test here on a missing letter, since the loop below would index a null
        // pointer.
        ASSERT_NE(rows, nullptr) << c;
        int blocks = 0;
        for (int r = 0; r < PickupLetter::kRows; ++r) {
            ASSERT_EQ(std::string(rows[r]).size(), size_t(PickupLetter::kColumns)) << c << r;
            for (int k = 0; k < PickupLetter::kColumns; ++k)
                blocks += rows[r][k] == '#';
        }
        EXPECT_GE(blocks, 9) << c;
    }
    // No letter is passed, so the prefab keeps its own, and its glyph must already be built on
    // instantiation.
    Object* letter = place("pickup_letter", "AlfaTextUI");
    EXPECT_GT(letter->find("Model/Glyph")->childCount(), 9u);
}

}  // namespace
}  // namespace bw::test
