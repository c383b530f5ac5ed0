// Mouse and keyboard through real SDL events, pushed into the window's event queue as a user's
// devices would deliver them.
#include <SDL.h>

#include "WindowTestSupport.h"
#include "platform/core/ScriptCommands.h"

namespace bw {
namespace {

// The tests find these objects by path and rely on their values: Play's binding hides Panel, which
// lies clear of the button, Volume starts at 0.1, where the drag begins, and Name's limit of 20
// leaves room for the typed text.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "components": [{"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [1,1], "sizeDelta": [0,0]},
      {"type": "Image", "color": "#263238"}]},
    {"name": "Panel", "components": [{"type": "RectTransform", "anchoredPosition": [400, 250], "sizeDelta": [120, 60]},
      {"type": "Image", "color": "#e53935"}]},
    {"name": "Play", "components": [{"type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [240, 80]},
      {"type": "Image", "color": "#1e88e5", "cornerRadius": 16},
      {"type": "Button", "onClick": [{"target": "Canvas/Panel", "call": "Object.SetActive", "arg": false}]}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [1,1],
       "sizeDelta": [0,0]}, {"type": "Text", "text": "Play", "fontSize": 32, "color": "#ffffff"}]}]},
    {"name": "Volume", "components": [{"type": "RectTransform", "anchoredPosition": [0, -40], "sizeDelta": [400, 40]},
      {"type": "Slider", "value": 0.1}]},
    {"name": "Name", "components": [{"type": "RectTransform", "anchoredPosition": [0, -140], "sizeDelta": [400, 56]},
      {"type": "Image", "color": "#eceff1", "cornerRadius": 8},
      {"type": "InputField", "textComponent": "Canvas/Name/Text", "characterLimit": 20}],
     "children": [{"name": "Text", "components": [{"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [1,1],
       "sizeDelta": [-24, 0]}, {"type": "Text", "fontSize": 26, "alignment": 3}]}]}
  ]}
]})";

class WindowInteraction : public test::WindowTest {
  protected:
    // A skip in the base SetUp only returns from that function, so without this check the scene
    // would still be loaded for a test that has been skipped.
    void SetUp() override {
        test::WindowTest::SetUp();
        if (IsSkipped()) return;
        loadJson(kScene);
    }
    Object* at(const char* path) { return world->findPath(path); }
    // Runs the window, giving each frame's number to step; stops when step returns false.
    void drive(int maxFrames, std::function<bool(int)> step) { run(maxFrames, std::move(step)); }
};

TEST_F(WindowInteraction, ClickingAButtonRunsItsSceneBinding) {
    int clicks = 0;
    at("Canvas/Play")->getComponent<Button>()->onClick.addListener([&] { ++clicks; });
    drive(60, [&](int frame) {
        // Worked out from the live layout in each frame, so the test holds no fixed coordinates.
        auto p = test::windowPointOf(*world, at("Canvas/Play"));
        if (frame == 2) test::pushMouseMove(p.x, p.y);
        if (frame == 3) test::pushMouseButton(p.x, p.y, true);
        if (frame == 4) {
            // The press was pushed a frame earlier and the release comes a frame later, so the
            // button must be seen held in between.
            EXPECT_TRUE(UiSystem::of(*world).pressed(at("Canvas/Play")));
        }
        if (frame == 5) test::pushMouseButton(p.x, p.y, false);
        return frame < 8;
    });
    // The loop runs on for a few frames after the release, so a click that fired twice would be
    // counted here.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(at("Canvas/Panel")->activeSelf()) << "the binding hid the panel";
}

// The script command clicks where a screenshot shows the button: x, y from the top left.
TEST_F(WindowInteraction, TheClickAtCommandHitsTheButtonDrawnAtThatPoint) {
    int clicks = 0;
    at("Canvas/Play")->getComponent<Button>()->onClick.addListener([&] { ++clicks; });
    const ScriptCommand* clickAt = findScriptCommand("click-at");
    ASSERT_TRUE(clickAt);
    ScriptStep step;
    drive(60, [&](int frame) {
        if (frame == 2) {
            // The command takes its point as text, in pixels: a rect at 520, 240 that is 240 wide
            // and 80 high would give "640" and "280", its centre.
            test::PixelRect r = test::pixelRectOf(*world, at("Canvas/Play"));
            auto started = clickAt->start(
                *world, {std::to_string(r.x + r.w / 2), std::to_string(r.y + r.h / 2)});
            EXPECT_TRUE(started) << started.error();
            // A command that fails to start leaves step empty, and the branch below then never
            // calls it.
            if (started) step = *started;
        } else if (step && step().state != StepResult::State::Running) {
            // The step is polled once a frame and dropped as soon as it stops running, so a
            // finished step is not called again.
            step = nullptr;
        }
        return frame < 8;
    });
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(at("Canvas/Panel")->activeSelf());
}

TEST_F(WindowInteraction, DraggingASliderChangesItsValue) {
    auto* slider = at("Canvas/Volume")->getComponent<Slider>();
    std::vector<float> seen;
    slider->onValueChanged.addListener([&](float v) { seen.push_back(v); });
    drive(60, [&](int frame) {
        auto from = test::windowPointOf(*world, at("Canvas/Volume"), 0.1f, 0.5f);
        auto to = test::windowPointOf(*world, at("Canvas/Volume"), 0.8f, 0.5f);
        if (frame == 2) test::pushMouseButton(from.x, from.y, true);
        if (frame >= 3 && frame <= 9) {
            // t goes from 1/7 in frame 3 to 1 in frame 9, so the pointer covers the distance in
            // seven equal moves: with the ends 280 pixels apart, 40 pixels a frame.
            float t = float(frame - 2) / 7.0f;
            test::pushMouseMove(from.x + int(float(to.x - from.x) * t), from.y);
        }
        if (frame == 10) test::pushMouseButton(to.x, to.y, false);
        return frame < 12;
    });
    // Pointer positions are whole pixels, so the value can only come close to 0.8.
    EXPECT_NEAR(slider->value(), 0.8f, 0.01f);
    ASSERT_GE(seen.size(), 3u) << "the value followed the drag";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(WindowInteraction, TypingIntoAFieldEditsItsText) {
    auto* field = at("Canvas/Name")->getComponent<InputField>();
    std::vector<std::string> ended;
    field->onEndEdit.addListener([&](std::string t) { ended.push_back(t); });
    drive(80, [&](int frame) {
        auto p = test::windowPointOf(*world, at("Canvas/Name"));
        // The click has to come before the typing, since it gives the field the focus that the
        // text and keys go to.
        if (frame == 2) test::pushMouseButton(p.x, p.y, true);
        if (frame == 3) test::pushMouseButton(p.x, p.y, false);
        if (frame == 5) test::pushText("Ana ");
        if (frame == 6) test::pushText("Müller");
        if (frame == 7) {
            // Takes off the last letter, so "Ana Müller" becomes "Ana Mülle". The ü is two bytes
            // in UTF-8, so the text also shows that editing keeps such a letter whole.
            test::pushKey(SDLK_BACKSPACE, true);
            test::pushKey(SDLK_BACKSPACE, false);
        }
        if (frame == 8) {
            // Home moves the caret to the start, so "Dr " lands in front of the name and not after
            // it.
            test::pushKey(SDLK_HOME, true);
            test::pushKey(SDLK_HOME, false);
            test::pushText("Dr ");
        }
        if (frame == 10) {
            test::pushKey(SDLK_RETURN, true);
            test::pushKey(SDLK_RETURN, false);
        }
        return frame < 12;
    });
    EXPECT_EQ(field->text, "Dr Ana Mülle");
    // Exactly one entry: the edits before return must not raise onEndEdit, and return raises it
    // once with the final text.
    EXPECT_EQ(ended, (std::vector<std::string>{"Dr Ana Mülle"}));
    EXPECT_EQ(UiSystem::of(*world).focusedField(), nullptr) << "return ends editing";
}

TEST_F(WindowInteraction, ClosingTheWindowEndsTheLoop) {
    int frames = 0;
    // The step always returns true, so only the quit event can end the run early; 600 frames bound
    // it if the event is ignored.
    drive(600, [&](int frame) {
        frames = frame;
        if (frame == 3) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        return true;
    });
    // The event is pushed during frame 3, so one more frame may run before the loop sees it.
    EXPECT_LE(frames, 4) << "the quit event stopped the window";
}

TEST_F(WindowInteraction, AltF4Quits) {
    int frames = 0;
    drive(600, [&](int frame) {
        frames = frame;
        // The key going down with Alt held is enough to quit; no release is sent.
        if (frame == 3) test::pushKey(SDLK_F4, true, KMOD_LALT);
        return true;
    });
    EXPECT_LE(frames, 4);
}

}  // namespace
}  // namespace bw
