/*
 * Judges the bus once a frame and reports the first losing condition it finds to GameManager.
 * start() flattens the played level's route into a list of points, and update() measures the bus's
 * ground distance from the line through them. Lying over and being off route must last a while, so
 * each has a timer. There is no latch here: GameManager's failed() and finished() end the judging.
 */
#include "level/LevelFailWatch.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "content/traffic/TrafficController.h"
#include "level/GameManager.h"
#include "level/LevelSelection.h"
#include "level/PlayerScript.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace bw {

namespace {

// Projects p onto the segment, clamped to its ends: from (0,0) to (10,0), the point (13,4) gives t
// = 1.3, clamped to 1, and distance 5. Equal end points would divide by zero, so t is 0.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

}  // namespace

void LevelFailWatch::start() {
    reloadRoute();
}

void LevelFailWatch::reloadRoute() {
    route_.clear();
    char path[128];
    std::snprintf(path, sizeof path, routeFormat.c_str(), playedLevel());
    Object* route = gameObject()->world().findPath(path);
    // The list stays empty then, and distanceFromRoute answers -1, which is below any positive
    // offRouteDistance.
    if (!route) return;
    // The legs in order, each leg's waypoints in order.
    for (const auto& leg : route->children()) {
        if (leg->childCount() == 0) route_.push_back(leg->transform().position());
        for (const auto& point : leg->children())
            route_.push_back(point->transform().position());
    }
}

float LevelFailWatch::distanceFromRoute(const Vec3& p) const {
    if (route_.empty()) return -1;
    Vec2 q(p.x, p.z);
    // One point makes no segment; the loop below would leave the float maximum as the distance.
    if (route_.size() == 1) return glm::length(q - Vec2(route_[0].x, route_[0].z));
    float best = std::numeric_limits<float>::max();
    for (size_t i = 1; i < route_.size(); ++i) {
        best = std::min(best, segmentDistance(q, Vec2(route_[i - 1].x, route_[i - 1].z),
                                              Vec2(route_[i].x, route_[i].z)));
    }
    return best;
}

void LevelFailWatch::update() {
    auto& gm = GameManager::Instance;
    auto& bus = PlayerScript::Instance;
    if (!gm || !bus || !bus->gameObject() || gm->failed() || gm->finished() || gm->paused()) {
        return;
    }
    const traffic::TrafficCounts hits = TrafficController::collisions();
    if (hits.pedestrians > 0) return failWith("the bus hit a pedestrian");
    // Without the first test, a limit of 0 would be met by zero crashes.
    if (carCrashes > 0 && hits.cars >= carCrashes)
        return failWith("the bus crashed into " + std::to_string(hits.cars) + " cars");
    auto* rb = bus->getComponent<Rigidbody>();
    if (rb && rb->isKinematic()) {  // parked at a stop or frozen: nothing to judge
        // Time gathered before a stop must not count after it.
        turnedOver_ = offRoute_ = 0;
        return;
    }
    const float dt = Time::deltaTime();
    const Transform& t = bus->transform();
    const Vec3 pos = t.position();
    if (pos.y < fallBelow) return failWith("the bus fell off the world");
    // An up.y below 0.35 is a tilt of more than about 70 degrees; one frame above that starts the
    // count again.
    turnedOver_ = t.up().y < 0.35f ? turnedOver_ + dt : 0;
    if (turnedOver_ >= turnedOverSeconds) return failWith("the bus turned over");
    const float off = distanceFromRoute(pos);
    offRoute_ = off > offRouteDistance ? offRoute_ + dt : 0;
    if (offRoute_ >= offRouteSeconds) return failWith("the bus left the route");
}

// The reason and the panel's line are set before LevelFail runs, so they are ready when it does:
// "the bus turned over" shows as "The bus turned over."
void LevelFailWatch::failWith(const std::string& why) {
    reason_ = why;
    logInfo("level failed: " + why);
    if (Text* t = reasonText.get()) {
        std::string line = why;
        if (!line.empty()) line[0] = char(std::toupper(static_cast<unsigned char>(line[0])));
        t->setText(line + ".");
    }
    if (auto& gm = GameManager::Instance) gm->LevelFail();
}

void LevelFailWatch::reflect(ClassBuilder<LevelFailWatch>& c) {
    c.field("fallBelow", &LevelFailWatch::fallBelow)
        .field("turnedOverSeconds", &LevelFailWatch::turnedOverSeconds)
        .field("offRouteDistance", &LevelFailWatch::offRouteDistance)
        .field("offRouteSeconds", &LevelFailWatch::offRouteSeconds)
        .field("carCrashes", &LevelFailWatch::carCrashes)
        .field("routeFormat", &LevelFailWatch::routeFormat)
        .field("reasonText", &LevelFailWatch::reasonText);
}

}  // namespace bw
