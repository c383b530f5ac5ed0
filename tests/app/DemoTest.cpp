// The demo hands control over on any key or mouse button of the frame just run, and not on
// a frame without one (pointer moves and held keys included).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "RunBusway.h"
#include "app/Demo.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/store/DataDirLock.h"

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
    ComponentRegistry registry;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World world(registry, "no-assets");  // input is a world's, so each case starts idle
        c.feed();
        Input::beginFrame(1.0 / 60);
        EXPECT_EQ(playerWantsControl(), c.takesOver);
        Input::beginFrame(1.0 / 60);
        EXPECT_FALSE(playerWantsControl()) << "only the frame it happened in";
    }
}

// A second demo on the same data directory must not pull the running one's store from under
// it: the folder is cleared only once its lock is held; an idle demo folder is made anew.
TEST(Demo, ADemoFolderInUseIsLeftAsItIs) {
    struct Case {
        const char* what;
        bool inUse;
    } cases[] = {{"a demo playing there", true}, {"an old demo's folder", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir base;
        const std::filesystem::path demo = std::filesystem::path(base.str()) / "demo";
        std::filesystem::create_directories(demo);
        std::ofstream(demo / ".busway-demo") << "busway --demo plays here\n";
        std::ofstream(demo / "store.db") << "the running demo's progress";
        std::unique_ptr<DataDirLock> running;
        if (c.inUse) {
            auto held = DataDirLock::acquire(demo.string());
            ASSERT_TRUE(held) << held.error();
            running = std::move(held).value();
        }
        CommandLine cl;
        cl.dataDir = base.str();
        cl.demo = true;
        Status prepared = prepareDemo(cl);
        if (c.inUse) {
            ASSERT_FALSE(prepared);
            EXPECT_NE(prepared.error().find("the data directory " + demo.string() +
                                            " is used by another Busway process; nothing in it "
                                            "was removed"),
                      std::string::npos)
                << prepared.error();
            EXPECT_TRUE(std::filesystem::exists(demo / "store.db"));
            EXPECT_EQ(cl.dataDir, base.str()) << "the command line is left as it was";
        } else {
            ASSERT_TRUE(prepared) << prepared.error();
            EXPECT_FALSE(std::filesystem::exists(demo / "store.db"));
            EXPECT_TRUE(std::filesystem::exists(demo / ".busway-demo"));
            EXPECT_EQ(cl.dataDir, demo.string());
            // The game takes the folder's lock again as its store opens.
            EXPECT_TRUE(DataDirLock::acquire(demo.string()));
        }
    }
}

}  // namespace
}  // namespace bw::test
