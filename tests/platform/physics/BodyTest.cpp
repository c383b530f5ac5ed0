/*
 * Builds small scenes of boxes, sometimes over a plane, steps them a fixed number of times and
 * checks where the bodies end up. The fixture supplies a fresh world with physics for each test,
 * and each call to steps runs frames of one fixed step, sixty to the second. Bodies are set up
 * through Rigidbody and read back through their transforms, so the tests also cover the way
 * results are copied from the simulation to the objects.
 */
#include "PhysicsFixture.h"
#include "platform/core/Time.h"
#include "platform/physics/MeshCollider.h"

namespace bw::test {
namespace {

class BodyTest : public PhysicsFixture {
  protected:
    Object* ground() {
        Object* g = world->createObject("Ground");
        g->transform().setLocalScale({10, 1, 10});
        g->addComponent<MeshCollider>()->setMesh("plane");
        return g;
    }
    // A dynamic box with the default size of 1, so one resting on the ground has its centre at y =
    // 0.5.
    Object* crate(Vec3 pos, float mass = 100) {
        Object* o = world->createObject("Crate");
        o->transform().setPosition(pos);
        o->addComponent<Rigidbody>()->setMass(mass);
        o->addComponent<BoxCollider>();
        return o;
    }
};

TEST_F(BodyTest, FallingBoxComesToRestOnTheGround) {
    ground();
    Object* c = crate({0, 3, 0});
    // Four seconds: enough to fall, land and settle.
    steps(240);
    EXPECT_NEAR(c->transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(c->getComponent<Rigidbody>()->velocity()), 0.05f);
}

TEST_F(BodyTest, FreeFallFollowsGravity) {
    Object* c = crate({0, 100, 0});
    steps(60);  // one second
    // The exact fall is 4.905 m. Moving in steps of a sixtieth can miss that by about 9.81 / 60 /
    // 2 = 0.08 m, hence the tolerance of 0.1.
    EXPECT_NEAR(c->transform().position().y, 100 - 0.5f * 9.81f, 0.1f);
    EXPECT_NEAR(c->getComponent<Rigidbody>()->velocity().y, -9.81f, 0.01f);
}

// Gravity, forces, velocity writes and a heavy body landing on it: a kinematic body moves
// for none of them.
TEST_F(BodyTest, KinematicBodyStaysPutWhateverActsOnIt) {
    Object* bus = crate({3, 2, -4}, 12000);
    bus->transform().setEulerAngles({0, 30, 0});
    auto* rb = bus->getComponent<Rigidbody>();
    rb->setIsKinematic(true);
    Vec3 pos = bus->transform().position();
    Quat rot = bus->transform().rotation();
    // Falls 3 m between the facing sides, which takes about 0.8 seconds, so it lands well within
    // the two seconds run below.
    crate({3, 6, -4}, 50000);
    // Forces are applied again before each step, so that no step passes without something acting
    // on the body.
    for (int i = 0; i < 120; ++i) {
        rb->addForce({1e7f, 0, 0});
        rb->addTorque({0, 1e7f, 0});
        rb->addForce({0, 0, 100}, ForceMode::VelocityChange);
        rb->setVelocity({50, 0, 0});
        steps(1);
    }
    // Compared exactly: a kinematic body may not drift even by a rounding error.
    EXPECT_EQ(bus->transform().position(), pos);
    EXPECT_EQ(bus->transform().rotation(), rot);
    EXPECT_EQ(rb->velocity(), Vec3(0));
}

// Speed from before the switch must not come back when the body is made dynamic again.
TEST_F(BodyTest, MakingABodyKinematicResetsItsVelocities) {
    Object* c = crate({0, 50, 0});
    auto* rb = c->getComponent<Rigidbody>();
    rb->setVelocity({10, 0, 0});
    rb->setAngularVelocity({0, 3, 0});
    steps(5);
    rb->setIsKinematic(true);
    EXPECT_EQ(rb->velocity(), Vec3(0));
    EXPECT_EQ(rb->angularVelocity(), Vec3(0));
    Vec3 held = c->transform().position();
    steps(10);
    EXPECT_EQ(c->transform().position(), held);
    rb->setIsKinematic(false);  // falls again from a standstill, straight down
    EXPECT_EQ(rb->velocity(), Vec3(0));
    // Half a second of free fall is about 1.2 m, while the old 10 m/s would have carried the body
    // 5 m sideways.
    steps(30);
    EXPECT_LT(c->transform().position().y, held.y - 1.0f);
    EXPECT_NEAR(c->transform().position().x, held.x, 1e-4f);
}

TEST_F(BodyTest, KinematicBodyMovedByItsTransformPushesABoxAside) {
    ground();
    Object* pusher = crate({-3, 0.5f, 0});
    pusher->getComponent<Rigidbody>()->setIsKinematic(true);
    Object* box = crate({0, 0.5f, 0}, 10);
    for (int i = 0; i < 60; ++i) {
        // A target for each step gives the pusher a speed of 0.1 m per step, or 6 m/s, instead of
        // one jump from -3 to 3 past the box.
        pusher->getComponent<Rigidbody>()->movePosition({-3 + 0.1f * float(i + 1), 0.5f, 0});
        steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-4f);
    // The box started at 0, so to be beyond the pusher's final place it must have been pushed
    // ahead of it, not passed through.
    EXPECT_GT(box->transform().position().x, 3.0f);
}

TEST_F(BodyTest, TimeScaleZeroFreezesTheSimulation) {
    Object* c = crate({0, 100, 0});
    steps(10);
    int64_t stepsBefore = physics().stepCount();
    Vec3 pos = c->transform().position();
    // Frames go on at scale 0, but no simulated time builds up, so no step is taken.
    Time::setTimeScale(0);
    steps(60);
    EXPECT_EQ(physics().stepCount(), stepsBefore);
    EXPECT_EQ(c->transform().position(), pos);
    Time::setTimeScale(1);
    // Ten frames give exactly ten steps: the 60 frozen frames are not made up for.
    steps(10);
    EXPECT_EQ(physics().stepCount(), stepsBefore + 10);
    EXPECT_LT(c->transform().position().y, pos.y);
}

// The step length stays the same and fewer steps are run: 60 frames at half speed add up to 30
// steps. Changing the length instead would change how collisions behave.
TEST_F(BodyTest, HalfTimeScaleStepsHalfAsOften) {
    crate({0, 100, 0});
    Time::setTimeScale(0.5f);
    steps(60);
    EXPECT_EQ(physics().stepCount(), 30);
}

// Freezing holds the rotation the body already has, here a tilt of 20 degrees, rather than
// levelling it.
TEST_F(BodyTest, FrozenRotationKeepsABoxUpright) {
    ground();
    Object* c = crate({0, 3, 0});
    c->transform().setEulerAngles({0, 0, 20});
    auto* rb = c->getComponent<Rigidbody>();
    rb->setFreezeRotation(true);
    Quat start = c->transform().rotation();
    // Pushed 0.5 off centre on two axes, so a body free to turn would spin.
    rb->addForceAtPosition({0, 0, 5000}, c->transform().position() + Vec3(0.5f, 0.5f, 0),
                           ForceMode::Impulse);
    steps(120);
    // The angle of the turn from start to end, in radians.
    EXPECT_LT(glm::angle(c->transform().rotation() * glm::inverse(start)), 1e-4f);
}

// The box is 4 tall and its centre of mass lies 1.5 below the middle, only 0.5 above the base.
// With a half width of 1 it would tip over only beyond about 63 degrees, so from 25 it swings
// back.
TEST_F(BodyTest, LowCentreOfMassRightsATiltedBody) {
    ground();
    Object* c = world->createObject("Tall");
    c->transform().setPosition({0, 2.05f, 0});
    c->transform().setEulerAngles({0, 0, 25});
    auto* rb = c->addComponent<Rigidbody>();
    rb->setMass(1000);
    rb->setCenterOfMass({0, -1.5f, 0});
    c->addComponent<BoxCollider>()->setSize({2, 4, 2});
    steps(300);
    // Within about 8 degrees of upright.
    EXPECT_GT(c->transform().up().y, 0.99f);
}

// Gravity is off, so the 4 m/s can change only by being lost while the object is inactive.
TEST_F(BodyTest, HidingABodyAndShowingItAgainKeepsItsSpeed) {
    Object* c = crate({0, 0, 0});
    auto* rb = c->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity({4, 0, 0});
    steps(2);
    c->setActive(false);
    steps(2);
    c->setActive(true);
    EXPECT_NEAR(rb->velocity().x, 4.0f, 1e-4f);
}

// Same scene, same steps: the same result, to the bit.
TEST_F(BodyTest, TwoRunsOfTheSameSceneEndIdentically) {
    // Builds its own scene in the given world, not the fixture's. The offsets and turns make the
    // boxes hit each other and tumble, where a difference in order or rounding would grow.
    auto run = [&](World& w) {
        installPhysics(w);
        Object* g = w.createObject("Ground");
        g->transform().setLocalScale({10, 1, 10});
        g->addComponent<MeshCollider>()->setMesh("plane");
        std::vector<Object*> boxes;
        for (int i = 0; i < 6; ++i) {
            Object* o = w.createObject("Box");
            o->transform().setPosition({0.3f * float(i), 1.0f + 1.1f * float(i), 0.1f * float(i)});
            o->transform().setEulerAngles({float(7 * i), float(11 * i), 0});
            o->addComponent<Rigidbody>()->setMass(10);
            o->addComponent<BoxCollider>();
            boxes.push_back(o);
        }
        for (int i = 0; i < 300; ++i)
            w.frame(kFixedStep);
        std::vector<float> out;
        for (Object* o : boxes) {
            Vec3 p = o->transform().position();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        return out;
    };
    // Each run has a new world that is destroyed before the next starts, so no simulation state
    // carries over. The results are compared without tolerance.
    std::vector<float> first, second;
    {
        World w(registry, assets.dir());
        first = run(w);
    }
    {
        World w(registry, assets.dir());
        second = run(w);
    }
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace bw::test
