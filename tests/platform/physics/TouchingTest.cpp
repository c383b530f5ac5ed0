// What a body touches after a step: the solid colliders it is in contact with, each once,
// never a trigger volume and never what it only passes near.
#include "PhysicsFixture.h"

namespace bw::test {
namespace {

class TouchingTest : public PhysicsFixture {
  protected:
    std::string touchedBy(Object* body) {
        std::string names;
        for (Collider* c : physics().touching(*body->getComponent<Rigidbody>()))
            names += (names.empty() ? "" : ",") + c->gameObject()->name();
        return names;
    }
};

TEST_F(TouchingTest, ABallRollingIntoAWallTouchesItAndNotTheTriggerOnTheWay) {
    staticBox("Wall", {3, 0, 0}, {0.5f, 4, 4});
    staticBox("Zone", {1.5f, 0, 0}, {1, 4, 4}, true);
    staticBox("Far", {0, 0, 20}, {1, 1, 1});
    Object* b = ball("Ball", {0, 0, 0}, 0.5f, {4, 0, 0});
    EXPECT_EQ(touchedBy(b), "") << "nothing before the first step";
    std::string seen;
    int touchingSteps = 0;
    for (int i = 0; i < 90; ++i) {
        steps(1);
        std::string now = touchedBy(b);
        if (!now.empty()) ++touchingSteps;
        if (!now.empty() && seen.find(now) == std::string::npos) seen += now;
    }
    EXPECT_EQ(seen, "Wall") << "the wall, never the zone it crossed nor the far box";
    EXPECT_GE(touchingSteps, 1);
    EXPECT_LT(touchingSteps, 30) << "only round the impact";
    EXPECT_LT(b->getComponent<Rigidbody>()->velocity().x, 0) << "it bounced off";
    EXPECT_EQ(touchedBy(b), "") << "moving away, it touches nothing";
}

}  // namespace
}  // namespace bw::test
