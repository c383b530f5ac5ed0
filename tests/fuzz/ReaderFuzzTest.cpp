// Every reader of outside input, fed its seed corpus (tests/fuzz/corpus/<reader>/, plus the
// game's own files where it has some) and mutations of it. A reader passes when no input ends
// the program and no exception escapes it; errors are the reader's to report as text.
//
// The suite runs a few hundred cases per reader. tools/fuzz.sh runs many more, each in a child
// process (BUSWAY_FUZZ_FORK=1), so that a crash is counted and classified instead of ending
// the run. Environment:
//   BUSWAY_FUZZ_CASES     cases per reader (default 400)
//   BUSWAY_FUZZ_SEED      mutator seed (default 1)
//   BUSWAY_FUZZ_FORK      1: one child process per case
//   BUSWAY_FUZZ_REPORT    append one line per reader to this file
//   BUSWAY_FUZZ_FINDINGS  save the input of each finding in this folder
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "Mutator.h"
#include "app/Game.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/Settings.h"
#if __has_include("content/levels/LevelFile.h")
#include "content/levels/LevelFile.h"
#define BUSWAY_FUZZ_LEVELS 1
#endif
#include "platform/ads_sdk/AdCreative.h"
#include "platform/ads_sdk/Consent.h"
#include "platform/backend/AnalyticsUploader.h"
#include "platform/backend/HttpClient.h"
#include "platform/backend/RemoteConfigDocument.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/ScriptCommands.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
// Guarded so the harness also builds against the readers as they were before these two
// existed (to show what it finds there).
#if __has_include("platform/store/StoreValueText.h")
#include "platform/store/StoreValueText.h"
#define BUSWAY_FUZZ_STORE_TEXT 1
#endif
#include "support/TempAssets.h"

namespace bw::fuzz {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atol(v) : fallback;
}

// "@deep(N)@" in a seed stands for a list nested N deep, so the corpus stays small.
std::string expandSeed(std::string s) {
    for (size_t p; (p = s.find("@deep(")) != std::string::npos;) {
        size_t close = s.find(")@", p);
        if (close == std::string::npos) break;
        const size_t n = std::stoul(s.substr(p + 6, close - p - 6));
        s.replace(p, close + 2 - p, std::string(n, '[') + std::string(n, ']'));
    }
    return s;
}

// What the readers share: a copy of the game's assets, a world on the game's registry with a
// scene loaded (scripts look at it), and an HTTP client that never reaches the network.
class Env {
  public:
    static Env& get() {
        static Env env;
        return env;
    }

    fs::path root() const { return assets.dir(); }
    World& world() { return *world_; }
    HttpClient& http() {
        if (!http_) {
            http_ = std::make_unique<HttpClient>();
            http_->setNetworkAvailable(false);
        }
        return *http_;
    }
    const std::string& storeSeed() const { return storeSeed_; }

  private:
    Env() {
        setLogToStderr(false);
        registerGameComponents();
        ScriptRunner::registerBuiltins();
        fs::copy(BUSWAY_SOURCE_DIR "/assets", assets.dir(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        assets.scene("fuzz_base", R"({"objects": [{"name": "Canvas"}]})");
        world_ = std::make_unique<World>(ComponentRegistry::global(), assets.dir());
        EXPECT_TRUE(world_->loadSceneNow("fuzz_base"));
        // A real store file, as the game leaves it, for the store reader's seed.
        fs::path dir = assets.dir() / "store-seed";
        {
            auto s = Store::open(dir.string()).value();
            s->setInt("Coin", 1500);
            s->setInt("levels", 3);
            s->setFloat("musicSlider", 0.5f);
            s->setString("PlayerName", "Ada");
        }
        storeSeed_ = readFile(dir / "store.db");
    }

    test::TempAssets assets;
    std::unique_ptr<World> world_;
    std::unique_ptr<HttpClient> http_;
    std::string storeSeed_;
};

// Commands whose start and first steps only read their arguments and the world: the script
// reader runs these (others would press buttons, take screenshots or quit).
const std::set<std::string> kSafeCommands = {
    "wait",     "frames",      "wait-scene",     "wait-shown", "wait-log",    "wait-ad-server",
    "set-pref", "expect-pref", "expect-no-pref", "expect-log", "expect-scene"};

struct Reader {
    const char* name;
    std::function<void(const std::string&)> read;
    std::vector<fs::path> extraSeeds;  // the game's own files of this kind
};

std::vector<Reader> readers() {
    const fs::path assets = BUSWAY_SOURCE_DIR "/assets";
    auto jsonIn = [](const fs::path& dir) {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().extension() == ".json" && e.path().filename() != "build.json")
                out.push_back(e.path());
        }
        return out;
    };
    return {
        {"scene",
         [](const std::string& in) {
             Env& env = Env::get();
             writeFile(env.root() / "scenes" / "fuzzed.json", in);
             SceneData data;
             data.name = "fuzzed";
             if (SceneBuilder::parse(env.root() / "scenes" / "fuzzed.json", data))
                 (void)SceneBuilder::build(env.world(), data);
         },
         jsonIn(assets / "scenes")},
            {"prefab",
             [](const std::string& in) {
                 Env& env = Env::get();
                 writeFile(env.root() / "prefabs" / "fuzzed.json", in);
                 (void)SceneBuilder::buildPrefab(env.world(), "fuzzed", nullptr);
             },
             jsonIn(assets / "prefabs")},
            {"build-list",
             [](const std::string& in) {
                 test::TempAssets other;
                 other.write("scenes/build.json", in);
                 World w(ComponentRegistry::global(), other.dir());
                 (void)w.sceneCount();
             },
             {assets / "scenes" / "build.json"}},
#if BUSWAY_FUZZ_LEVELS
            {"level",
             [](const std::string& in) {
                 Env& env = Env::get();
                 writeFile(env.root() / "fuzzed_level.json", in);
                 (void)levels::readLevelFile(env.root() / "fuzzed_level.json",
                                             env.root() / "prefabs");
             },
             jsonIn(assets / "levels")},
#endif
            {"settings",
             [](const std::string& in) {
                 fs::path p = Env::get().root() / "fuzzed.toml";
                 writeFile(p, in);
                 std::vector<std::string> errors;
                 (void)loadSettings(p.string(), errors);
             },
             {}},
            {"script",
             [](const std::string& in) {
                 auto script = parseScript("fuzzed.txt", in);
                 if (!script) return;
                 World& w = Env::get().world();
                 size_t run = 0;
                 for (const auto& line : script->lines) {
                     if (++run > 64) break;
                     const ScriptCommand* cmd = findScriptCommand(line.command);
                     if (!cmd || !kSafeCommands.count(line.command)) continue;
                     Result<ScriptStep> step = cmd->start(w, line.args);
                     // The ad server's wait asks the ads module, which this world has not set up.
                     if (step && *step && line.command != "wait-ad-server") {
                         for (int i = 0; i < 2 && (*step)().state == StepResult::State::Running;
                              ++i) {
                         }
                     }
                 }
             },
             {}},
#if BUSWAY_FUZZ_STORE_TEXT
            {"consent", [](const std::string& in) { (void)readConsentAnswer(in); }, {}},
#endif
            {"remote-config",
             [](const std::string& in) { (void)parseConfigDocument(in); },
             {assets / "remote_config.json"}},
            {"remote-config-cache",
             [](const std::string& in) {
                 fs::path p = Env::get().root() / "fuzzed_cache.json";
                 writeFile(p, in);
                 (void)readConfigCache(p.string());
             },
             {}},
            {"ad-creative", [](const std::string& in) { (void)parseCreative(in); }, {}},
            {"outbox",
             [](const std::string& in) {
                 Env& env = Env::get();
                 fs::path p = env.root() / "fuzzed_outbox.jsonl";
                 writeFile(p, in);
                 AnalyticsUploadOptions o;
                 o.collectorAddress = "http://127.0.0.1:9/collect";
                 o.outboxPath = p.string();
                 AnalyticsUploader up(o, env.http());
                 up.enqueue(R"({"name":"fuzz"})");
             },
             {}},
            {"store",
             [](const std::string& in) {
                 fs::path dir = Env::get().root() / "fuzzed-store";
                 std::error_code ec;
                 fs::remove_all(dir, ec);
                 fs::create_directories(dir);
                 writeFile(dir / "store.db", in);
                 if (auto opened = Store::open(dir.string())) {
                     Store& s = **opened;
                     (void)s.entries();
                     s.setInt("Coin", s.getInt("Coin") + 1);
                 }
             },
             {}},
#if BUSWAY_FUZZ_STORE_TEXT
            {"store-value-text",
             [](const std::string& in) {
                 for (const char* kind : {"", "int", "float", "string"})
                     (void)storeValueFromText(in, kind);
             },
             {}},
#endif
    };
}

void PrintTo(const Reader& r, std::ostream* os) {
    *os << r.name;
}

struct Outcome {
    bool ok = true;
    std::string what;  // the kind of finding
};

Outcome runInProcess(const Reader& r, const std::string& input) {
    try {
        r.read(input);
    } catch (const std::exception& e) {
        return {false, std::string("exception escaped: ") + std::string(e.what()).substr(0, 80)};
    } catch (...) {
        return {false, "exception escaped: not a std::exception"};
    }
    return {};
}

// The child runs the case; a crash, a sanitizer report or an escaped exception is a finding,
// classified by the sanitizer's summary line or the signal.
Outcome runInChild(const Reader& r, const std::string& input) {
    char errPath[] = "/tmp/busway-fuzz-XXXXXX";
    int errFd = mkstemp(errPath);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(errFd, 2);
        // A case that never ends is a finding too (signal 14), not a stalled run.
        alarm(60);
        Outcome o = runInProcess(r, input);
        if (!o.ok) {
            std::fprintf(stderr, "%s\n", o.what.c_str());
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::string err = readFile(errPath);
    close(errFd);
    unlink(errPath);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
        return {false, err.substr(0, err.find('\n'))};
    }
    for (const char* mark :
         {"SUMMARY: ", "runtime error: ", "terminate called", "hard rss limit exhausted"}) {
        if (auto p = err.find(mark); p != std::string::npos) {
            std::string line = err.substr(p, err.find('\n', p) - p);
            // Strip addresses and paths so one fault counts once.
            if (auto q = line.find(" /"); q != std::string::npos && q > 20) line.resize(q);
            return {false, line.substr(0, 120)};
        }
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return {false, "did not end in 60 s"};
    if (WIFSIGNALED(status)) return {false, "signal " + std::to_string(WTERMSIG(status))};
    return {false, "exit " + std::to_string(WEXITSTATUS(status))};
}

class ReaderFuzz : public ::testing::TestWithParam<Reader> {};

TEST_P(ReaderFuzz, NoInputEndsTheProgramOrEscapesAsAnException) {
    const Reader& reader = GetParam();
    Env::get();
    std::vector<std::string> seeds;
    const fs::path corpus = fs::path(BUSWAY_SOURCE_DIR) / "tests/fuzz/corpus" / reader.name;
    if (fs::exists(corpus)) {
        for (const auto& e : fs::directory_iterator(corpus))
            seeds.push_back(expandSeed(readFile(e.path())));
    }
    for (const auto& p : reader.extraSeeds)
        seeds.push_back(readFile(p));
    if (std::string(reader.name) == "store") seeds.push_back(Env::get().storeSeed());
    ASSERT_FALSE(seeds.empty()) << "no seeds for " << reader.name;

    const long cases = std::max<long>(envNumber("BUSWAY_FUZZ_CASES", 400), long(seeds.size()));
    const bool fork = envNumber("BUSWAY_FUZZ_FORK", 0) == 1;
    const char* findingsDir = std::getenv("BUSWAY_FUZZ_FINDINGS");
    Mutator mutator(uint64_t(envNumber("BUSWAY_FUZZ_SEED", 1)) * 7919 + seeds.size());
    std::map<std::string, long> findings;
    for (long i = 0; i < cases; ++i) {
        // Every seed once as it is, then mutations of them.
        const std::string input = size_t(i) < seeds.size()
                                      ? seeds[size_t(i)]
                                      : mutator.mutate(seeds[mutator.below(seeds.size())], seeds);
        Outcome o = fork ? runInChild(reader, input) : runInProcess(reader, input);
        if (o.ok) continue;
        if (findings[o.what]++ == 0 && findingsDir) {
            fs::create_directories(findingsDir);
            writeFile(fs::path(findingsDir) /
                          (std::string(reader.name) + "-" + std::to_string(findings.size())),
                      input);
        }
    }
    long total = 0;
    std::string kinds;
    for (const auto& [what, n] : findings) {
        total += n;
        kinds += "\n    " + std::to_string(n) + " x " + what;
    }
    std::string line = std::string(reader.name) + ": " + std::to_string(cases) + " cases, " +
                       std::to_string(total) + " findings" + kinds;
    std::printf("fuzz %s\n", line.c_str());
    if (const char* report = std::getenv("BUSWAY_FUZZ_REPORT")) {
        std::ofstream(report, std::ios::app) << line << "\n";
    }
    EXPECT_EQ(total, 0) << line;
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderFuzz, ::testing::ValuesIn(readers()), [](const auto& p) {
    std::string n = p.param.name;
    for (char& c : n)
        if (c == '-') c = '_';
    return n;
});

}  // namespace
}  // namespace bw::fuzz
