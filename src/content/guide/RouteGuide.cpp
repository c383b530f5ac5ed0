/*
 * Turns a route laid out as scene objects into a distance readout and a flat map of dots and
 * markers. On each frame readRoute supplies the legs, rebuilding them and the map when the route
 * object has changed. The next-stop index then moves past the stops the bus has reached, and the
 * rest of the current leg is measured. Text and bus marker follow the bus, while dot and stop
 * colours change when the index does. Heights are ignored: distances and map positions use x and
 * z.
 */
#include "content/guide/RouteGuide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/levels/LevelsEnableManager.h"
#include "platform/core/Log.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/vehicle/BusVehicle.h"

namespace bw {

namespace {

float flatDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// The leg number of a child named "LegK", 0 when it is not a leg.
int legNumber(const std::string& name) {
    if (name.size() < 4 || name.compare(0, 3, "Leg") != 0) return 0;
    int n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

}  // namespace

// The rounding switches at 100 m: 247 shows as 250 m and 42.4 as 42 m. A value of 99.6 is rounded
// to the metre and shows as 100 m. Negative values show as 0.
std::string RouteGuide::distanceLabel(float metres, bool finalStop) {
    // Rounded the way a sat-nav counts down: to 10 m far off, to the metre close by.
    long shown = metres >= 100 ? std::lround(metres / 10) * 10 : std::lround(std::max(0.f, metres));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %ld m", finalStop ? "Final stop" : "Next stop", shown);
    return buf;
}

// Returns whether there are legs to guide along. It runs each frame, so a route object already
// read is recognised by its pointer; waypoints moved later under that same object are not read
// again.
bool RouteGuide::readRoute() {
    Object* root = route.get();
    if (!root) {
        auto levels = LevelsEnableManager::Instance;
        int level = levels ? levels->selectedLevel() : 0;
        if (level <= 0) return false;  // the set-up has not picked the level yet
        root = gameObject()->world().findPath("Levels/Level" + std::to_string(level) + "/Route");
        if (!root) {
            // The error is logged while routeRoot_ is still null. Storing this component's own
            // object there silences later frames, and since it differs from a real route, one that
            // appears later is still read.
            if (!routeRoot_) {
                logError("RouteGuide on '" + gameObject()->path() + "': level " +
                         std::to_string(level) + " has no Levels/Level" + std::to_string(level) +
                         "/Route");
                routeRoot_ = gameObject();  // said once; the guide stays empty
            }
            return false;
        }
    }
    if (root == routeRoot_) return !legs_.empty();
    routeRoot_ = root;
    legs_.clear();
    std::vector<std::pair<int, Object*>> ordered;
    // A leg without waypoints is left out, so each stored leg has at least one point and back() is
    // valid on it.
    for (const auto& c : root->children())
        if (int n = legNumber(c->name()); n > 0 && c->childCount() > 0)
            ordered.push_back({n, c.get()});
    // Sorting by number puts Leg10 after Leg2, whatever the order of the children.
    std::sort(ordered.begin(), ordered.end());
    Vec3 from{0, 0, 0};
    Object* start = root->parent() ? root->parent()->findChild("Start") : nullptr;
    bool haveFrom = start != nullptr;
    if (start) from = start->transform().position();
    for (auto& [n, legObj] : ordered) {
        Leg leg;
        // Each leg starts where the one before it ended, so the legs join without gaps. Without a
        // Start object the first leg begins at its own first waypoint.
        if (haveFrom) leg.points.push_back(from);
        for (const auto& p : legObj->children())
            leg.points.push_back(p->transform().position());
        from = leg.points.back();
        haveFrom = true;
        legs_.push_back(std::move(leg));
    }
    next_ = 0;
    // -1 matches no leg index, so the next update repaints the dots and stops and places the
    // next-stop marker.
    shownNext_ = -1;
    buildMap();
    return !legs_.empty();
}

Vec2 RouteGuide::toMap(const Vec3& p) const {
    // Positions count from the middle of the route's bounds. With bounds 0 to 200, a 200-unit map
    // and a margin of 12, the scale is 176 / 200 = 0.88, and 200 lands at 100 * 0.88 = 88, which
    // is 12 short of the edge.
    return (flat(p) - (min_ + max_) * 0.5f) * scale_;
}

Vec2 RouteGuide::flat(const Vec3& p) const {
    // The way the route sets off points up the map, as the bus faces at the start, and the
    // driver's right is the map's right: the game's coordinates are left-handed, so the right
    // of a heading (x, z) on the ground is (z, -x).
    Vec2 q(p.x, p.z);
    return Vec2(glm::dot(q, Vec2(up_.y, -up_.x)), glm::dot(q, up_));
}

// Finds the dot or marker by name and creates it on first use, so a rebuilt map reuses its
// objects. An existing object keeps its active flag, so buildMap sets that itself for dots and
// stops.
Object* RouteGuide::place(const std::string& name, Object* parent, Vec2 at, float size, Color c) {
    Object* o = parent->findChild(name);
    if (!o) {
        o = gameObject()->world().createObject(name, parent);
        o->addComponent<RectTransform>();
        auto* img = o->addComponent<Image>();
        img->raycastTarget = false;
    }
    auto* rt = o->getComponent<RectTransform>();
    rt->anchoredPosition = at;
    rt->sizeDelta = Vec2(size, size);
    auto* img = o->getComponent<Image>();
    img->color = c;
    img->cornerRadius = size * 0.5f;
    return o;
}

// The steps depend on each other: up_ must be set before flat can give the bounds, and the bounds
// and scale_ before toMap can place anything.
void RouteGuide::buildMap() {
    Object* mapObj = map.get();
    if (!mapObj || legs_.empty()) return;
    if (auto* rt = mapObj->getComponent<RectTransform>()) mapSize_ = rt->sizeDelta;
    up_ = Vec2(0, -1);
    // The first leg alone sets the heading, from its first point to the first one more than 1 m
    // away, as a closer point gives a poor direction. If there is none, the default above stays.
    for (const auto& leg : legs_) {
        for (size_t i = 1; i < leg.points.size(); ++i) {
            Vec2 d(leg.points[i].x - leg.points[0].x, leg.points[i].z - leg.points[0].z);
            if (glm::length(d) > 1) {
                up_ = glm::normalize(d);
                break;
            }
        }
        break;
    }
    min_ = Vec2(1e9f, 1e9f);
    max_ = Vec2(-1e9f, -1e9f);
    legStartAt_.clear();
    routeLength_ = 0;
    for (const auto& leg : legs_) {
        legStartAt_.push_back(routeLength_);
        for (size_t i = 0; i < leg.points.size(); ++i) {
            const Vec3& p = leg.points[i];
            min_ = glm::min(min_, flat(p));
            max_ = glm::max(max_, flat(p));
            if (i > 0) routeLength_ += flatDistance(leg.points[i - 1], p);
        }
    }
    // At least 1 each way, so a dead straight route, which has no width, does not divide by zero.
    Vec2 extent = glm::max(max_ - min_, Vec2(1, 1));
    Vec2 room = glm::max(mapSize_ - Vec2(2 * margin), Vec2(1, 1));
    scale_ = std::min(room.x / extent.x, room.y / extent.y);

    // The route line: dots at even spacing along the whole route.
    Object* line = mapObj->findChild("Line");
    if (!line) {
        line = gameObject()->world().createObject("Line", mapObj);
        line->addComponent<RectTransform>()->sizeDelta = mapSize_;
    }
    dotAt_.clear();
    // Two or more dots keep dots - 1 above zero when the spacing is worked out.
    int dots = std::max(2, dotCount);
    for (int d = 0; d < dots; ++d) {
        float want = routeLength_ * float(d) / float(dots - 1);
        dotAt_.push_back(want);
        float walked = 0;
        Vec3 at = legs_.front().points.front();
        for (const auto& leg : legs_) {
            bool found = false;
            for (size_t i = 1; i < leg.points.size(); ++i) {
                float seg = flatDistance(leg.points[i - 1], leg.points[i]);
                // With segments of 30 and 50 m and want = 40, the first is walked in full and the
                // second gives t = (40 - 30) / 50 = 0.2. If rounding leaves want just past the
                // end, at stays on the last point.
                if (walked + seg >= want) {
                    float t = seg > 0 ? (want - walked) / seg : 0;
                    at = glm::mix(leg.points[i - 1], leg.points[i], t);
                    found = true;
                    break;
                }
                walked += seg;
                at = leg.points[i];
            }
            if (found) break;
        }
        place("Dot" + std::to_string(d + 1), line, toMap(at), 4, routeColor);
    }
    // Hide dots a previous level left beyond this level's count.
    for (size_t i = size_t(dots); i < line->childCount(); ++i)
        line->child(i)->setActive(false);
    for (int d = 0; d < dots; ++d)
        line->child(size_t(d))->setActive(true);

    Object* stops = mapObj->findChild("Stops");
    if (!stops) {
        stops = gameObject()->world().createObject("Stops", mapObj);
        stops->addComponent<RectTransform>()->sizeDelta = mapSize_;
    }
    for (size_t k = 0; k < legs_.size(); ++k)
        place("Stop" + std::to_string(k + 1), stops, toMap(legs_[k].points.back()), 9, stopColor)
            ->setActive(true);
    for (size_t i = legs_.size(); i < stops->childCount(); ++i)
        stops->child(i)->setActive(false);
    place("Next", mapObj, toMap(legs_.front().points.back()), 14, nextColor);
    place("Bus", mapObj, toMap(legs_.front().points.front()), 11, busColor);
}

// For a leg through (0, 0), (100, 0) and (100, 50) and a bus at (40, 3), the first segment is
// nearest, with t = 0.4 and a gap of 3, so the result is 60 + 50 + 3 = 113 m.
float RouteGuide::remainingOnLeg(const Leg& leg, const Vec3& at) const {
    if (leg.points.size() < 2) return leg.points.empty() ? 0 : flatDistance(at, leg.points[0]);
    // Project onto the nearest segment, then walk the rest of the leg from there.
    size_t best = 1;
    float bestGap = 1e30f, bestT = 0;
    Vec2 q(at.x, at.z);
    for (size_t i = 1; i < leg.points.size(); ++i) {
        Vec2 a(leg.points[i - 1].x, leg.points[i - 1].z), b(leg.points[i].x, leg.points[i].z);
        Vec2 ab = b - a;
        float len2 = glm::dot(ab, ab);
        float t = len2 > 0 ? std::clamp(glm::dot(q - a, ab) / len2, 0.f, 1.f) : 0.f;
        float gap = glm::length(q - (a + ab * t));
        if (gap < bestGap) {
            bestGap = gap;
            best = i;
            bestT = t;
        }
    }
    float left = flatDistance(leg.points[best - 1], leg.points[best]) * (1 - bestT);
    for (size_t i = best + 1; i < leg.points.size(); ++i)
        left += flatDistance(leg.points[i - 1], leg.points[i]);
    // Off the line (a wrong turn), the way back to it counts too.
    return left + bestGap;
}

// An object that cannot be found counts as not shown: for showWith that hides the guide, for
// hideWith it has no effect.
bool RouteGuide::wanted() const {
    World& w = gameObject()->world();
    if (!showWith.empty()) {
        Object* o = w.findPath(showWith);
        if (!o || !o->activeInHierarchy()) return false;
    }
    for (const auto& path : hideWith)
        if (Object* o = w.findPath(path); o && o->activeInHierarchy()) return false;
    return true;
}

void RouteGuide::update() {
    bool ready = readRoute();
    if (Object* p = panel.get()) {
        bool show = ready && wanted();
        if (p->activeSelf() != show) p->setActive(show);
    }
    if (!ready) return;
    Object* busObj = bus.get();
    if (!busObj) {
        BusVehicle* v = BusVehicle::active();
        busObj = v ? v->gameObject() : nullptr;
    }
    if (!busObj) return;
    Vec3 at = busObj->transform().position();
    int count = int(legs_.size());
    // A loop, since two close stops can both be within reach in one frame. The index does not go
    // back here, and a later stop does not count until those before it are reached.
    while (next_ < count && flatDistance(at, legs_[size_t(next_)].points.back()) <= reachRadius)
        ++next_;
    metres_ = next_ < count ? remainingOnLeg(legs_[size_t(next_)], at) : 0;
    if (auto* t = distanceText.get() ? distanceText.get()->getComponent<Text>() : nullptr)
        t->setText(next_ < count ? distanceLabel(metres_, next_ == count - 1) : "Route complete");
    Object* mapObj = map.get();
    if (!mapObj) return;
    if (Object* b = mapObj->findChild("Bus")) {
        // A bus beyond the map is held at its edge; the limit is half the size because positions
        // count from the centre.
        Vec2 p = glm::clamp(toMap(at), -mapSize_ * 0.5f, mapSize_ * 0.5f);
        b->getComponent<RectTransform>()->anchoredPosition = p;
    }
    if (shownNext_ == next_) return;
    shownNext_ = next_;
    if (Object* n = mapObj->findChild("Next")) {
        n->setActive(next_ < count);
        if (next_ < count)
            n->getComponent<RectTransform>()->anchoredPosition =
                toMap(legs_[size_t(next_)].points.back());
    }
    // The part of the route already driven fades.
    float doneAt = next_ < count ? legStartAt_[size_t(next_)] : routeLength_;
    // Dots fade a whole leg at a time: with legs of 300 and 500 m, reaching the first stop sets
    // doneAt to 300 and fades the dots before it. Child d is taken to be dot d, which rests on
    // buildMap creating them in order.
    if (Object* line = mapObj->findChild("Line"))
        for (size_t d = 0; d < dotAt_.size() && d < line->childCount(); ++d)
            line->child(d)->getComponent<Image>()->color =
                dotAt_[d] < doneAt ? doneColor : routeColor;
    if (Object* stops = mapObj->findChild("Stops"))
        for (int k = 0; k < count && size_t(k) < stops->childCount(); ++k)
            stops->child(size_t(k))->getComponent<Image>()->color =
                k < next_ ? doneColor : stopColor;
}

void RouteGuide::reflect(ClassBuilder<RouteGuide>& c) {
    c.field("distanceText", &RouteGuide::distanceText)
        .field("map", &RouteGuide::map)
        .field("route", &RouteGuide::route)
        .field("bus", &RouteGuide::bus)
        .field("panel", &RouteGuide::panel)
        .field("showWith", &RouteGuide::showWith)
        .field("hideWith", &RouteGuide::hideWith)
        .field("dotCount", &RouteGuide::dotCount)
        .field("reachRadius", &RouteGuide::reachRadius)
        .field("margin", &RouteGuide::margin)
        .field("routeColor", &RouteGuide::routeColor)
        .field("doneColor", &RouteGuide::doneColor)
        .field("stopColor", &RouteGuide::stopColor)
        .field("nextColor", &RouteGuide::nextColor)
        .field("busColor", &RouteGuide::busColor);
}

}  // namespace bw
