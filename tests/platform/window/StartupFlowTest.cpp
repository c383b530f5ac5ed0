// The play command's start: the splash, the timed loading screen counting to 100%, the app-open
// ad of the launch (not on a first start, where the consent form is up when it loads), then
// the main menu, each drawn in a real window and checked in its screenshot.
#include <SDL.h>
#include <unistd.h>

#include <map>

#include "WindowTestSupport.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/core/Scene.h"

namespace bw {
namespace {

using test::PixelRect;
using test::Png;

// One requested screenshot and what was on screen when it was written. The path is set at the
// request, the other fields only by the callback. A field no stage filled keeps its default, and
// the tests use that to choose their checks: an empty percent means no loading bar to measure.
struct Shot {
    std::string path;
    std::string scene;
    float fill = -1;      // the bar's fillAmount when it was taken
    std::string percent;  // the loading screen's text when it was taken
    bool adUp = false;    // a full-screen ad was on screen under it
    PixelRect bar, percentRect, title, play;
};

// Columns of the bar's rect whose middle row shows the fill colour.
int filledColumns(const Png& png, const PixelRect& r, const unsigned char* fill) {
    // One row through the middle stands for the whole bar. Each channel must be less than 40 off:
    // for a blue of 63, 24 to 102 pass.
    int y = r.y + r.h / 2, n = 0;
    for (int x = r.x; x < r.x + r.w; ++x) {
        const unsigned char* p = png.at(x, y);
        if (std::abs(p[0] - fill[0]) < 40 && std::abs(p[1] - fill[1]) < 40 &&
            std::abs(p[2] - fill[2]) < 40)
            ++n;
    }
    return n;
}

// Width of the columns in a rect holding pixels far from the colour at its corner: the extent
// of what is written on a plain background.
int inkWidth(const Png& png, const PixelRect& r) {
    // The corner pixel stands for the background, so the rect's first pixel must be free of
    // writing.
    const unsigned char* bg = png.at(std::max(0, r.x), std::max(0, r.y));
    int first = -1, last = -1;
    for (int x = r.x; x < r.x + r.w; ++x) {
        for (int y = r.y; y < r.y + r.h; ++y) {
            const unsigned char* p = png.at(x, y);
            // The three channel differences are summed, so a faint edge pixel does not count: 50
            // off in each channel makes 150, which is still background.
            if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 150) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    // Gaps between letters count, as only the outermost columns matter. Ink in columns 10 and 59
    // gives 50; no ink gives 0.
    return first < 0 ? 0 : last - first + 1;
}

// Matches on the text a player reads, with rich text tags stripped, and skips buttons that are
// inactive or disabled. The walk is not cut short, so the test of found makes the first match win.
// Returns the button's object, or null when there is none.
Object* findButtonLabelled(World& w, const std::string& label) {
    Object* found = nullptr;
    w.forEachComponent([&](Component& c) {
        auto* b = dynamic_cast<Button*>(&c);
        if (found || !b || !b->isActiveAndEnabled()) return;
        if (auto* t = b->gameObject()->getComponentInChildren<Text>();
            t && Text::stripRichText(t->text) == label) {
            found = b->gameObject();
        }
    });
    return found;
}

class StartupFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (auto display = displayAvailable(); !display)
            GTEST_SKIP() << "no display: " << display.error() << " (run under xvfb-run)";
        // The process id keeps test processes running side by side out of each other's data.
        dataDir =
            std::filesystem::temp_directory_path() / ("busway-flow-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
    }
    void TearDown() override {
        // With an error code the removal does not throw, so a leftover file cannot fail a test.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // Plays from start-up to the main menu in a window, answering the consent question when
    // it is asked, and screenshots the stages. Returns the shots, checked by the caller.
    std::vector<Shot> playToMenu(const std::string& run, bool& askedConsent) {
        CommandLine cl;
        cl.dataDir = dataDir.string();
        cl.configFile = (dataDir / "settings.toml").string();
        auto created = Game::create(cl);
        EXPECT_TRUE(created) << created.error();
        if (!created) return {};
        std::unique_ptr<Game> game = std::move(created).value();
        auto started = game->start("");
        EXPECT_TRUE(started) << started.error();
        World& w = game->world();
        auto dir = test::screenshotDir();
        std::vector<Shot> shots;
        shots.reserve(256);
        std::map<std::string, bool> taken;
        int menuFrames = 0, clickAt = -1, closeAt = -1, frame = 0, consentFrames = 0;
        askedConsent = false;
        std::string scene;
        // What a shot shows is noted when it is written, in the frame it shows.
        auto take = [&](const std::string& name, std::function<void(Shot&)> note) {
            shots.push_back({});
            size_t i = shots.size() - 1;
            shots[i].path = (dir / (run + "-" + name + ".png")).string();
            requestScreenshot(shots[i].path, [&shots, &w, i, note](bool ok) {
                EXPECT_TRUE(ok) << shots[i].path;
                shots[i].scene = w.activeScene() ? w.activeScene()->name() : "";
                note(shots[i]);
            });
        };
        auto shown = [&w](const char* path) {
            Object* o = w.findPath(path);
            return o && o->activeInHierarchy();
        };
        WindowOptions o;
        o.vsync = false;
        o.paced = true;
        o.audio = false;
        o.seconds = 60;
        int rc = runWindow(w, o, [&] {
            ++frame;
            scene = w.activeScene() ? w.activeScene()->name() : "";
            if (scene == "startup" && shown("Canvas/Splash") && !taken["splash"]) {
                taken["splash"] = true;
                take("splash-" + std::to_string(frame), [&w](Shot& s) {
                    s.title = test::pixelRectOf(w, w.findPath("Canvas/Splash/Title"));
                });
            }
            // A first start asks for consent over whatever shows: answer it as a player would,
            // a second after the form came up; by then the launch's app-open ad has loaded
            // (0.3 s) and, the form being up, has not opened under it.
            Object* consent = findButtonLabelled(w, "Consent");
            if (consent) {
                auto p = test::windowPointOf(w, consent);
                if (clickAt < 0 && ++consentFrames > 60) {
                    askedConsent = true;
                    clickAt = frame;
                    take("consent", [&](Shot& s) { s.adUp = shown("AdsSdk/FullScreen"); });
                    test::pushMouseMove(p.x, p.y);
                    test::pushMouseButton(p.x, p.y, true);
                } else if (frame == clickAt + 2) {
                    test::pushMouseButton(p.x, p.y, false);
                }
            }
            // The launch's app-open ad: seen over the start-up scene, then closed.
            Object* close = consent ? nullptr : findButtonLabelled(w, "Close");
            if (close && closeAt < 0) {
                auto p = test::windowPointOf(w, close);
                closeAt = frame;
                take("app-open", [](Shot&) {});
                test::pushMouseMove(p.x, p.y);
                test::pushMouseButton(p.x, p.y, true);
            } else if (closeAt > 0 && frame == closeAt + 2) {
                auto p = test::windowPointOf(w, w.findPath("AdsSdk/FullScreen/Close"));
                test::pushMouseButton(p.x, p.y, false);
            }
            bool adUp = shown("AdsSdk/FullScreen");
            if (scene == "startup" && shown("Canvas/Loading") && !adUp) {
                Object* percent = w.findPath("Canvas/Loading/Percent");
                std::string text = percent ? percent->getComponent<Text>()->text : "";
                bool middle = text.size() == 3 && text >= "40%" && text <= "70%";
                const char* which = middle           ? "loading-middle"
                                    : text == "100%" ? "loading-100"
                                                     : nullptr;
                if (which && !taken[which]) {
                    taken[which] = true;
                    take(which, [&w](Shot& s) {
                        Object* bar = w.findPath("Canvas/Loading/Bar");
                        Object* pc = w.findPath("Canvas/Loading/Percent");
                        if (!bar || !pc) return;
                        s.percent = pc->getComponent<Text>()->text;
                        s.fill = bar->getComponent<Image>()->fillAmount;
                        s.bar = test::pixelRectOf(w, bar);
                        s.percentRect = test::pixelRectOf(w, pc);
                    });
                }
            }
            if (scene == "main_menu" && ++menuFrames == 20) {
                take("main-menu", [&w](Shot& s) {
                    s.title = test::pixelRectOf(w, w.findPath("Canvas/Title"));
                    s.play = test::pixelRectOf(w, w.findPath("Canvas/Play"));
                });
            }
            return menuFrames < 21;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_GE(menuFrames, 21) << run << ": the main menu never came; the last scene was "
                                  << scene;
        if (askedConsent) {
            EXPECT_EQ(closeAt, -1) << run << ": a launch ad on the first start, after the form";
        } else {
            EXPECT_GT(closeAt, 0) << run << ": no app-open ad at launch";
        }
        game.reset();
        return shots;
    }

    std::filesystem::path dataDir;
};

// Searches the whole path, run name included, and gives the first match in the order of the
// requests. The pointer is into the caller's vector and lasts only as long as that stays
// unchanged.
const Shot* findShot(const std::vector<Shot>& shots, const std::string& part) {
    for (const Shot& s : shots) {
        if (s.path.find(part) != std::string::npos) return &s;
    }
    return nullptr;
}

// The bar's fill colour as red, green and blue, the reference for filledColumns.
const unsigned char kBarYellow[3] = {0xff, 0xd2, 0x3f};

TEST_F(StartupFlow, FirstStartAsksConsentThenReachesTheMenu) {
    bool asked = false;
    auto shots = playToMenu("first-start", asked);
    EXPECT_TRUE(asked) << "a fresh data folder asks for consent";
    ASSERT_NE(findShot(shots, "main-menu"), nullptr);
    const Shot* consent = findShot(shots, "consent");
    ASSERT_NE(consent, nullptr);
    EXPECT_FALSE(consent->adUp) << "the launch's app-open ad does not open under the consent form";
    EXPECT_EQ(consent->scene, "startup");
    for (const Shot& s : shots) {
        Png png;
        ASSERT_TRUE(png.load(s.path)) << s.path;
        EXPECT_GT(png.stats(0, 0, png.width, png.height).spread, 8) << s.path << " is blank";
    }
}

TEST_F(StartupFlow, SplashLoadingScreenAndMenuAreDrawn) {
    bool asked = false;
    playToMenu("consent-run", asked);  // answers consent, so the next start shows the splash bare
    auto shots = playToMenu("start", asked);
    EXPECT_FALSE(asked) << "consent is asked once";
    int splashes = 0;
    for (const Shot& s : shots) {
        Png png;
        ASSERT_TRUE(png.load(s.path)) << s.path;
        EXPECT_GT(png.stats(0, 0, png.width, png.height).spread, 8) << s.path << " is blank";
        // The menu shot has a title rect too, so the scene is checked as well to pick out the
        // splash.
        if (s.scene == "startup" && s.title.w > 0) {
            ++splashes;
            EXPECT_GT(inkWidth(png, s.title), 100) << s.path << ": the splash's title is written";
        }
        if (!s.percent.empty()) {
            // The drawn bar must agree with its own fillAmount: at 0.5 a bar 400 pixels wide
            // should show 200 yellow columns, give or take 3.
            EXPECT_NEAR(filledColumns(png, s.bar, kBarYellow), s.fill * float(s.bar.w), 3)
                << s.path;
            EXPECT_GT(inkWidth(png, s.percentRect), 20) << s.path << ": the percentage is drawn";
        }
    }
    EXPECT_GT(splashes, 0) << "no frame of the splash was seen";
    const Shot* ad = findShot(shots, "app-open");
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->scene, "startup") << "the launch's app-open ad shows over the start-up scene";
    const Shot* full = findShot(shots, "loading-100");
    ASSERT_NE(full, nullptr) << "the loading screen never showed 100%";
    Png fullPng;
    ASSERT_TRUE(fullPng.load(full->path));
    EXPECT_EQ(full->percent, "100%");
    EXPECT_NEAR(filledColumns(fullPng, full->bar, kBarYellow), full->bar.w, 3)
        << "a full bar at 100%";
    // A run without a middle shot still passes, unlike one without the 100% shot.
    if (const Shot* middle = findShot(shots, "loading-middle")) {
        Png midPng;
        ASSERT_TRUE(midPng.load(middle->path));
        EXPECT_GT(inkWidth(fullPng, full->percentRect), inkWidth(midPng, middle->percentRect))
            << "\"100%\" is wider than \"" << middle->percent << "\"";
        // The middle shot is requested at 70% at most, which leaves room below three quarters: 280
        // of 400 pixels against a limit of 300.
        EXPECT_LT(filledColumns(midPng, middle->bar, kBarYellow), middle->bar.w * 3 / 4);
    }
    const Shot* menu = findShot(shots, "main-menu");
    ASSERT_NE(menu, nullptr);
    Png menuPng;
    ASSERT_TRUE(menuPng.load(menu->path));
    EXPECT_GT(inkWidth(menuPng, menu->title), 100) << "the title is written";
    auto play = menuPng.stats(menu->play.x, menu->play.y, menu->play.w, menu->play.h);
    // Compares with a patch of the same size ending 10 pixels above the button: for a button at y
    // 400 and 60 high, rows 330 to 389.
    auto above =
        menuPng.stats(menu->play.x, menu->play.y - menu->play.h - 10, menu->play.w, menu->play.h);
    EXPECT_GT(std::abs(play.r - above.r) + std::abs(play.g - above.g) + std::abs(play.b - above.b),
              30)
        << "the Play button stands out from the background";
}

}  // namespace
}  // namespace bw
