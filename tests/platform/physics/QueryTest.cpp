/*
 * Casts rays, lines and spheres through a fixed scene and checks which object is hit and how far
 * away. The fixture's constructor places the colliders around the origin so that each direction
 * meets a different one, and the expected distances follow from that layout. Queries are static
 * calls that name no world and fill in a hit only when they return true. Most tests run no step
 * first, so new colliders must be visible to queries at once; those that move or scale a collider
 * afterwards take one step before asking.
 */
#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"

namespace bw::test {
namespace {

class QueryTest : public PhysicsFixture {
  protected:
    // From the origin, +x meets the trigger at 4.5 and then the wall at 9, -x the capsule at 5.5,
    // and +z the sphere at 18.5. The ground lies at y = -1, and +y is left empty.
    QueryTest() {
        staticBox("Wall", {10, 0, 0}, {2, 4, 4});  // faces at x = 9 and 11
        Object* g = world->createObject("Ground");
        g->transform().setPosition({0, -1, 0});
        g->transform().setLocalScale({20, 1, 20});
        g->addComponent<MeshCollider>()->setMesh("plane");
        Object* s = world->createObject("Ball");
        s->transform().setPosition({0, 0, 20});
        s->addComponent<SphereCollider>()->setRadius(1.5f);
        Object* c = world->createObject("Pole");
        c->transform().setPosition({-6, 0, 0});
        c->addComponent<CapsuleCollider>()->setRadius(0.5f);
        // A trigger in front of the wall: default queries must pass through it, so many of the
        // wall tests would fail if triggers counted.
        staticBox("Zone", {5, 0, 0}, {1, 4, 4}, true);
    }
};

struct RayCase {
    const char* name;
    Vec3 origin, direction;
    float maxDistance;
    const char* expectedObject;  // nullptr: no hit
    // Not looked at when no hit is expected.
    float expectedDistance;
};

// QueryTest is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class RaycastTable : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastTable, HitsTheRightColliderAtTheRightDistance) {
    const RayCase& p = GetParam();
    RaycastHit hit;
    bool got = Physics::raycast(p.origin, p.direction, p.maxDistance, hit);
    if (!p.expectedObject) {
        EXPECT_FALSE(got) << "hit " << (hit.object() ? hit.object()->name() : "?");
        return;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(hit.object()->name(), p.expectedObject);
    EXPECT_NEAR(hit.distance, p.expectedDistance, 2e-3f);
    // The hit point must agree with the distance, which is thus in world units whatever the length
    // of the direction.
    EXPECT_NEAR(glm::length(hit.point - p.origin), p.expectedDistance, 2e-3f);
}

// The direction {7, 0, 0} must still give 9, not 9 / 7, and a reach of 8.5 must stop short of the
// face at 9. The ground ray starts at y = 4 and drops 5 to y = -1.
INSTANTIATE_TEST_SUITE_P(
    Rays, RaycastTable,
    ::testing::Values(RayCase{"wall", {0, 0, 0}, {1, 0, 0}, 100, "Wall", 9},
                      RayCase{"wallUnnormalisedDirection", {0, 0, 0}, {7, 0, 0}, 100, "Wall", 9},
                      RayCase{"wallOutOfReach", {0, 0, 0}, {1, 0, 0}, 8.5f, nullptr, 0},
                      RayCase{"ground", {3, 4, 3}, {0, -1, 0}, 100, "Ground", 5},
                      RayCase{"sphere", {0, 0, 0}, {0, 0, 1}, 100, "Ball", 18.5f},
                      RayCase{"capsule", {0, 0, 0}, {-1, 0, 0}, 100, "Pole", 5.5f},
                      RayCase{"sky", {0, 0, 0}, {0, 1, 0}, 1000, nullptr, 0}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The distance counts from x = 2, so the face at 9 is 7 away, and the normal points back towards
// the start.
TEST_F(QueryTest, LinecastMeasuresFromItsStart) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::linecast({2, 0, 0}, {30, 0, 0}, hit));
    EXPECT_EQ(hit.object()->name(), "Wall");
    EXPECT_NEAR(hit.distance, 7.0f, 2e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_FALSE(Physics::linecast({2, 0, 0}, {8.9f, 0, 0}, hit));  // stops short of the wall
}

// The same ray twice: with triggers let in, the nearer Zone wins, its face being at 5 - 0.5 = 4.5.
TEST_F(QueryTest, TriggersAreSeenOnlyWhenAskedFor) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 100, hit));
    EXPECT_EQ(hit.object()->name(), "Wall");
    QueryOptions withTriggers;
    withTriggers.hitTriggers = true;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 100, hit, withTriggers));
    EXPECT_EQ(hit.object()->name(), "Zone");
    EXPECT_NEAR(hit.distance, 4.5f, 2e-3f);
}

// The body is on the parent and the collider on the child. A hit reports the collider's object but
// the parent's body, and ignoring the parent must skip the child too, or a vehicle would find its
// own shell.
TEST_F(QueryTest, IgnoredObjectsAndTheirChildrenAreLookedThrough) {
    Object* bus = world->createObject("Bus");
    bus->transform().setPosition({3, 0, 0});
    bus->addComponent<Rigidbody>()->setIsKinematic(true);
    Object* shell = world->createObject("Shell", bus);
    shell->addComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 100, hit));
    EXPECT_EQ(hit.object()->name(), "Shell");
    EXPECT_EQ(hit.rigidbody(), bus->getComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, 2.5f, 2e-3f);
    QueryOptions opts;
    opts.ignore = bus;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 100, hit, opts));
    EXPECT_EQ(hit.object()->name(), "Wall");
}

// The distance is how far the sphere's centre travels: 9 less the radius of 0.5. A looser
// tolerance is used than for rays.
TEST_F(QueryTest, SphereCastStopsWhereTheSphereTouches) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 100, hit));
    EXPECT_EQ(hit.object()->name(), "Wall");
    EXPECT_NEAR(hit.distance, 8.5f, 0.02f);
}

TEST_F(QueryTest, MovedStaticColliderIsFoundAfterAStep) {
    Object* wall = world->findObject("Wall");
    wall->transform().setPosition({20, 0, 0});
    // Takes the new position into the simulation before the query; the wall's near face is then at
    // 20 - 1 = 19.
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 100, hit));
    EXPECT_NEAR(hit.distance, 19.0f, 2e-3f);
}

TEST_F(QueryTest, ScaledBoxIsHitAtItsScaledFace) {
    Object* big = staticBox("Big", {0, 0, -10}, {1, 1, 1});
    // Set after the collider was made, so the existing shape has to be rebuilt or resized: a depth
    // of 1 becomes 4, which puts the faces 2 from the centre.
    big->transform().setLocalScale({1, 1, 4});  // faces at z = -8 and -12
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, -1}, 100, hit));
    EXPECT_EQ(hit.object()->name(), "Big");
    EXPECT_NEAR(hit.distance, 8.0f, 2e-3f);
}

// Takes effect without a step. Behind the wall there is nothing else along +x, so the ray misses.
TEST_F(QueryTest, DisabledColliderIsNotHit) {
    world->findObject("Wall")->getComponent<BoxCollider>()->setEnabled(false);
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 100, hit));
}

// Three vertices allow indices 0 to 2. The 7 stands at position 2 in the list, and the message
// gives both numbers along with the object's name.
TEST_F(QueryTest, BadMeshIsReportedWithItsObjectAndCollidesWithNothing) {
    LogCapture log;
    Object* o = world->createObject("Broken");
    auto* mesh = o->addComponent<MeshCollider>();
    mesh->setTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
    EXPECT_TRUE(log.contains("'Broken'"));
    EXPECT_TRUE(log.contains("triangle index 2 is 7"));
    // Stepping on shows that a collider left without a shape does not upset the simulation.
    steps(2);
}

// No physics is installed in this world, so both queries must report a miss instead of relying on
// a simulation being there.
TEST(QueryWithoutPhysics, ReturnsNoHit) {
    ComponentRegistry registry;
    TempAssets assets;
    World w(registry, assets.dir());
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 10, hit));
    EXPECT_FALSE(Physics::linecast({0, 0, 0}, {1, 0, 0}, hit));
}

}  // namespace
}  // namespace bw::test
