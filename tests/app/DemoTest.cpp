// The demo hands control over on any key or mouse button of the frame just run, and not on
// a frame without one (pointer moves and held keys included).
#include <gtest/gtest.h>

#include "app/Demo.h"
#include "platform/input/Input.h"

namespace bw::test {
namespace {

TEST(Demo, AnyKeyOrClickHandsControlToThePlayer) {
    struct Case {
        const char* what;
        void (*feed)();
        bool takesOver;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a key", [] { Input::queueKey(KeyCode::Space, true); }, true},
        {"the left button", [] { Input::queueMouseButton(0, true); }, true},
        {"the right button", [] { Input::queueMouseButton(1, true); }, true},
        {"a pointer move",
         [] {
             Input::queueMouseMove({300, 200});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Input::reset();
        c.feed();
        Input::beginFrame(1.0 / 60);
        EXPECT_EQ(playerWantsControl(), c.takesOver);
        Input::beginFrame(1.0 / 60);
        EXPECT_FALSE(playerWantsControl()) << "only the frame it happened in";
    }
    Input::reset();
}

}  // namespace
}  // namespace bw::test
