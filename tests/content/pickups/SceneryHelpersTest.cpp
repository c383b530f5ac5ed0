/*
 * Exercises the small helper components around the pickups: moving an object to a zone, painting
 * and choosing the bus model, timed hiding, spawning, scrolling arrows and two simple holders.
 * Several of them do their work as soon as their object becomes active. Those cases therefore
 * build the object hidden, fill in its fields and only then show it. Others call a component's
 * method directly, which fixes the frame time or repeats the work without running the world.
 */
#include "PickupsFixture.h"
#include "content/pickups/ChangeTexture.h"
#include "content/pickups/DirectionalArrows.h"
#include "content/pickups/Env_ObjectSpawner.h"
#include "content/pickups/PlayerMovement.h"
#include "content/pickups/Test.h"
#include "content/pickups/off.h"
#include "content/pickups/stuffEnabler.h"
#include "content/pickups/texturex.h"
#include "platform/render/MeshRenderer.h"

namespace bw::test {
namespace {

// Holds the cases that need no table of values; the parameterized ones have their own classes
// below.
class SceneryHelpers : public PickupsFixture {};

struct MoveCase {
    const char* name;
    float speed;
    float dt;
    bool arrivesThisFrame;
};

class Reposition : public PickupsFixture, public ::testing::WithParamInterface<MoveCase> {};

// The zone places moveBusTransform at the zone's pose, then the object eases there; a step
// with frame time x speed >= 1 lands on the target and stops moving in that frame.
TEST_P(Reposition, EasesToTheZonesPose) {
    const MoveCase& c = GetParam();
    Object* mover = world->createObject("Mover");
    Object* placed = world->createObject("Placed");
    auto* pm = mover->addComponent<PlayerMovement>();
    // The zone moves this separate object at once, and it then serves as the target that the mover
    // eases towards.
    pm->moveBusTransform = placed;
    pm->speed = c.speed;
    Object* zone = world->createObject("Zone");
    zone->setTag("MoveBus");
    zone->transform().setPosition({10, 0, 20});
    zone->transform().setEulerAngles({0, 90, 0});
    auto* box = zone->addComponent<BoxCollider>();
    LogCapture log;
    // Called by hand, as the mover has no body of its own for the physics to report.
    pm->onTriggerEnter(*box);
    EXPECT_TRUE(log.contains("New Possition Set"));
    EXPECT_EQ(placed->transform().position(), Vec3(10, 0, 20));
    EXPECT_TRUE(pm->isMoving);
    // A direct step gives the exact frame time of the case; a world frame would add steps of its
    // own.
    pm->step(c.dt);
    Vec3 p = mover->transform().position();
    if (c.arrivesThisFrame) {
        EXPECT_NEAR(glm::distance(p, Vec3(10, 0, 20)), 0, 1e-4);
        EXPECT_FALSE(pm->isMoving);
    } else {
        // The mover starts at the origin and covers dt x speed of the way in one step. For the
        // ordinary frame that is 2/60 of 10, or about 0.333.
        EXPECT_NEAR(p.x, 10 * c.dt * c.speed, 1e-4);
        EXPECT_TRUE(pm->isMoving);
    }
}

// The fractions are 2 x 0.5 = 1, which just arrives, 2 x 3 = 6, which must be held to 1 so the
// mover does not fly past the zone, and 2/60, which leaves it on the way.
INSTANTIATE_TEST_SUITE_P(Steps, Reposition,
                         ::testing::Values(MoveCase{"one_frame", 2, 0.5f, true},
                                           MoveCase{"overshoot_clamped", 2, 3.0f, true},
                                           MoveCase{"ordinary_frame", 2, 1 / 60.0f, false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(SceneryHelpers, RepositionIgnoresOtherTags) {
    Object* mover = world->createObject("Mover");
    auto* pm = mover->addComponent<PlayerMovement>();
    pm->moveBusTransform = world->createObject("Placed");
    // The zone has no MoveBus tag, so entering it must not start a move.
    auto* box = world->createObject("Zone")->addComponent<BoxCollider>();
    pm->onTriggerEnter(*box);
    EXPECT_FALSE(pm->isMoving);
}

struct PaintCase {
    const char* name;
    int bus;
    const char* log;  // the line written
    bool painted;
};

class BusPaint : public PickupsFixture, public ::testing::WithParamInterface<PaintCase> {};

// The garage's bus picks the paint; an index outside 0..3 warns and paints nothing. The
// child with one material keeps it; the child with two takes the paint as its second.
TEST_P(BusPaint, PaintsTheModelForTheGaragesBus) {
    const PaintCase& c = GetParam();
    pickBus(c.bus);
    Object* model = world->createObject("Model");
    // Hidden until the renderers, children and paints are in place, because the painting runs when
    // the model is shown.
    model->setActive(false);
    auto* own = model->addComponent<MeshRenderer>();
    own->mesh = "bus";
    world->createObject("Glass", model)->addComponent<MeshRenderer>();
    auto* trim = world->createObject("Trim", model)->addComponent<MeshRenderer>();
    // Two materials make this the child that takes paint; the check below expects the first to
    // stay white.
    trim->materials.resize(2);
    Object* single = world->createObject("Single", model);
    single->addComponent<MeshRenderer>()->materials.resize(1);
    auto* paint = model->addComponent<ChangeTexture>();
    const Color colors[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    // The garage's index counts from 0 and the paint fields from 1, so bus 3 uses Bus4 and logs
    // "Texture 4 changed".
    std::optional<Material>* slots[4] = {&paint->Bus1, &paint->Bus2, &paint->Bus3, &paint->Bus4};
    for (int i = 0; i < 4; ++i) {
        Material m;
        m.color = colors[i];
        *slots[i] = m;
    }
    LogCapture log;
    model->setActive(true);
    EXPECT_TRUE(log.contains(c.log)) << c.log;
    EXPECT_EQ(ChangeTexture::Instance.get(), paint);
    Color white{1, 1, 1, 1};
    // colors is indexed only when the case paints, so the indexes 4 and -1 never reach the array.
    // An unpainted material reads as white.
    EXPECT_EQ(own->material().color, c.painted ? colors[c.bus] : white);
    EXPECT_EQ(trim->materials[1].color, c.painted ? colors[c.bus] : white);
    EXPECT_EQ(trim->materials[0].color, white);
    EXPECT_EQ(log.contains("Child texture changed"), c.painted);
}

INSTANTIATE_TEST_SUITE_P(
    Buses, BusPaint,
    ::testing::Values(PaintCase{"bus0", 0, "Texture 1 changed", true},
                      PaintCase{"bus3", 3, "Texture 4 changed", true},
                      PaintCase{"bus4", 4, "Invalid currentCar index: 4", false},
                      PaintCase{"minus1", -1, "Invalid currentCar index: -1", false}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(SceneryHelpers, PaintReportsMissingRenderersAndMissingPaint) {
    pickBus(1);
    LogCapture log;
    // This object is active already, so the component runs as it is added and reports the missing
    // renderer straight away.
    world->createObject("Bare")->addComponent<ChangeTexture>();
    EXPECT_TRUE(log.contains("Parent MeshRenderer not found"));

    Object* model = world->createObject("Model");
    model->addComponent<MeshRenderer>();
    world->createObject("OnlyChild", model);
    auto* paint = model->addComponent<ChangeTexture>();  // no paints set: nothing changes
    // The line for the chosen bus is written even when its paint is not set. The children are not
    // looked at in that case, so no child is reported yet.
    EXPECT_TRUE(log.contains("Texture 2 changed"));
    // Has to come before CallTexture(), which writes this very line once a paint is there.
    EXPECT_FALSE(log.contains("Child MeshRenderer not found"));
    Material m;
    m.color = {0, 1, 0, 1};
    paint->Bus2 = m;
    // Runs the painting a second time, now with a paint for bus 1: the parent takes it, and the
    // child without a renderer is reported.
    paint->CallTexture();
    EXPECT_EQ(model->getComponent<MeshRenderer>()->material().color, (Color{0, 1, 0, 1}));
    EXPECT_TRUE(log.contains("Child MeshRenderer not found"));
}

TEST_F(SceneryHelpers, TexturexShowsTheGaragesBusModel) {
    pickBus(2);
    Object* holder = world->createObject("Holder");
    // Keeps the component from choosing a model before its list is filled.
    holder->setActive(false);
    auto* tx = holder->addComponent<texturex>();
    std::vector<Object*> models;
    for (int i = 0; i < 4; ++i) {
        models.push_back(world->createObject("Bus" + std::to_string(i)));
        // All the models start hidden, so the one found active afterwards was shown by the
        // component.
        models.back()->setActive(false);
        tx->DBuss1.push_back(models.back());
    }
    holder->setActive(true);
    EXPECT_EQ(texturex::Instancee.get(), tx);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(models[size_t(i)]->activeSelf(), i == 2) << i;
}

TEST_F(SceneryHelpers, OffHidesItsPanelAfterTwoPointTwoSeconds) {
    Object* panel = world->createObject("Panel");
    panel->setActive(false);
    auto* o = panel->addComponent<off>();
    // The panel is the component's own object, so the component hides the object it sits on.
    o->Panel = panel;
    panel->setActive(true);
    // The component switches itself off while it waits and is on again once the panel has gone.
    EXPECT_FALSE(o->enabled());
    // 129 frames make 2.15 s and 6 more make 2.25 s, on either side of the 2.2 s delay.
    advance(2.15);
    EXPECT_TRUE(panel->activeSelf());
    advance(0.1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(o->enabled());
}

TEST_F(SceneryHelpers, SpawnerPlacesOneShownCopy) {
    Object* templ = world->createObject("Template");
    templ->addComponent<MeshRenderer>();
    // The template is hidden, so the copy would be hidden as well unless the spawner shows it.
    templ->setActive(false);
    Object* holder = world->createObject("Spawner");
    holder->setActive(false);
    auto* sp = holder->addComponent<Env_ObjectSpawner>();
    sp->prefabToClone = templ;
    sp->spawnPosition = {4, -0.14f, 9};
    holder->setActive(true);
    ASSERT_NE(sp->spawned(), nullptr);
    EXPECT_NE(sp->spawned(), templ);
    EXPECT_TRUE(sp->spawned()->activeInHierarchy());
    EXPECT_EQ(sp->spawned()->transform().position(), Vec3(4, -0.14f, 9));
    holder->setActive(false);
    holder->setActive(true);  // only the first enabling spawns
    int copies = 0;
    // Matches names that start with "Template", which allows for a suffix on the copy, and leaves
    // out the template itself. Each match adds 1.
    for (const auto& root : world->activeScene()->roots())
        copies += root->name().rfind("Template", 0) == 0 && root.get() != templ;
    EXPECT_EQ(copies, 1);
}

TEST_F(SceneryHelpers, ArrowsScrollWithScaledTime) {
    Object* arrows = world->createObject("Arrows");
    auto* mesh = arrows->addComponent<MeshRenderer>();
    auto* da = arrows->addComponent<DirectionalArrows>();
    advance(1.0);
    // Read from the clock rather than taken as 1.0, so the check follows the time the component
    // itself sees.
    double t = ticksToSeconds(world->clock().scaledNow);
    EXPECT_NEAR(mesh->material().mainTextureOffset.x, -t * 0.6, 1e-4);
    EXPECT_EQ(mesh->material().mainTextureOffset.y, 0);
    da->alongV = true;
    advance(0.5);
    EXPECT_EQ(mesh->material().mainTextureOffset.x, 0);
    // The offset comes from the whole scaled time, not from the moment of the switch: 1.5 s x 0.6
    // gives about -0.9, where a fresh start would give only -0.3.
    EXPECT_LT(mesh->material().mainTextureOffset.y, -0.8f);
}

TEST_F(SceneryHelpers, ArrowHolderPublishesItsGroups) {
    Object* group = world->createObject("Level1Arrows");
    Object* holder = world->createObject("Holder");
    holder->setActive(false);
    // The groups are set before the holder is shown, so whoever reads the instance finds them
    // filled.
    holder->addComponent<stuffEnabler>()->ArrowsLevels = {group};
    holder->setActive(true);
    ASSERT_TRUE(stuffEnabler::Instance);
    EXPECT_EQ(stuffEnabler::Instance->ArrowsLevels.at(0).get(), group);
}

TEST_F(SceneryHelpers, TestDiagnosticNamesTheMeshesBelowIt) {
    Object* root = world->createObject("Root");
    world->createObject("Body", root)->addComponent<MeshRenderer>()->mesh = "bus";
    // The namespace is needed: inside a test body plain Test means the base class from GoogleTest.
    root->addComponent<bw::Test>();
    // Capturing starts after the component is added, so the lines checked below must come from the
    // frames that follow.
    LogCapture log;
    advance(0.05);
    EXPECT_TRUE(log.contains("hello"));
    EXPECT_TRUE(log.contains("Root/Body: bus (4 parts)"));
}

}  // namespace
}  // namespace bw::test
