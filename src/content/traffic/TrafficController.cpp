/*
 * Puts a level's traffic into the scene: the simulation decides where cars and people are, and the
 * component feeds it the bus and mirrors the result in objects. The first update that finds a
 * selected level copies its spec, builds the lane graph and then the simulation on it. From then
 * on a fixed step reads the bus, advances the simulation, matches objects to it by id and logs new
 * hits. The Autopilot's road-ahead probe asks the same simulation, so it is installed once that
 * exists and removed on disabling.
 */
#include "content/traffic/TrafficController.h"

#include <cmath>
#include <cstdio>

#include "content/levels/LevelBuilder.h"
#include "content/levels/LevelsEnableManager.h"
#include "content/levels/MeshMaker.h"
#include "content/traffic/TrafficDensity.h"
#include "content/traffic/TrafficMeshes.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/BusVehicle.h"

namespace bw {

namespace {

// A bus without a collider (a stand-in in a test) is taken as the city bus.
constexpr float kBusLength = 12, kBusWidth = 2.6f;
// The footprint is the collider's, a hand wider and longer: the mirrors and bumpers stand out.
constexpr float kBusMargin = 0.1f;

// Heading only: +z gives 0 degrees and +x gives 90. The slope in `forward` is dropped, so cars and
// people stay upright on a gradient.
Quat yawOf(Vec3 forward) {
    return quatFromEulerDegrees({0, glm::degrees(std::atan2(forward.x, forward.z)), 0});
}

}  // namespace

traffic::TrafficCounts TrafficController::collisions() {
    auto t = Instance;
    // Only the traffic of a scene still loaded counts: a level left behind is no longer played.
    return t && !t->destroyed() && t->sim_ ? t->sim_->collisions() : traffic::TrafficCounts{};
}

void TrafficController::awake() {
    Instance = self<TrafficController>();
}

// False with `tried_` still unset means no level is selected yet, and update asks again next
// frame. Once `tried_` is set there is no second attempt, whatever the outcome.
bool TrafficController::setUp() {
    auto setup = LevelsEnableManager::Instance;
    if (!setup || setup->selectedLevel() == 0) return false;
    tried_ = true;
    level_ = setup->selectedLevel();
    // Levels count from 1 and the list from 0, so level 3 reads entry 2. A negative level turns
    // huge in the cast and ends as a null root.
    Object* root =
        size_t(level_) <= setup->levels.size() ? setup->levels[size_t(level_ - 1)].get() : nullptr;
    LevelBuilder* builder = root ? root->getComponent<LevelBuilder>() : nullptr;
    if (!builder || !builder->spec()) return false;
    // A copy of the spec, kept so that restart can build the graph later without going back to the
    // builder. `rule` below refers into this copy.
    spec_ = std::make_unique<levels::LevelSpec>(*builder->spec());
    paintCrossings(*spec_);
    const levels::TrafficRule& rule = spec_->traffic;
    TrafficDensity density = currentTrafficDensity();
    float factor = trafficDensityFactor(density);
    // Returns true without a simulation: the crossings are painted and the spec is kept, so
    // restart can still bring traffic in, but fixedUpdate has nothing to do.
    if (factor <= 0 || (rule.cars <= 0 && rule.pedestrians <= 0)) {
        logInfo(std::string("traffic: level ") + std::to_string(level_) + ": none (" +
                (factor <= 0 ? "traffic off" : "the level has no traffic rule") + ")");
        return true;
    }
    graph_ =
        std::make_unique<traffic::LaneGraph>(traffic::LaneGraph::build(*spec_, rule.speed + 2));
    sim_ = std::make_unique<traffic::TrafficSim>(*graph_, rule, factor, maxCars, maxPedestrians);
    carsRoot_ = ObjectRef(gameObject()->world().createObject("Cars", gameObject()));
    walkersRoot_ = ObjectRef(gameObject()->world().createObject("People", gameObject()));
    char line[160];
    std::snprintf(line, sizeof line,
                  "traffic: level %d, %s: %g cars and %g people a km, %zu lanes, %zu crossings",
                  level_, trafficDensityName(density), double(rule.cars * factor),
                  double(rule.pedestrians * factor), graph_->lanes().size(),
                  graph_->crossings().size());
    logInfo(line);
    installProbe();
    return true;
}

// Replaces the simulation with one for the given rule and density, even where setUp left the level
// without traffic. False means no level spec could be had.
bool TrafficController::restart(const levels::TrafficRule& rule, float density) {
    if (!tried_) setUp();
    if (!spec_) return false;
    if (!graph_)
        graph_ =
            std::make_unique<traffic::LaneGraph>(traffic::LaneGraph::build(*spec_, rule.speed + 2));
    sim_ = std::make_unique<traffic::TrafficSim>(*graph_, rule, density, maxCars, maxPedestrians);
    World& w = gameObject()->world();
    // Objects are matched to cars and walkers by id alone, so the old ones go before an id of the
    // new simulation could pick one up.
    for (auto* refs : {&cars_, &walkers_}) {
        for (auto& [id, ref] : *refs)
            if (Object* o = ref.get()) w.destroy(o);
        refs->clear();
    }
    // The parents are missing when setUp stopped before creating them, as it does with traffic
    // off.
    if (!carsRoot_) carsRoot_ = ObjectRef(w.createObject("Cars", gameObject()));
    if (!walkersRoot_) walkersRoot_ = ObjectRef(w.createObject("People", gameObject()));
    reported_ = {};
    installProbe();
    return true;
}

void TrafficController::installProbe() {
    // The callback outlives this call, so it holds a Ref and looks the controller up each time
    // instead of keeping a bare pointer.
    Ref<TrafficController> me(this);
    Autopilot::setRoadAhead([me](const BusVehicle& bus, const std::vector<Vec3>& path) {
        TrafficController* t = me.get();
        // With no controller, no simulation or a disabled component the answer is 1e9, in effect a
        // clear road without end.
        if (!t || !t->sim_ || !t->isActiveAndEnabled()) return 1e9f;
        traffic::BusState state = t->busState();
        // Measured from the bus's own origin here, whereas busState gives the middle of the
        // collider.
        state.position = bus.transform().position();
        return t->sim_->clearAhead(state, path);
    });
}

void TrafficController::paintCrossings(const levels::LevelSpec& spec) {
    if (spec.traffic.crossings.empty()) return;
    // Stripes along the road, across its width, as the arms' own zebras are drawn.
    levels::MeshMaker m;
    const float w = spec.road.half();
    Vec4 paint = spec.road.lines;
    for (float c : spec.traffic.crossings) {
        levels::RoutePose p = spec.route.at(c);
        Vec3 f = p.forward() * 1.5f;
        // Half-metre stripes with half-metre gaps, kept off the road's edges. For a half width of
        // 4 they start at -3.4, -2.4 and so on to 2.6: seven stripes, the last ending at 3.1.
        for (float a = -w + 0.6f; a + 0.5f < w - 0.4f; a += 1.0f) {
            Vec3 s0 = p.offset(a, 0.016f), s1 = p.offset(a + 0.5f, 0.016f);
            m.quad(levels::MeshMaker::Lit, s0 - f, s0 + f, s1 + f, s1 - f, paint, {0, 1, 0});
        }
    }
    // The level's file is part of the name, which keeps the meshes of different levels apart in
    // the world.
    std::string name = "traffic:crossings:" + spec.file;
    defineMesh(gameObject()->world(), name, m.finish(true));
    Object* o = gameObject()->world().createObject("Crossings", gameObject());
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = name;
    r->castShadows = false;
}

// The default state, with `present` not set here, is returned when there is no active bus in the
// hierarchy.
traffic::BusState TrafficController::busState() const {
    traffic::BusState s;
    BusVehicle* bus = BusVehicle::active();
    if (!bus || !bus->gameObject() || !bus->gameObject()->activeInHierarchy()) return s;
    s.present = true;
    s.position = bus->transform().position();
    Vec3 f = bus->transform().forward();
    f.y = 0;
    // Flattened to the ground before normalizing; a bus pointing straight up or down has no ground
    // heading and falls back to +z instead of dividing by zero.
    s.forward = glm::length(f) > 1e-4f ? glm::normalize(f) : Vec3(0, 0, 1);
    s.speed = bus->speed();
    s.doorsOpen = bus->doorsOpen();
    s.length = kBusLength;
    s.width = kBusWidth;
    if (auto* box = bus->getComponent<BoxCollider>()) {
        // The collider's size is local, so it is scaled to world metres first: a box 2.5 wide at
        // scale 1 gives 2.6 with the margin. The position moves to the box's centre on the ground
        // plane, but the height stays the bus's own.
        Vec3 size = box->size() * bus->transform().lossyScale();
        s.length = size.z + kBusMargin;
        s.width = size.x + kBusMargin;
        Vec3 centre = bus->transform().transformPoint(box->center());
        s.position = {centre.x, s.position.y, centre.z};
    }
    return s;
}

void TrafficController::update() {
    if (!tried_) setUp();
    if (!sim_) return;
    // Hazard lights blink at a second and a half's beat.
    bool on = std::fmod(Time::time(), 0.7) < 0.35;
    for (const traffic::Car& c : sim_->cars()) {
        if (!c.hit) continue;
        // The simulation may hold a car that has no object yet, as objects are made in syncCars.
        // Child 0 is the "Hazards" object created there.
        auto it = cars_.find(c.id);
        Object* o = it == cars_.end() ? nullptr : it->second.get();
        if (o && o->childCount() > 0) o->child(0)->setActive(on);
    }
}

void TrafficController::fixedUpdate() {
    if (!sim_) return;
    // Read once, so that the simulation and the collider range check in syncCars work from the
    // same bus. The step comes before the syncs, which then show the positions it has just
    // produced.
    traffic::BusState bus = busState();
    sim_->step(bus, Time::fixedDeltaTime());
    syncCars(bus);
    syncWalkers();
    report();
}

void TrafficController::syncCars(const traffic::BusState& bus) {
    Object* root = carsRoot_.get();
    if (!root) return;
    // Every car still simulated is entered here; whatever is left in `cars_` but not in `kept` has
    // gone from the simulation and is destroyed below.
    std::map<int, ObjectRef> kept;
    for (const traffic::Car& c : sim_->cars()) {
        const std::string& kind = sim_->kind(c);
        auto it = cars_.find(c.id);
        Object* o = it == cars_.end() ? nullptr : it->second.get();
        // Also reached when the object was destroyed from elsewhere: its reference yields null and
        // the car gets a new one.
        if (!o) {
            o = gameObject()->world().createObject("Car" + std::to_string(c.id), root);
            auto* r = o->addComponent<MeshRenderer>();
            r->mesh = traffic::carMesh(gameObject()->world(), kind, c.colour);
            r->materials = traffic::trafficMaterials();
            Object* hazards = gameObject()->world().createObject("Hazards", o);
            auto* h = hazards->addComponent<MeshRenderer>();
            h->mesh = traffic::hazardMesh(gameObject()->world(), kind);
            Material glow;
            glow.emission = {1, 0.6f, 0.1f, 1};
            h->materials = {glow, glow};
            h->castShadows = false;
            hazards->setActive(false);
            auto* body = o->addComponent<Rigidbody>();
            // Kinematic and without gravity, because the simulation alone sets the car's place
            // each step.
            body->setIsKinematic(true);
            body->setUseGravity(false);
            auto* box = o->addComponent<BoxCollider>();
            Vec3 size = traffic::carSize(kind);
            box->setSize(size);
            // The car's origin is at its base, so the box is raised by half its height: 1.5 m tall
            // puts the centre at 0.75.
            box->setCenter({0, size.y / 2, 0});
            box->setEnabled(false);
        }
        traffic::LanePose p = sim_->carPose(c);
        o->transform().setPosition(p.position);
        o->transform().setRotation(yawOf(p.forward));
        if (auto* box = o->getComponent<BoxCollider>()) {
            // Only cars within `colliderRange` of the bus have a live collider, and none has
            // without a bus. The setter is called just on a change.
            bool near = bus.present && glm::length(p.position - bus.position) < colliderRange;
            if (box->enabled() != near) box->setEnabled(near);
        }
        kept[c.id] = ObjectRef(o);
    }
    for (auto& [id, ref] : cars_)
        if (!kept.count(id))
            if (Object* o = ref.get()) gameObject()->world().destroy(o);
    cars_ = std::move(kept);
}

void TrafficController::syncWalkers() {
    Object* root = walkersRoot_.get();
    if (!root) return;
    // Same scheme as syncCars: reuse by id, create when missing, destroy what the simulation no
    // longer holds.
    std::map<int, ObjectRef> kept;
    double t = Time::time();
    for (const traffic::Walker& w : sim_->walkers()) {
        auto it = walkers_.find(w.id);
        Object* o = it == walkers_.end() ? nullptr : it->second.get();
        if (!o) {
            o = gameObject()->world().createObject("Person" + std::to_string(w.id), root);
            auto* r = o->addComponent<MeshRenderer>();
            r->mesh = traffic::walkerMesh(gameObject()->world(), w.look);
            r->materials = {traffic::trafficMaterials()[0]};
        }
        Vec3 facing(0, 0, 1);
        Vec3 p = sim_->walkerPosition(w, &facing);
        Quat q = yawOf(facing);
        if (w.hit) {
            // Knocked down: lying on the road.
            q = q * quatFromEulerDegrees({-88, 0, 0});
            p.y += 0.15f;
        } else {
            // A walking bob of up to 3 cm. The absolute sine gives a bounce about every 0.45 s (pi
            // / 7), and adding the id keeps people out of step with each other.
            p.y += 0.03f * float(std::abs(std::sin(t * 7 + w.id)));
        }
        o->transform().setPosition(p);
        o->transform().setRotation(q);
        kept[w.id] = ObjectRef(o);
    }
    for (auto& [id, ref] : walkers_)
        if (!kept.count(id))
            if (Object* o = ref.get()) gameObject()->world().destroy(o);
    walkers_ = std::move(kept);
}

// Compares the running totals with those of the last step, so several hits of one sort within a
// step give a single line with the new total.
void TrafficController::report() {
    const traffic::TrafficCounts& now = sim_->collisions();
    const std::string at = " at " + std::to_string(int(sim_->busAlong())) + " m (";
    if (now.cars > reported_.cars)
        logInfo("traffic: the bus hit a car" + at + std::to_string(now.cars) + " in this level)");
    if (now.pedestrians > reported_.pedestrians)
        logInfo("traffic: the bus hit a pedestrian" + at + std::to_string(now.pedestrians) +
                " in this level)");
    reported_ = now;
}

void TrafficController::onEnable() {
    // On the first enabling there is normally no simulation yet and setUp installs the probe
    // later; this puts it back after a disable.
    if (sim_) installProbe();
}

void TrafficController::onDisable() {
    // An empty function takes the probe out, so the Autopilot no longer asks this traffic about
    // the road.
    Autopilot::setRoadAhead({});
}

void TrafficController::onDestroy() {
    Autopilot::setRoadAhead({});
}

void TrafficController::reflect(ClassBuilder<TrafficController>& c) {
    c.field("maxCars", &TrafficController::maxCars)
        .field("maxPedestrians", &TrafficController::maxPedestrians)
        .field("colliderRange", &TrafficController::colliderRange);
}

}  // namespace bw
