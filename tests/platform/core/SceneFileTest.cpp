/*
 * Loads JSON scenes and prefabs into a World and checks either the objects that result or a
 * fragment of the error text. The component classes declared here tie JSON keys to members through
 * reflect, and the fixture registers them under the strings that the JSON uses as "type". A test
 * that needs a prefab writes its file first, because a scene refers to it by name alone. The
 * table-driven tests load their rows one after another into the same World, so files, objects and
 * journal entries of an earlier row may still be there when the next one runs.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/Widgets.h"
#include "support/TempAssets.h"

namespace bw::test {
namespace {

// A plain record, not a component: it has no type name in the JSON and is read in place as part of
// a Route, both as a list item and as a single value. Its sign member puts an object reference
// inside a record, which the override tests rely on.
struct Stop {
    std::string name;
    int passengers = 0;
    ObjectRef sign;
    static void reflect(RecordBuilder<Stop>& r) {
        r.field("name", &Stop::name)
            .field("passengers", &Stop::passengers)
            .field("sign", &Stop::sign);
    }
};

// Holds one member of each shape the loader has to read: a list of records, a single record, a
// typed component reference, a list of object references, a colour and a vector.
class Route : public Component {
  public:
    std::vector<Stop> stops;
    Stop depot;
    // The JSON gives the path of an object, but the reference ends at the Text component on it. An
    // object that exists without a Text is therefore an error of its own, apart from a path that
    // leads nowhere.
    Ref<Text> label;
    std::vector<ObjectRef> markers;
    Color tint;
    Vec3 offset{0, 0, 0};
    static void reflect(ClassBuilder<Route>& c) {
        c.field("stops", &Route::stops)
            .field("depot", &Route::depot)
            .field("label", &Route::label)
            .field("markers", &Route::markers)
            .field("tint", &Route::tint)
            .field("offset", &Route::offset);
    }
};

// A component other parts reach through: its start button is a link every scene must set.
class Dashboard : public Component {
  public:
    ObjectRef startButton;
    ObjectRef spare;  // an ordinary field: may stay empty
    static void reflect(ClassBuilder<Dashboard>& c) {
        // Whether a member is registered with link or with field decides if leaving it out fails
        // the load. Turning startButton into a field would make the unset rows of the link test
        // load.
        c.link("startButton", &Dashboard::startButton).field("spare", &Dashboard::spare);
    }
};

class SceneFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The world member is already constructed when this body runs, so the classes reach the
        // registry after the world was given it. They have to be there before the first load.
        registerCoreComponents(registry);
        registry.add<Recorder>("Recorder");
        registry.add<Route>("Route");
        registry.add<Dashboard>("Dashboard");
        // The journal is reached through a free function and is not a member of the fixture, so a
        // fresh fixture does not empty it. Entries left by an earlier test would break the checks
        // that expect it to be empty.
        journal().clear();
    }
    // Each call uses the scene name "s", which is why the expected messages speak of s.json. The
    // Status tests as true on success; error() is read for the message after a failure.
    Status load(const std::string& json) {
        assets.scene("s", json);
        return world.loadSceneNow("s");
    }
    ComponentRegistry registry;
    TempAssets assets;
    // Declared last because it is built from the two members above. Members are destroyed in
    // reverse order, so the world goes while its registry and asset folder still exist.
    World world{registry, assets.dir()};
};

TEST_F(SceneFiles, FieldsReferencesRecordsAndTransformsAreRead) {
    auto loaded = load(R"({"objects": [
      {"name": "Road", "position": [1, 2, 3], "rotation": [0, 90, 0], "tag": "Pick",
       "components": [{"type": "Route", "tint": "#ff000080", "offset": [0, 1, 0],
                       "label": "Road/Sign", "markers": ["Road/Sign", "./Sign", "Other"],
                       "stops": [{"name": "Depot", "passengers": 3}, {"name": "Park"}]}],
       "children": [{"name": "Sign", "active": false, "position": [0, 0, 1],
                     "components": [{"type": "Text", "text": "Stop"}]}]},
      {"name": "Other"}
    ]})");
    // Asserts rather than expects, because the lines below dereference objects that exist only
    // after a good load.
    ASSERT_TRUE(loaded) << loaded.error();
    Object* road = world.findPath("Road");
    ASSERT_TRUE(road);
    auto* route = road->getComponent<Route>();
    ASSERT_EQ(route->stops.size(), 2u);
    EXPECT_EQ(route->stops[0].passengers, 3);
    EXPECT_EQ(route->stops[1].name, "Park");
    EXPECT_EQ(route->label->text, "Stop");
    // The three markers cover the path forms: "Road/Sign" starts at the scene's root, "./Sign" at
    // the object holding the component, and "Other" names a root object that comes later in the
    // file. The last one can be resolved only once the objects after Road have been made.
    EXPECT_EQ(route->markers[0].get(), world.findPath("Road/Sign"));
    EXPECT_EQ(route->markers[1].get(), world.findPath("Road/Sign"));
    EXPECT_EQ(route->markers[2].get(), world.findPath("Other"));
    // The last two hex digits of #ff000080 are the alpha: 0x80 is 128, and 128 / 255 is about
    // 0.502, hence the tolerance of 0.01.
    EXPECT_NEAR(route->tint.a, 0.5f, 0.01f);
    EXPECT_TRUE(road->compareTag("Pick"));
    // Sign's local (0, 0, 1) becomes (1, 0, 0) under Road's rotation, and adding Road's (1, 2, 3)
    // gives (2, 2, 3). Without the rotation it would be (1, 2, 4), so x and z both catch a lost
    // parent rotation.
    Vec3 sign = world.findPath("Road/Sign")->transform().position();
    EXPECT_NEAR(sign.x, 2, 1e-5);  // 90 degrees about y turns local +z into world +x
    EXPECT_NEAR(sign.z, 3, 1e-5);
    // The object was loaded with "active": false, yet findPath still reaches it, unlike the search
    // by name below.
    EXPECT_FALSE(world.findPath("Road/Sign")->activeInHierarchy());
    EXPECT_EQ(world.findObject("Sign"), nullptr) << "findObject sees shown objects only";
}

struct BadCase {
    const char* what;
    // A std::string rather than a literal pointer, since the deep nesting row builds its text at
    // run time from 200000 brackets.
    std::string json;
    // A fragment to be found anywhere in the error. Rows that start with "s.json:" also pin the
    // file name, while the others check only the telling part.
    const char* message;
};

TEST_F(SceneFiles, ErrorsNameTheFileTheObjectPathAndTheField) {
    const BadCase cases[] = {
        {"unknown class",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         "s.json: A/B: unknown component class \"Nope\""},
        {"unknown field",
         R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "lable": "x"}]}]})",
         "s.json: A: Recorder.lable: unknown field"},
        {"wrong type",
         R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "value": "three"}]}]})",
         "s.json: A: Recorder.value: expected a whole number, found the string \"three\""},
        {"path to nowhere",
         R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "other": "A/Missing"}]}]})",
         "s.json: A: Recorder.other: no object at path 'A/Missing'"},
        {"component missing",
         R"({"objects": [{"name": "A", "components": [{"type": "Route", "label": "A"}]}]})",
         "s.json: A: Route.label: the object at 'A' has no Text"},
        {"bad record",
         R"({"objects": [{"name": "A", "components": [{"type": "Route", "stops": [{"nmae": "x"}]}]}]})",
         "Route.stops: item 0: unknown record field 'nmae'"},
        {"unknown operation",
         R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [{"target": "A", "call": "Recorder.Jump"}]}]}]})",
         "Button.onClick: item 0: class Recorder has no operation \"Jump\""},
        {"binding arg type",
         R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}, {"type": "Button", "onClick": [{"target": "A", "call": "Recorder.Bump", "arg": "x"}]}]}]})",
         "expected a whole number \"arg\""},
        {"no name", R"({"objects": [{"components": []}]})",
         "every object needs a non-empty \"name\""},
        {"not a scene", R"([1, 2])", "a scene file is an object with an \"objects\" list"},
        {"torn file", "{\"objects\": [\n  {\"name\": \"A\",\n", "s.json:3:"},
        {"missing prefab", R"({"objects": [{"prefab": "ghost", "name": "G"}]})",
         "G: prefab \"ghost\""},
        // Damaged or hostile files: each used to end the program instead of failing the load.
        {"number out of range", R"({"objects":[{"name":"A","position":[1e400,0,0]}]})",
         "s.json:1:37: number overflow parsing '1e400'"},
        {"number out of range after one that is not",
         "{\"objects\":[{\"name\":\"1e400\",\n \"position\":[-1e400,0,0]}]}",
         "s.json:2:14: number overflow parsing '-1e400'"},
        {"name of the wrong kind", R"({"objects":[{"name":5}]})",
         "every object needs a non-empty \"name\""},
        {"prefab name of the wrong kind", R"({"objects":[{"prefab":"stop","name":[1]}]})",
         "\"name\" must be a non-empty string, found the list [1]"},
        {"deep nesting",
         "{\"objects\":[" + std::string(100000, '[') + std::string(100000, ']') + "]}",
         "s.json: nesting deeper than 64 levels at line 1"},
        {"float beyond float range", R"({"objects":[{"name":"A","scale":[1e39,1,1]}]})",
         "A: scale: expected [x, y, z], found the list [1e+39,1,1]"},
        {"whole number beyond the field",
         R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "value": 99999999999}]}]})",
         "Recorder.value: expected a whole number from -2147483648 to 2147483647, found the "
         "number 99999999999"},
        {"prefab outside its folder", R"({"objects":[{"prefab":"../scenes/s","name":"P"}]})",
         "P: \"prefab\" must name a file of assets/prefabs, found the string \"../scenes/s\""},
        {"absolute prefab path", R"({"objects":[{"prefab":"/etc/passwd","name":"P"}]})",
         "\"prefab\" must name a file of assets/prefabs"},
    };
    for (const auto& c : cases) {
        auto loaded = load(c.json);
        // Stops the test if a bad scene loads, since there would be no error text to search.
        ASSERT_FALSE(loaded) << c.what;
        EXPECT_NE(loaded.error().find(c.message), std::string::npos)
            << c.what << ": " << loaded.error();
        // The journal is not cleared between rows, so a stray entry fails its own row and the
        // later ones too. The row on the binding's arg matters here: it has a well-formed Recorder
        // beside the faulty Button, and that must not run either.
        EXPECT_TRUE(journal().empty()) << c.what << ": nothing of a bad scene runs";
    }
}

// A link left unset fails the load, naming the scene file, the object and the field, also
// when the object comes from a prefab whose instance does not set it; the instance's "set"
// is where a scene gives it.
TEST_F(SceneFiles, ALinkTheSceneLeavesUnsetIsALoadError) {
    // The prefab leaves its own link unset, so whether it loads depends on what each instance
    // gives.
    assets.write("prefabs/cab.json", R"({"name": "Cab", "components": [{"type": "Dashboard"}],
        "children": [{"name": "Start"}]})");
    struct Case {
        const char* what;
        const char* json;
        const char* message;  // "" : loads
    } cases[] = {
        {"set", R"({"objects": [{"name": "Cab", "components": [{"type": "Dashboard",
            "startButton": "Cab/Start"}], "children": [{"name": "Start"}]}]})",
         ""},
        {"unset", R"({"objects": [{"name": "Bus", "children": [{"name": "Cab",
            "components": [{"type": "Dashboard", "spare": "Bus"}]}]}]})",
         "s.json: Bus/Cab: Dashboard.startButton: not set (a link the scene must give: an object "
         "path)"},
        {"set by the prefab instance",
         R"({"objects": [{"prefab": "cab", "set": {"Dashboard.startButton": "./Start"}}]})", ""},
        {"left unset by the prefab instance", R"({"objects": [{"prefab": "cab", "name": "Left"}]})",
         "s.json: Left: Dashboard.startButton: not set"},
    };
    // The unset row fills in spare but not startButton, which shows that a value for the ordinary
    // field does not stand in for the link. In the prefab row "./Start" is looked up from the Cab
    // instance, so the prefab's own child can satisfy it.
    for (const auto& c : cases) {
        auto loaded = load(c.json);
        // Turned into a std::string so that the text is compared; == on two const char pointers
        // would compare addresses.
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(loaded) << c.what << ": " << loaded.error();
            continue;
        }
        ASSERT_FALSE(loaded) << c.what;
        EXPECT_NE(loaded.error().find(c.message), std::string::npos)
            << c.what << ": " << loaded.error();
    }
}

TEST_F(SceneFiles, PrefabsAreInstantiatedWithOverrides) {
    assets.write(
        "prefabs/stop.json",
        R"({"name": "Stop", "components": [{"type": "Recorder", "label": "stop", "other": "./Sign"}],
        "children": [{"name": "Sign", "components": [{"type": "Text", "text": "Bus stop"}]}]})");
    // A "set" key is the component, a dot and the field, as in "Recorder.value". For a child, its
    // path and a colon come first: "Sign:Text.text" changes the Text on Sign.
    auto loaded = load(R"({"objects": [
        {"prefab": "stop", "name": "Stop A", "position": [5, 0, 0], "set": {"Recorder.value": 2, "Sign:Text.text": "Park"}},
        {"prefab": "stop", "name": "Stop B"}
    ]})");
    ASSERT_TRUE(loaded) << loaded.error();
    Object* a = world.findPath("Stop A");
    Object* b = world.findPath("Stop B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getComponent<Recorder>()->value, 2);
    EXPECT_EQ(a->find("Sign")->getComponent<Text>()->text, "Park");
    // Stop B has no "set", so it must still show the prefab's text; an override written into
    // shared prefab data would turn up here.
    EXPECT_EQ(b->find("Sign")->getComponent<Text>()->text, "Bus stop");
    EXPECT_EQ(a->getComponent<Recorder>()->other.get(), a->find("Sign"))
        << "relative paths stay inside the instance";
    EXPECT_EQ(b->getComponent<Recorder>()->other.get(), b->find("Sign"));
    EXPECT_FLOAT_EQ(a->transform().position().x, 5);
    // Made outside any scene file, the instance still has to get its "./Sign" reference resolved.
    Object* c = world.instantiatePrefab("stop");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->getComponent<Recorder>()->other.get(), c->find("Sign"));
}

// An instance's "set" replaces references the prefab already queued: a longer or shorter
// list, a single reference, a record read over the prefab's (which keeps the rest).
struct OverrideCase {
    const char* what;
    // The JSON object that is spliced in as the instance's "set".
    const char* set;
    // Gets the world as well as the instance, because some rows point references at "Outside",
    // which is not below the instance.
    std::function<void(Object& stop, World& world)> check;
};

TEST_F(SceneFiles, PrefabOverridesReplaceTheReferencesThePrefabSet) {
    // Both children carry a Recorder and a Text, so each reference could validly point at either.
    // A reference left at the wrong child then shows up as a wrong pointer or value, not as a load
    // error.
    assets.write("prefabs/stop.json", R"({"name": "Stop",
        "components": [{"type": "Recorder", "other": "./A"},
          {"type": "Route", "markers": ["./A", "./B", "./A"], "label": "./B",
           "depot": {"name": "Depot", "sign": "./A"},
           "stops": [{"name": "First", "sign": "./A"}]},
          {"type": "Button", "onClick": [{"target": "./A", "call": "Recorder.Bump", "arg": 1}]}],
        "children": [{"name": "A", "components": [{"type": "Recorder"}, {"type": "Text"}]},
                     {"name": "B", "components": [{"type": "Recorder"}, {"type": "Text"}]}]})");
    auto bumps = [](Object& stop, const char* child) {
        return stop.find(child)->getComponent<Recorder>()->value;
    };
    const OverrideCase cases[] = {
        {"a longer list of bindings",
         R"({"Button.onClick": [{"target": "./B", "call": "Recorder.Bump", "arg": 10},
                                {"target": "./A", "call": "Recorder.Bump", "arg": 100}]})",
         [&](Object& stop, World&) {
             // One press must run the instance's two bindings, leaving 10 on B and 100 on A. The
             // prefab's single binding, with arg 1 on A, has been replaced and takes no part.
             stop.getComponent<Button>()->press();
             EXPECT_EQ(bumps(stop, "A"), 100);
             EXPECT_EQ(bumps(stop, "B"), 10);
         }},
        {"a shorter list of references", R"({"Route.markers": ["./B"]})",
         [](Object& stop, World&) {
             auto& m = stop.getComponent<Route>()->markers;
             // The prefab lists three markers and the instance one, so the references queued for
             // items 1 and 2 must be dropped along with the old list. A failed ASSERT in these
             // lambdas leaves only the lambda; the loop goes on to the next row.
             ASSERT_EQ(m.size(), 1u);
             EXPECT_EQ(m[0].get(), stop.find("B"));
         }},
        {"a longer list of records with references",
         R"({"Route.stops": [{"name": "One", "sign": "./B"}, {"name": "Two", "sign": "Outside"}]})",
         [](Object& stop, World& w) {
             auto& st = stop.getComponent<Route>()->stops;
             ASSERT_EQ(st.size(), 2u);
             EXPECT_EQ(st[0].sign.get(), stop.find("B"));
             // A plain path inside an override is looked up from the scene's root, while "./B" is
             // looked up from the instance.
             EXPECT_EQ(st[1].sign.get(), w.findPath("Outside"));
         }},
        {"single references", R"({"Recorder.other": "Outside", "Route.label": "./A"})",
         [](Object& stop, World& w) {
             EXPECT_EQ(stop.getComponent<Recorder>()->other.get(), w.findPath("Outside"));
             // label refers to a component, so it is compared with A's Text and not with A itself.
             EXPECT_EQ(stop.getComponent<Route>()->label.get(),
                       stop.find("A")->getComponent<Text>());
         }},
        {"a record read over the prefab's", R"({"Route.depot": {"passengers": 4}})",
         [](Object& stop, World&) {
             // Records and lists differ under an override: the row gives only passengers, and the
             // depot's name and sign survive, whereas a list in "set" replaces the prefab's list
             // as a whole.
             const Stop& d = stop.getComponent<Route>()->depot;
             EXPECT_EQ(d.passengers, 4);
             EXPECT_EQ(d.name, "Depot");
             EXPECT_EQ(d.sign.get(), stop.find("A")) << "the prefab's reference stays";
         }},
    };
    for (const auto& c : cases) {
        // Wraps the row's text into a complete scene. "Outside" is listed after the instance, so
        // references to it point forward in the file.
        auto loaded = load(std::string(R"({"objects": [{"prefab": "stop", "name": "S", "set": )") +
                           c.set + R"(}, {"name": "Outside"}]})");
        ASSERT_TRUE(loaded) << c.what << ": " << loaded.error();
        Object* stop = world.findPath("S");
        ASSERT_TRUE(stop) << c.what;
        // Adds the row's name to failures raised inside check, whose own messages do not mention
        // it.
        SCOPED_TRACE(c.what);
        c.check(*stop, world);
    }
}

// A prefab that holds itself, by its root or a child, directly or through another, used to
// recurse until the stack ran out; one nested without end is refused the same way.
TEST_F(SceneFiles, PrefabsThatHoldThemselvesAreRefusedNamingTheFileAndTheObject) {
    struct Case {
        const char* what;
        // Pairs of prefab name and file text. The first pair is the prefab that the scene places.
        std::vector<std::pair<std::string, std::string>> prefabs;
        const char* message;  // nullptr: the scene loads
    };
    // deep0 holds deep1, deep1 holds deep2 and so on to deep20. No name repeats, so a search for
    // loops finds nothing, and only the limit of 16 levels can refuse the chain.
    std::vector<std::pair<std::string, std::string>> chain;
    for (int i = 0; i < 20; ++i)
        chain.emplace_back(
            "deep" + std::to_string(i),
            R"({"name": "D", "children": [{"prefab": "deep)" + std::to_string(i + 1) + R"("}]})");
    // Ends the chain with a real file, so that a missing prefab cannot be the reason for the
    // failure.
    chain.emplace_back("deep20", R"({"name": "Bottom"})");
    // Builds a JSON list of 100 instances of one prefab, with a comma before each item but the
    // first.
    auto hundredOf = [](const std::string& prefab) {
        std::string list;
        for (int i = 0; i < 100; ++i)
            list += std::string(i ? "," : "") + R"({"prefab": ")" + prefab + R"("})";
        return "[" + list + "]";
    };
    // Only three levels deep and free of loops, but large: one fan0, 100 of fan1 and 100 * 100 of
    // fan2 make 10101 instances, just over the limit of 10000.
    const std::vector<std::pair<std::string, std::string>> fan = {
        {"fan0", R"({"name": "F0", "children": )" + hundredOf("fan1") + "}"},
        {"fan1", R"({"name": "F1", "children": )" + hundredOf("fan2") + "}"},
        {"fan2", R"({"name": "F2"})"}};
    // Paths in the loop messages use the names given in the prefab files: the scene calls its
    // instance "Placed", yet the error says Tree/Branch. The last row uses leaf four times, twice
    // directly and twice through pair, so a loop has to be judged by the prefabs enclosing an
    // instance, not by those already used elsewhere.
    const Case cases[] = {
        {"its root names it",
         {{"top", R"({"prefab": "loop"})"}, {"loop", R"({"prefab": "loop", "name": "Loop"})"}},
         "prefabs/loop.json: Loop: prefab \"loop\" contains itself (top > loop > loop)"},
        {"a child names it",
         {{"top",
           R"({"name": "Tree", "children": [{"name": "Twig"}, {"name": "Branch", "prefab": "top"}]})"}},
         "prefabs/top.json: Tree/Branch: prefab \"top\" contains itself (top > top)"},
        {"two name each other",
         {{"top", R"({"name": "A", "children": [{"prefab": "other", "name": "B"}]})"},
          {"other", R"({"name": "Inner", "children": [{"name": "Back", "prefab": "top"}]})"}},
         "prefabs/other.json: A/Inner/Back: prefab \"top\" contains itself (top > other > top)"},
        {"a chain without end", chain, "prefabs nested deeper than 16"},
        {"a fan of fans", fan, "more than 10000 prefab instances in one load"},
        {"the same prefab side by side and inside another is no loop",
         {{"top",
           R"({"name": "Row", "children": [{"prefab": "leaf"}, {"prefab": "leaf", "name": "Leaf2"}, {"prefab": "pair"}]})"},
          {"pair",
           R"({"name": "Pair", "children": [{"prefab": "leaf"}, {"prefab": "leaf", "name": "Leaf2"}]})"},
          {"leaf", R"({"name": "Leaf", "components": [{"type": "Recorder"}]})"}},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Several rows write a new top.json over the last one, so each load has to see the current
        // text and not what an earlier row read.
        for (const auto& [name, text] : c.prefabs)
            assets.write("prefabs/" + name + ".json", text);
        const std::string top = c.prefabs.front().first;
        auto loaded = load(R"({"objects": [{"prefab": ")" + top + R"(", "name": "Placed"}]})");
        if (!c.message) {
            ASSERT_TRUE(loaded) << loaded.error();
            // This leaf was renamed inside pair, which is itself inside top, so finding it shows
            // that nested instances are built and keep the names given to them.
            EXPECT_TRUE(world.findPath("Placed/Pair/Leaf2"));
            EXPECT_TRUE(world.instantiatePrefab(top));
            continue;
        }
        ASSERT_FALSE(loaded);
        EXPECT_NE(loaded.error().find(c.message), std::string::npos) << loaded.error();
        EXPECT_TRUE(journal().empty()) << "nothing of a bad scene runs";
        // Builds the same prefab without a scene file around it, so the limits and the loop check
        // must hold in the prefab building itself. The message has to match here as well.
        auto built = SceneBuilder::buildPrefab(world, top, nullptr);
        ASSERT_FALSE(built) << "made on its own, as a level places it";
        EXPECT_NE(built.error().find(c.message), std::string::npos) << built.error();
    }
}

TEST_F(SceneFiles, PrefabInstancesTakeExtraComponents) {
    assets.write("prefabs/bus.json",
                 R"({"name": "Bus", "components": [{"type": "Text", "text": "body"}],
        "children": [{"name": "Door"}]})");
    // The extra Recorder belongs to the instance, but its "./Door" names a child that comes from
    // the prefab, so the path is resolved against the finished instance.
    auto loaded = load(R"({"objects": [
        {"prefab": "bus", "name": "Bus0", "components": [{"type": "Recorder", "other": "./Door"}]},
        {"prefab": "bus", "name": "Bus1"}
    ]})");
    ASSERT_TRUE(loaded) << loaded.error();
    Object* a = world.findPath("Bus0");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->components().size(), 2u) << "the prefab's component, then the instance's";
    EXPECT_TRUE(a->getComponent<Text>());
    ASSERT_TRUE(a->getComponent<Recorder>());
    EXPECT_EQ(a->getComponent<Recorder>()->other.get(), a->find("Door"));
    EXPECT_FALSE(world.findPath("Bus1")->getComponent<Recorder>())
        << "other instances keep the prefab's";
    // The error must name the object as the scene does, "B", and not by the prefab's own name,
    // "Bus".
    auto bad =
        load(R"({"objects": [{"prefab": "bus", "name": "B", "components": [{"type": "Nope"}]}]})");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().find("B: unknown component class \"Nope\""), std::string::npos)
        << bad.error();
}

TEST_F(SceneFiles, InstantiateCopiesFieldsAndPointsInnerReferencesIntoTheCopy) {
    auto loaded = load(
        R"({"objects": [{"name": "Coin", "components": [{"type": "Recorder", "value": 9, "other": "Coin/Shine"}],
        "children": [{"name": "Shine"}]}, {"name": "Outside"}]})");
    ASSERT_TRUE(loaded) << loaded.error();
    Object* original = world.findPath("Coin");
    // Changed after the load, so the copy can show "orig" only if it is taken from the live
    // component and not from the scene file.
    original->getComponent<Recorder>()->label = "orig";
    Object* copy = world.instantiate(*original);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Coin(Clone)");
    auto* rec = copy->getComponent<Recorder>();
    EXPECT_EQ(rec->value, 9);
    EXPECT_EQ(rec->label, "orig");
    // The original's reference points at its own Shine. The copy must point at the Shine below
    // itself, or the two objects would share one.
    EXPECT_EQ(rec->other.get(), copy->find("Shine"));
    // Now the reference leaves the copied tree, so there is no counterpart in the copy to move it
    // to.
    original->getComponent<Recorder>()->other = world.findPath("Outside");
    // The second argument is the parent of the copy. Here the same object is also the target of
    // the reference, and the two checks below tell these roles apart.
    Object* copy2 = world.instantiate(*original, world.findPath("Outside"));
    EXPECT_EQ(copy2->getComponent<Recorder>()->other.get(), world.findPath("Outside"))
        << "outer references stay";
    EXPECT_EQ(copy2->parent(), world.findPath("Outside"));
}

}  // namespace
}  // namespace bw::test
