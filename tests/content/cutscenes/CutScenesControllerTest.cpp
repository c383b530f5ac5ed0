/*
 * Loads the level scene for a given level number, moves the clock on and checks which cutscene,
 * cockpit and bus objects are shown at each moment. Levels 1 to 5 play an intro, show an
 * instruction for about eight seconds and then bring up the engine start button; levels 6 to 10
 * reach that button after about half a second; other numbers switch nothing. A skip cuts the intro
 * short and starts the same eight seconds from that moment. The checks sit just before and just
 * after each switch, so a change of timing in the controller shows up here.
 */
#include <gtest/gtest.h>

#include "content/cutscenes/IntroCutscene.h"
#include "level/GameManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/BusVehicle.h"

#include <algorithm>
#include "support/LevelSceneFixture.h"

namespace bw::test {
namespace {

class Cutscenes : public LevelSceneFixture {
  protected:
    Object* pivot() { return find("Cutscenes/RccCamera/Pivot"); }
    // A turned driving camera, so that SetCam shows by turning it back.
    void turnCamera() { pivot()->transform().setLocalEulerAngles(Vec3(0, 40, 0)); }
    // Means something only after turnCamera: without the 40 degrees set there, an angle near zero
    // would not show that anything turned the camera.
    bool cameraTurnedBack() { return std::abs(pivot()->transform().localEulerAngles().y) < 0.01f; }
    std::string intro(int level) { return "Cutscenes/Intros/Level" + std::to_string(level); }
    // The player's bus is drawn (while its double drives in during an intro, it is not).
    bool busDrawn() {
        // all_of is true for an empty range, so a bus without renderers would count as drawn if
        // emptiness were not checked first.
        auto looks = find("Bus")->getComponentsInChildren<MeshRenderer>(true);
        return !looks.empty() && std::all_of(looks.begin(), looks.end(),
                                             [](MeshRenderer* r) { return r->enabled(); });
    }
};

TEST_F(Cutscenes, IntrosPlayTheirLengthThenTheInstructionThenTheStartButton) {
    for (int level = 1; level <= 5; ++level) {
        load(level);
        turnCamera();
        // The table starts at index 0 for level 1, hence level - 1.
        float length = CutScenesController::kIntroLength[level - 1];
        EXPECT_TRUE(shown(intro(level))) << level;
        EXPECT_TRUE(shown("Cutscenes/Skip")) << level;
        EXPECT_FALSE(shown("Cutscenes/RccCamera")) << level;
        EXPECT_TRUE(shown("Bus")) << level;
        // The Bus object stays active during the intro and only its renderers are off, which is
        // why shown and busDrawn are checked separately.
        EXPECT_FALSE(busDrawn()) << level << ": the intro's own bus drives in";
        EXPECT_TRUE(shown("Cutscenes/IntroBus")) << level;
        EXPECT_EQ(shown("Cutscenes/LevelInstruction"), level == 3) << level;
        // The two steps straddle the end of the intro: first 0.05 s before it, then 0.05 s after
        // it.
        advance(length - 0.05);
        EXPECT_TRUE(shown(intro(level))) << level;
        advance(0.1);
        EXPECT_FALSE(shown(intro(level))) << level;
        EXPECT_FALSE(shown("Cutscenes/Skip")) << level;
        EXPECT_TRUE(shown("Cutscenes/RccCamera")) << level;
        EXPECT_TRUE(busDrawn()) << level;
        EXPECT_FALSE(shown("Cutscenes/IntroBus")) << level;
        EXPECT_TRUE(shown("Cutscenes/Instruction1")) << level;
        EXPECT_FALSE(shown("Cutscenes/LevelInstruction")) << level;
        // 0.05 s of the instruction's time has already passed, so this checks at 7.95 s and the
        // next step at 8.15 s, on either side of the eight seconds.
        advance(7.9);
        EXPECT_FALSE(shown("Cockpit/EngineStart")) << level;
        advance(0.2);
        EXPECT_TRUE(shown("Cockpit/EngineStart")) << level;
        EXPECT_FALSE(shown("Cutscenes/Instruction1")) << level;
        // Only the intros that end by themselves turn the camera back.
        EXPECT_EQ(cameraTurnedBack(), level <= 2) << level;
        EXPECT_FALSE(shown("Cockpit/Weather/Rain")) << level;
    }
}

TEST_F(Cutscenes, ASkipAtAnyMomentHandsOverOnceAndClosesEightSecondsLater) {
    // The moments lie early, in the middle and late in an intro. The assertion on the Skip button
    // below makes sure that the intro is still playing at each of them.
    struct Case {
        int level;
        double skipAt;
    } cases[] = {{1, 0.5}, {1, 33.5}, {2, 27.9}, {3, 10}, {4, 28.5}, {5, 0.1}};
    for (const auto& c : cases) {
        load(c.level);
        turnCamera();
        advance(c.skipAt);
        ASSERT_TRUE(shown("Cutscenes/Skip"));
        cutscenes().SkipButton();
        EXPECT_FALSE(shown("Cutscenes/Skip")) << c.level << " at " << c.skipAt;
        EXPECT_FALSE(shown(intro(c.level))) << c.level;
        EXPECT_TRUE(shown("Cutscenes/RccCamera")) << c.level;
        EXPECT_TRUE(busDrawn()) << c.level;
        EXPECT_TRUE(shown("Cutscenes/Instruction1")) << c.level;
        EXPECT_FALSE(shown("Cutscenes/LevelInstruction")) << c.level;
        // The eight seconds count from the skip. For level 1 skipped at 0.5 s, the start button is
        // due at 8.5 s, long before the intro would have ended.
        advance(7.9);
        EXPECT_FALSE(shown("Cockpit/EngineStart"))
            << c.level << ": not when the intro would have ended";
        EXPECT_TRUE(shown("Cutscenes/Instruction1")) << c.level;
        advance(0.2);
        EXPECT_TRUE(shown("Cockpit/EngineStart")) << c.level;
        EXPECT_FALSE(shown("Cutscenes/Instruction1")) << c.level;
        // Nothing of the stopped intro comes back later.
        find("Cockpit/EngineStart")->setActive(false);
        // The button was hidden by hand just before, so if a leftover of the stopped intro showed
        // it again within these 40 s, the next check would see it.
        advance(40);
        EXPECT_FALSE(shown("Cockpit/EngineStart")) << c.level;
        EXPECT_FALSE(cameraTurnedBack()) << c.level << ": a skip leaves the camera as it is";
    }
}

// Level 3's instruction panel is found through the level controller when there is one; one
// that comes up while the intro plays (its scene references resolved late, say) must not
// leave the panel the intro showed on the screen for the whole level.
TEST_F(Cutscenes, LevelThreesInstructionGoesWithTheIntroWhateverCameUpMeanwhile) {
    for (bool skipped : {true, false}) {
        load(3);
        ASSERT_TRUE(shown("Cutscenes/LevelInstruction"));
        Object* other = world->createObject("OtherPanel");
        Object* gm = world->createObject("GameManager");
        // This level controller appears after the intro has shown its panel and points at a
        // different one. Looking the panel up again at the end would therefore hide the wrong
        // object.
        gm->addComponent<GameManager>()->LevelInstrution = ObjectRef(other);
        advance(1);
        ASSERT_TRUE(shown("OtherPanel"));
        if (skipped)
            cutscenes().SkipButton();
        else
            advance(CutScenesController::kIntroLength[2]);
        // When the intro is played out, its full length is added to the second that has already
        // passed, so this check comes about one second after the end.
        EXPECT_FALSE(shown("Cutscenes/LevelInstruction")) << (skipped ? "skipped" : "played");
        EXPECT_TRUE(shown("OtherPanel")) << "a panel the intro did not show is left alone";
        world.reset();
        // Instance is static, so it is cleared by hand before the second pass loads its scene;
        // that pass must also start without a level controller.
        GameManager::Instance.reset();
    }
}

TEST_F(Cutscenes, LateLevelsHandOverWithTheWeatherExceptLevelNine) {
    for (int level = 6; level <= 10; ++level) {
        load(level);
        turnCamera();
        EXPECT_TRUE(shown("Cutscenes/RccCamera")) << level;
        EXPECT_FALSE(shown("Cutscenes/Skip")) << level;
        // The start button is checked at 0.45 s and at 0.55 s, and the camera at 0.65 s, so the
        // camera may turn back slightly later than the button appears.
        advance(0.45);
        EXPECT_FALSE(shown("Cockpit/EngineStart")) << level;
        advance(0.1);
        EXPECT_TRUE(shown("Cockpit/EngineStart")) << level;
        EXPECT_EQ(shown("Cockpit/Weather/Rain"), level != 9) << level;
        EXPECT_EQ(shown("Cockpit/Weather/ThunderStorm"), level != 9) << level;
        advance(0.1);
        EXPECT_TRUE(cameraTurnedBack()) << level;
        for (int i = 1; i <= 5; ++i)
            EXPECT_FALSE(shown(intro(i))) << level;
    }
}

TEST_F(Cutscenes, ASkipDuringTheHandOverStopsItBeforeTheStartButton) {
    load(6);
    advance(0.2);
    // Level 6 does not show the Skip button, so it is switched on here to prove that SkipCutScene
    // hides it. At 0.2 s the hand-over is still waiting, and the two seconds that follow would be
    // enough for it to finish.
    find("Cutscenes/Skip")->setActive(true);
    cutscenes().SkipCutScene();
    EXPECT_FALSE(shown("Cutscenes/Skip"));
    advance(2);
    EXPECT_FALSE(shown("Cockpit/EngineStart"));
    EXPECT_FALSE(shown("Cockpit/Weather/Rain"));
}

TEST_F(Cutscenes, ALevelOutsideOneToTenSwitchesNothing) {
    // 0 and 11 are the nearest numbers outside the range, and -3 covers a negative one, which must
    // not be used as a table index.
    for (int level : {0, 11, -3}) {
        load(level);
        EXPECT_TRUE(shown("Cutscenes/RccCamera")) << level << ": as the scene set it";
        EXPECT_FALSE(shown("Cutscenes/Skip")) << level;
        advance(40);
        EXPECT_FALSE(shown("Cockpit/EngineStart")) << level;
        EXPECT_FALSE(shown("Cutscenes/Instruction1")) << level;
        EXPECT_FALSE(shown("Cockpit/Weather/Rain")) << level;
        for (int i = 1; i <= 5; ++i)
            EXPECT_FALSE(shown(intro(i))) << level;
    }
}

TEST_F(Cutscenes, WithoutTheMenusRecordTheLevelSceneOpensOnLevelOne) {
    // Level 0 with the record in place switches nothing, as the test above shows; it is the false
    // here that makes the scene fall back to level 1.
    load(0, 0, false);
    EXPECT_TRUE(shown(intro(1)));
    EXPECT_TRUE(shown("Cutscenes/Skip"));
}

TEST_F(Cutscenes, ABusNumberOutsideZeroToThreeTouchesNoBusModel) {
    load(1, 7);
    Object* spare = world->createObject("Spare");
    // All four slots point at the same spare object, so switching off any one of them would show,
    // whichever index the bus number 7 might be turned into.
    cutscenes().Players = {ObjectRef(spare), ObjectRef(spare), ObjectRef(spare), ObjectRef(spare)};
    cutscenes().PlayersDeActive();
    EXPECT_TRUE(spare->activeSelf());
    // The hand-over has to go on without a bus model: the instruction must still appear after the
    // skip.
    cutscenes().SkipButton();
    EXPECT_TRUE(spare->activeSelf());
    EXPECT_TRUE(shown("Cutscenes/Instruction1"));
}

// The intros are data: each covers its level's length with shots that follow one another
// forwards, and shows the bus arriving and the first stop of the level's own route.
TEST_F(Cutscenes, EachIntroFillsItsLengthOverTheLevelsRoute) {
    load(1);
    for (int level = 1; level <= 5; ++level) {
        auto* ic = find(intro(level))->getComponent<IntroCutscene>();
        ASSERT_NE(ic, nullptr);
        float length = CutScenesController::kIntroLength[level - 1];
        EXPECT_FLOAT_EQ(ic->length, length) << level;
        ASSERT_FALSE(ic->shots.empty()) << level;
        EXPECT_FLOAT_EQ(ic->shots.front().start, 0) << level;
        for (size_t i = 1; i < ic->shots.size(); ++i) {
            const auto& prev = ic->shots[i - 1];
            // Each shot must start where the one before it ends, with neither gap nor overlap
            // beyond about a hundredth of a second, which leaves room for rounded times in the
            // data.
            EXPECT_NEAR(ic->shots[i].start, prev.start + prev.duration, 0.011) << level << " " << i;
        }
        const auto& last = ic->shots.back();
        EXPECT_NEAR(last.start + last.duration, length, 0.011) << level;
        for (const auto& c : ic->captions)
            EXPECT_LE(c.start + c.duration, length) << level << " " << c.text;
        EXPECT_LE(ic->arriveStart + ic->arriveDuration, length) << level;
    }
    // Level 1 has a route in this scene: the intro places itself on it.
    auto* ic = find(intro(1))->getComponent<IntroCutscene>();
    // The three legs are 30, about 31.62 and about 36.06 long, so the route comes to about 97.68.
    EXPECT_NEAR(ic->routeLength(), 30 + std::sqrt(100.0f + 900) + std::sqrt(400.0f + 900), 0.01);
    EXPECT_EQ(ic->stopPosition(), Vec3(10, 0, 60));  // the end of the first leg
    Object* camera = find(intro(1) + "/Camera");
    Vec3 before = camera->transform().position();
    float lastTime = ic->time();
    // f counts frames at 60 a second and each pass covers 30 of them, so the loop runs for at most
    // 34 s. It stops early once the intro closes, because its time need not grow after that.
    for (int f = 0; f < 60 * 34; f += 30) {
        advance(0.5);
        if (!find(intro(1))->activeInHierarchy()) break;
        EXPECT_GT(ic->time(), lastTime);
        lastTime = ic->time();
    }
    EXPECT_NE(camera->transform().position(), before);
}

}  // namespace
}  // namespace bw::test
