/*
 * Checks that physics components can come from scene files, from copies of objects and from worlds
 * where physics is installed late. Scenes are written as JSON into a temporary asset folder and
 * loaded by name, then the resulting components are read back. A load gives a result that tests as
 * true or carries an error text. The last test builds its world by hand, because the fixture
 * installs physics before a test can add anything.
 */
#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"

namespace bw::test {
namespace {

class SceneFieldsTest : public PhysicsFixture {};

TEST_F(SceneFieldsTest, ReadsEveryPhysicsField) {
    assets.scene("s", R"({"objects": [
      {"name": "Body", "position": [0, 5, 0], "components": [
        {"type": "Rigidbody", "mass": 250, "drag": 0.1, "angularDrag": 0.2, "isKinematic": true,
         "freezeRotation": true, "useGravity": false, "centerOfMass": [0, -0.5, 0]},
        {"type": "BoxCollider", "size": [2, 3, 4], "center": [0, 1, 0], "isTrigger": true}]},
      {"name": "Ball", "components": [{"type": "SphereCollider", "radius": 2}]},
      {"name": "Pole", "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 4, "direction": 2}]},
      {"name": "Road", "components": [{"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]],
                                        "triangles": [0, 2, 1], "convex": false}]}
    ]})");
    ASSERT_TRUE(world->loadSceneNow("s"));
    auto* rb = world->findObject("Body")->getComponent<Rigidbody>();
    EXPECT_EQ(rb->mass(), 250);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_TRUE(rb->freezeRotation());
    EXPECT_FALSE(rb->useGravity());
    EXPECT_EQ(rb->centerOfMass(), Vec3(0, -0.5f, 0));
    auto* box = world->findObject("Body")->getComponent<BoxCollider>();
    EXPECT_EQ(box->size(), Vec3(2, 3, 4));
    EXPECT_TRUE(box->isTrigger());
    // The box belongs to the body on its own object, even though both were created while loading.
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_EQ(world->findObject("Ball")->getComponent<SphereCollider>()->radius(), 2);
    EXPECT_EQ(world->findObject("Pole")->getComponent<CapsuleCollider>()->direction(), 2);
    // One each of box, sphere, capsule and mesh; the Rigidbody is not counted.
    EXPECT_EQ(physics().colliderCount(), 4u);
    // The body is kinematic and has gravity off, so it must still be exactly where the file put
    // it.
    steps(2);
    EXPECT_EQ(world->findObject("Body")->transform().position(), Vec3(0, 5, 0));
}

// The size has two numbers where three are needed. Loading fails as a whole, and the error has to
// lead the scene's author to the file, the object and the component's field.
TEST_F(SceneFieldsTest, WrongFieldNamesTheFileObjectAndField) {
    assets.scene("bad", R"({"objects": [
      {"name": "Zone", "components": [{"type": "BoxCollider", "size": [1, 2]}]}]})");
    auto loaded = world->loadSceneNow("bad");
    ASSERT_FALSE(loaded);
    const std::string& err = loaded.error();
    EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
    EXPECT_NE(err.find("Zone"), std::string::npos) << err;
    EXPECT_NE(err.find("BoxCollider.size"), std::string::npos) << err;
}

TEST_F(SceneFieldsTest, InstantiatedCopyCollidesLikeTheOriginal) {
    Object* zone = staticBox("Zone", {0, 0, 0}, {3, 3, 3}, true);
    Object* copy = world->instantiate(*zone);
    // Moves the copy far from the original, so only the copy's own collider can meet the ball.
    copy->transform().setPosition({0, 0, 50});
    auto* log = copy->addComponent<TriggerLog>();
    // The ball starts at rest inside the trigger, so the first step alone must report the enter.
    ball("Ball", {0, 0, 50}, 0.5f, {0, 0, 0});
    steps(1);
    EXPECT_EQ(copy->getComponent<BoxCollider>()->size(), Vec3(3, 3, 3));
    EXPECT_TRUE(copy->getComponent<BoxCollider>()->isTrigger());
    EXPECT_EQ(log->sequence(), "E");
}

// A collider enabled while no simulation exists has nothing to join, so installing physics must
// gather the ones already in the world. The count of 1 also shows that the second install did not
// add it again.
TEST(PhysicsInstall, CollidersEnabledBeforeInstallJoinTheSimulation) {
    ComponentRegistry registry;
    registerCoreComponents(registry);
    registerPhysicsComponents(registry);
    TempAssets assets;
    World w(registry, assets.dir());
    Object* o = w.createObject("Early");
    o->addComponent<BoxCollider>();
    installPhysics(w);
    installPhysics(w);  // a second call changes nothing
    ASSERT_NE(PhysicsWorld::of(w), nullptr);
    EXPECT_EQ(PhysicsWorld::of(w)->colliderCount(), 1u);
    EXPECT_TRUE(o->getComponent<BoxCollider>()->inSimulation());
}

}  // namespace
}  // namespace bw::test
