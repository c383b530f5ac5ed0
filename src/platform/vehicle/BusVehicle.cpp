/*
 * Drives the bus as a Bullet raycast vehicle: a rigid body carried on spring rays, one for an
 * entry in wheels. Before a physics step, preStep makes sure the simulation matches the current
 * body, then turns the stored input into engine force, brake and steering, and adds rolling
 * resistance, air drag and anti-roll forces. The step leaves contacts and spring lengths behind,
 * which the next preStep and the wheel visuals read. Per frame, update and lateUpdate only show
 * that state through lamps, sounds and wheel objects. Wheel numbers must agree throughout: wheels,
 * restCentres_ and Bullet's wheels share one index.
 */
#include "platform/vehicle/BusVehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/PhysicsWorld.h"

namespace bw {

// ---------------------------------------------------------------------------------------
// The Bullet side
// ---------------------------------------------------------------------------------------

namespace {

// Wheels stand on solid colliders only: not on trigger volumes, not on the bus itself.
class BusRaycaster : public btVehicleRaycaster {
  public:
    BusRaycaster(btDynamicsWorld& world, const btCollisionObject& self)
        : world_(world), self_(self) {}

    // A null return tells Bullet the wheel is in the air. Otherwise the hit object is returned as
    // an opaque handle, which is why its const is cast away.
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        struct Closest : btCollisionWorld::ClosestRayResultCallback {
            Closest(const btVector3& a, const btVector3& b, const btCollisionObject& s)
                : ClosestRayResultCallback(a, b), self(s) {}
            const btCollisionObject& self;
            // This replaces the base test entirely, so collision groups and masks play no part in
            // what a wheel can stand on.
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return o != &self && !isTriggerObject(o);
            }
        } ray(from, to, self_);
        world_.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

  private:
    btDynamicsWorld& world_;
    const btCollisionObject& self_;
};

// A kinematic (frozen) bus must not be driven: the raycast vehicle divides by its mass.
class BusRaycastVehicle : public btRaycastVehicle {
  public:
    using btRaycastVehicle::btRaycastVehicle;
    void updateAction(btCollisionWorld* world, btScalar step) override {
        // Checked at each step because a body can turn kinematic at any time. While it is, no
        // wheel rays are cast, so contacts and spring lengths keep their last values.
        if (getRigidBody()->isStaticOrKinematicObject()) return;
        btRaycastVehicle::updateAction(world, step);
    }
};

constexpr float kGravity = 9.81f;
constexpr float kReverseAfter = 0.4f;  // seconds on the brake at a standstill
constexpr float kAirDensity = 1.2f;

// Buses in the order they were enabled, newest last; active() reads it from the back. It holds
// Refs, so entries of destroyed buses turn empty and are swept out at the next use.
std::vector<Ref<BusVehicle>>& playerVehicles() {
    static std::vector<Ref<BusVehicle>> v;
    return v;
}

// NaN needs its own case: it fails both comparisons in std::clamp and would come through unchanged
// into the wheel forces.
float clamp01(float v) {
    return std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
}

}  // namespace

// Ties one Bullet vehicle to one rigid body. It is registered as a user of that body, and bodyGone
// lets go of the vehicle when the body goes first. The raycaster is declared before the vehicle
// that points to it, so it is destroyed after it.
struct BusVehicle::Sim : BodyUser {
    Sim(BusVehicle& o, Rigidbody& r, btRigidBody& b, btDiscreteDynamicsWorld& w)
        : owner(o), rb(&r), body(&b), world(&w), raycaster(w, b) {}
    ~Sim() override { release(); }
    void bodyGone() override { release(); }
    // The action leaves the world before the vehicle is freed, or the next step would call a dead
    // pointer. A second call does nothing, so the destructor may follow bodyGone without touching
    // the world again.
    void release() {
        if (vehicle) world->removeAction(vehicle.get());
        vehicle.reset();
        body = nullptr;
    }
    bool live() const { return vehicle != nullptr; }

    BusVehicle& owner;
    Rigidbody* rb;
    btRigidBody* body;
    btDiscreteDynamicsWorld* world;
    BusRaycaster raycaster;
    std::unique_ptr<BusRaycastVehicle> vehicle;
    std::vector<std::pair<int, int>> axles;  // left and right wheel of each axle
};

// ---------------------------------------------------------------------------------------
// Life
// ---------------------------------------------------------------------------------------

BusVehicle::BusVehicle() = default;
// Defined here because destroying the simulation needs the full definition of Sim.
BusVehicle::~BusVehicle() = default;

// The most recently enabled bus that is still active and marked as a player vehicle, or null.
// Empty Refs are erased first, so the loop can use each pointer unchecked.
BusVehicle* BusVehicle::active() {
    auto& v = playerVehicles();
    std::erase_if(v, [](const Ref<BusVehicle>& r) { return !r; });
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
        BusVehicle* b = it->get();
        if (b->isActiveAndEnabled() && b->isPlayerVehicle) return b;
    }
    return nullptr;
}

// Records where the wheels sit, in the bus's own space, before the simulation starts to move them.
// A wheel without an object gets a zero entry so the indices stay in step. The wheel list must not
// grow after this, since later code indexes restCentres_ by wheel number.
void BusVehicle::awake() {
    restCentres_.clear();
    Transform& bus = transform();
    for (const auto& w : wheels) {
        Object* o = w.wheel.get();
        restCentres_.push_back(o ? bus.inverseTransformPoint(o->transform().position()) : Vec3(0));
    }
    measureAxles();
}

void BusVehicle::measureAxles() {
    float front = 0, rear = 0, track = 0;
    int nFront = 0, nRear = 0;
    for (size_t i = 0; i < wheels.size(); ++i) {
        const Vec3& c = restCentres_[i];
        track += std::abs(c.x);
        if (wheels[i].steer) {
            front += c.z;
            ++nFront;
        } else {
            rear += c.z;
            ++nRear;
        }
    }
    if (nFront && nRear) {
        rearAxleZ_ = rear / float(nRear);
        wheelbase_ = std::max(1.0f, front / float(nFront) - rearAxleZ_);
    }
    if (!wheels.empty()) track_ = 2 * track / float(wheels.size());
}

void BusVehicle::onEnable() {
    auto& v = playerVehicles();
    // Removing this bus before adding it again avoids a duplicate and moves it to the end, where
    // active() looks first.
    std::erase_if(v, [this](const Ref<BusVehicle>& r) { return !r || r.get() == this; });
    v.push_back(Ref<BusVehicle>(this));
    joinPhysics();
    ensureSimulated();
    updateLamps();
    updateEngineSound();
}

void BusVehicle::onDisable() {
    std::erase_if(playerVehicles(),
                  [this](const Ref<BusVehicle>& r) { return !r || r.get() == this; });
    // The callback holds a bare this, so it has to be removed before the bus can go away. If the
    // physics world is already gone, only the id is cleared.
    if (preStepId_) {
        if (PhysicsWorld* pw = PhysicsWorld::of(gameObject()->world()))
            pw->removePreStep(preStepId_);
        preStepId_ = 0;
    }
    dropSimulation();
}

// An id of 0 means not registered, which makes repeated calls harmless; update relies on that to
// retry every frame.
void BusVehicle::joinPhysics() {
    if (preStepId_) return;
    if (PhysicsWorld* pw = PhysicsWorld::of(gameObject()->world())) {
        preStepId_ = pw->addPreStep([this](double dt) { preStep(dt); });
    }
}

bool BusVehicle::simulated() const {
    return sim_ && sim_->live();
}

void BusVehicle::dropSimulation() {
    if (!sim_) return;
    // The body must forget the Sim before it is freed. After bodyGone the Sim is no longer live
    // and there is nothing left to unregister from.
    if (sim_->live() && sim_->rb && !sim_->rb->destroyed()) removeBodyUser(*sim_->rb, sim_.get());
    sim_.reset();
}

// Returns at once while the simulation still belongs to the current body, and otherwise rebuilds
// it, so it can run before every step. The suspension and grip fields are copied into Bullet here;
// changing one later has no effect on the springs and tyres until the next rebuild.
bool BusVehicle::ensureSimulated() {
    auto* rb = getComponent<Rigidbody>();
    btRigidBody* body = rb ? bulletBody(*rb) : nullptr;
    if (sim_ && sim_->live() && sim_->body == body) return true;
    dropSimulation();
    if (!body) return false;
    btDiscreteDynamicsWorld* world = bulletWorld(*rb);
    sim_ = std::make_unique<Sim>(*this, *rb, *body, *world);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = dampingCompression;
    tuning.m_suspensionDamping = dampingRelaxation;
    // Bullet takes this one in centimetres: 0.3 m becomes 30.
    tuning.m_maxSuspensionTravelCm = maxSuspensionTravel * 100;
    tuning.m_frictionSlip = tyreGrip;
    // The ceiling for a single wheel is four times the weight of the whole bus: 10000 kg gives
    // 392400 N.
    tuning.m_maxSuspensionForce = rb->mass() * kGravity * 4;
    sim_->vehicle = std::make_unique<BusRaycastVehicle>(tuning, body, &sim_->raycaster);
    // Axis numbers for right, up and forward: x, y and z, matching the bus's own space.
    sim_->vehicle->setCoordinateSystem(0, 1, 2);
    Vec3 com = rb->centerOfMass();
    for (size_t i = 0; i < wheels.size(); ++i) {
        // Bullet wants the top of the spring, measured from the centre of mass. Raising the
        // modelled centre by the rest length puts the wheel back in its modelled place when the
        // spring is at rest: centre height 0.5, centre of mass 1.0 and rest length 0.3 give -0.2.
        Vec3 c = restCentres_[i] - com + Vec3(0, suspensionRestLength, 0);
        btWheelInfo& w =
            sim_->vehicle->addWheel(toBt(c), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                    suspensionRestLength, wheelRadius, tuning, wheels[i].steer);
        w.m_wheelsDampingRelaxation = dampingRelaxation;
        w.m_wheelsDampingCompression = dampingCompression;
        w.m_rollInfluence = rollInfluence;
    }
    // Axles for the anti-roll bars: a left and a right wheel at the same place along the bus.
    for (size_t i = 0; i < wheels.size(); ++i) {
        for (size_t j = 0; j < wheels.size(); ++j) {
            const Vec3 &a = restCentres_[i], &b = restCentres_[j];
            // Requiring a on the left and b on the right lists a pair once, not twice. Double
            // tyres modelled as two wheels a side give four pairs, and each pair adds its own
            // anti-roll force.
            if (a.x < 0 && b.x > 0 && std::abs(a.z - b.z) < 0.3f)
                sim_->axles.push_back({int(i), int(j)});
        }
    }
    // Added only once the wheels are complete. The world keeps a raw pointer, which Sim::release
    // takes back; registering with the body is what brings the bodyGone call.
    world->addAction(sim_->vehicle.get());
    addBodyUser(*rb, sim_.get());
    return true;
}

// ---------------------------------------------------------------------------------------
// The switches
// ---------------------------------------------------------------------------------------

void BusVehicle::setEngineRunning(bool on) {
    engineRunning_ = on;
    updateEngineSound();
}

void BusVehicle::setIndicators(IndicatorState state) {
    // Repeating the current state must not restart the blink or click the relay again.
    if (state == indicators_) return;
    indicators_ = state;
    // The lamps light at once and the timer starts from zero, so the first flash lasts a full
    // interval.
    lampsLit_ = state != IndicatorState::Off;
    blinkTimer_ = 0;
    updateLamps();
    if (lampsLit_) {
        if (AudioSource* a = indicatorAudio.get())
            a->playOneShot(a->clip.empty() ? "indicator" : a->clip);
    }
}

// Asking for the side already on switches it off; asking for the other side changes over directly.
void BusVehicle::toggleIndicators(IndicatorState side) {
    setIndicators(indicators_ == side ? IndicatorState::Off : side);
}

// The object's active flag is the only record of the lights; headlightsOn reads it back.
void BusVehicle::setHeadlights(bool on) {
    if (Object* o = headlights.get()) o->setActive(on);
}

bool BusVehicle::headlightsOn() const {
    Object* o = headlights.get();
    return o && o->activeSelf();
}

// Moves the bus and clears what would carry over from the old place: velocities, drive train,
// steering angle, reverse and spring state. Without that it would arrive still moving or with its
// wheels turned.
void BusVehicle::resetTo(const Vec3& position, const Quat& rotation) {
    transform().setPosition(position);
    transform().setRotation(rotation);
    if (auto* rb = getComponent<Rigidbody>()) {
        rb->setVelocity(Vec3(0));
        rb->setAngularVelocity(Vec3(0));
    }
    driveTrain_.reset();
    steerAngle_ = 0;
    direction_ = 1;
    if (simulated()) sim_->vehicle->resetSuspension();
}

// ---------------------------------------------------------------------------------------
// Reading the state
// ---------------------------------------------------------------------------------------

float BusVehicle::speed() const {
    // Signed speed along the bus's nose, negative when rolling backwards; sideways sliding does
    // not count.
    auto* rb = getComponent<Rigidbody>();
    if (!rb || !gameObject()) return 0;
    return glm::dot(rb->velocity(), transform().forward());
}

// Falls linearly from maxSteerAngle at rest to highSpeedSteerAngle at steerLimitSpeed and stays
// there. With 40 and 10 degrees and a limit speed of 20 m/s, 10 m/s allows 25 degrees. Autopilot
// divides its wheel angle by this to get a steer input, so both must use the same curve.
float BusVehicle::steerLimit(float v) const {
    float t = std::clamp(std::abs(v) / std::max(0.1f, steerLimitSpeed), 0.0f, 1.0f);
    return maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * t;
}

float BusVehicle::steerRateAt(float v) const {
    // Slower hands at speed, so a tap on a key at 80 km/h is a lane change, not a swerve.
    float t = std::clamp(std::abs(v) / std::max(0.1f, steerLimitSpeed), 0.0f, 1.0f);
    // The min keeps speed from ever quickening the steering, even if highSpeedSteerRate is set
    // above steerRate.
    return steerRate + (std::min(highSpeedSteerRate, steerRate) - steerRate) * t;
}

int BusVehicle::wheelsOnGround() const {
    if (!simulated()) return 0;
    int n = 0;
    for (int i = 0; i < sim_->vehicle->getNumWheels(); ++i) {
        n += sim_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    }
    return n;
}

// Writes point only when it returns true; a bad index, a missing simulation or a wheel in the air
// leaves it untouched.
bool BusVehicle::wheelContact(int i, Vec3& point) const {
    if (!simulated() || i < 0 || i >= sim_->vehicle->getNumWheels()) return false;
    const btWheelInfo::RaycastInfo& ray = sim_->vehicle->getWheelInfo(i).m_raycastInfo;
    if (!ray.m_isInContact) return false;
    point = Vec3(float(ray.m_contactPointWS.x()), float(ray.m_contactPointWS.y()),
                 float(ray.m_contactPointWS.z()));
    return true;
}

// ---------------------------------------------------------------------------------------
// The physics step
// ---------------------------------------------------------------------------------------

void BusVehicle::preStep(double dt) {
    // The body can be replaced between steps, so the simulation is checked before anything uses
    // it.
    if (!ensureSimulated()) return;
    btRaycastVehicle& vehicle = *sim_->vehicle;
    // Bullet keeps wheel forces until they are set again, so a frozen bus has its drive and brakes
    // cleared. The resistances below divide by the inverse mass, which is zero here, so they must
    // be skipped as well.
    if (sim_->body->isStaticOrKinematicObject()) {
        for (int i = 0; i < vehicle.getNumWheels(); ++i) {
            vehicle.applyEngineForce(0, i);
            vehicle.setBrake(0, i);
        }
        return;
    }
    applyDrive(float(dt));
    applyResistances(speed());
    applyAntiRoll();
}

// Settles what the two pedals mean at this speed and direction, gets a force from the drive train,
// and shares drive and braking among the wheels. Steering comes last, using the same speed
// reading.
void BusVehicle::applyDrive(float dt) {
    btRaycastVehicle& vehicle = *sim_->vehicle;
    VehicleInput in = canControl_ ? input_ : VehicleInput{};
    // Open doors and the parking brake both cut the throttle and rule out reverse. Open doors, or
    // loss of control, also press the foot brake fully; the parking brake alone works through the
    // handbrake below.
    bool held = doorsOpen_ || parkingBrake_;
    if (held) {
        in.throttle = 0;
        in.brakeReverses = false;
    }
    float v = speed();
    float throttle = clamp01(in.throttle), brake = clamp01(in.brake);
    float drive = 0, brakePedal = canControl_ && !doorsOpen_ ? 0.0f : 1.0f;
    if (throttle > 0) {
        if (v < -0.5f) {
            brakePedal = throttle;  // still rolling backwards: stop first
        } else {
            direction_ = 1;
            drive = throttle;
        }
    }
    // Holding the brake a moment at a standstill selects reverse, so that a player braking
    // to a stop does not roll back the instant the bus halts.
    bool stillOnBrake = brake > 0 && throttle <= 0 && std::abs(v) < 0.2f;
    // Letting go of the brake, touching the throttle or moving at 0.2 m/s or more starts the count
    // again.
    brakeHeldStill_ = stillOnBrake ? brakeHeldStill_ + dt : 0.0f;
    if (brake > 0) {
        // Once in reverse the brake pedal backs up without the wait, until the throttle selects
        // forward again. At 0.02 s a step the first change takes about 20 steps. Autopilot clears
        // brakeReverses while it drives, so its brake only slows the bus.
        bool backUp = in.brakeReverses && throttle <= 0 && v < 0.5f &&
                      (direction_ < 0 || brakeHeldStill_ >= kReverseAfter);
        if (backUp) {
            direction_ = -1;
            drive = brake;
        } else {
            brakePedal = std::max(brakePedal, brake);
            drive = 0;
        }
    }
    // Rolling back with no pedal down counts as reverse, so the drive train sees a positive speed
    // and the reverse limit applies.
    if (direction_ > 0 && throttle <= 0 && brake <= 0 && v < -0.5f) direction_ = -1;
    // An automatic bus holds itself at a standstill rather than creep.
    if (drive <= 0 && std::abs(v) < 0.4f) brakePedal = std::max(brakePedal, 0.25f);
    bool handbrake = in.handbrake || !canControl_ || held;

    // A stopped engine passes direction 0. Speed is given along the selected direction, and no
    // sign is added afterwards, so the force must come back already signed.
    float force = driveTrain_.step(driveTrain, engineRunning_ ? direction_ : 0, drive,
                                   v * float(direction_), wheelRadius, dt);
    float limit = direction_ > 0 ? topSpeed : reverseTopSpeed;
    // Drive fades out over the last 8 percent below the limit instead of cutting off. With a limit
    // of 25 m/s the band is 2 m/s wide: 24 leaves half the force, 25 and above none.
    float fade = std::clamp((limit - std::abs(v)) / (0.08f * limit), 0.0f, 1.0f);
    force *= fade;
    // Drives the brake lights and the squeal. The 0.25 hold at a standstill stays below the
    // threshold, and so does any pedal once the bus has almost stopped.
    braking_ = brakePedal > 0.3f && std::abs(v) > 0.4f;

    int driven = 0, rear = 0;
    for (const auto& w : wheels) {
        driven += w.drive ? 1 : 0;
        rear += w.steer ? 0 : 1;
    }
    float n = float(std::max<size_t>(1, wheels.size()));
    for (int i = 0; i < vehicle.getNumWheels() && size_t(i) < wheels.size(); ++i) {
        float engineForce = wheels[size_t(i)].drive && driven ? force / float(driven) : 0.0f;
        // The foot brake is shared by all wheels, the handbrake by the unsteered ones. Half pedal
        // of 60000 N on six wheels is 5000 N each; a handbrake of 40000 N on four adds 10000.
        // Those wheels get 15000 N, or an impulse of 300 N s for a 0.02 s step.
        float brakeN = brakePedal * brakeForce / n;
        if (handbrake && !wheels[size_t(i)].steer && rear) brakeN += handbrakeForce / float(rear);
        // Bullet ignores a wheel's brake while it has drive; braking wins over the accelerator.
        if (brakeN > 0) engineForce = 0;
        vehicle.applyEngineForce(engineForce, i);
        vehicle.setBrake(brakeN * dt, i);  // the raycast vehicle takes an impulse per step
    }
    applySteering(in, v, dt);
}

// Moves the steering angle toward the input at a limited rate: at 60 degrees per second and 0.02 s
// it changes by at most 1.2 degrees a step. A limit that shrinks with speed is therefore also
// approached gradually.
void BusVehicle::applySteering(const VehicleInput& in, float v, float dt) {
    float target = std::clamp(in.steer, -1.0f, 1.0f) * steerLimit(v);
    float stepDeg = steerRateAt(v) * dt;
    steerAngle_ += std::clamp(target - steerAngle_, -stepDeg, stepDeg);
    btRaycastVehicle& vehicle = *sim_->vehicle;
    float delta = glm::radians(steerAngle_);
    for (int i = 0; i < vehicle.getNumWheels() && size_t(i) < wheels.size(); ++i) {
        if (!wheels[size_t(i)].steer) continue;
        float angle = 0;
        // Straight ahead the turning radius would divide by zero, so tiny angles are set to 0.
        if (std::abs(delta) > 1e-4f) {
            // Ackermann: every wheel points along its own circle round the turn's centre.
            float s = delta > 0 ? 1.0f : -1.0f;
            // The radius runs from the turn's centre to the middle of the rear axle. With
            // wheelbase 6 and 30 degrees to the right it is 10.39; front wheels at x ±1.1 then get
            // about 32.9 degrees on the right, the inner side, and 27.6 on the left.
            float radius = wheelbase_ / std::tan(std::abs(delta));
            float along = restCentres_[size_t(i)].z - rearAxleZ_;
            angle = s * std::atan2(along, radius - s * restCentres_[size_t(i)].x);
        }
        vehicle.setSteeringValue(angle, i);
    }
}

void BusVehicle::applyResistances(float v) {
    btRigidBody& body = *sim_->body;
    btVector3 vel = body.getLinearVelocity();
    btScalar speedAbs = vel.length();
    // The velocity is divided by its length below, so a bus practically at rest is left alone.
    if (speedAbs < 1e-3f) return;
    float mass = 1.0f / float(body.getInvMass());
    // Rolling resistance needs a wheel on the ground and grows to its full value at 0.5 m/s. A
    // constant force would push a nearly stopped bus back and forth.
    float rolling = wheelsOnGround() > 0
                        ? rollingResistance * mass * kGravity * std::min(1.0f, std::abs(v) / 0.5f)
                        : 0.0f;
    // Drag grows with the square of speed: a dragArea of 5 at 20 m/s gives 0.5 * 1.2 * 5 * 400 =
    // 1200 N. It acts through the centre of mass, so it slows the bus without turning it.
    float drag = 0.5f * kAirDensity * dragArea * float(speedAbs * speedAbs);
    body.applyCentralForce(-vel / speedAbs * btScalar(rolling + drag));
}

// Resists leaning by comparing the two springs of an axle. If the left is 0.35 long and the right
// 0.25, the bus leans right; a stiffness of 100000 then pulls the left side down and pushes the
// right up with 10000 N. With both wheels grounded the forces cancel, leaving only a turning
// effect.
void BusVehicle::applyAntiRoll() {
    btRaycastVehicle& vehicle = *sim_->vehicle;
    btRigidBody& body = *sim_->body;
    btVector3 up = body.getWorldTransform().getBasis().getColumn(1);
    // A wheel in the air counts as fully extended. It gets no force itself, but its grounded
    // partner still does.
    auto extension = [&](const btWheelInfo& w) {
        return w.m_raycastInfo.m_isInContact ? w.m_raycastInfo.m_suspensionLength
                                             : w.getSuspensionRestLength() + maxSuspensionTravel;
    };
    for (auto [l, r] : sim_->axles) {
        const btWheelInfo& wl = vehicle.getWheelInfo(l);
        const btWheelInfo& wr = vehicle.getWheelInfo(r);
        btScalar f = (extension(wl) - extension(wr)) * antiRollStiffness;
        btVector3 com = body.getCenterOfMassPosition();
        if (wl.m_raycastInfo.m_isInContact)
            body.applyForce(-up * f, wl.m_raycastInfo.m_hardPointWS - com);
        if (wr.m_raycastInfo.m_isInContact)
            body.applyForce(up * f, wr.m_raycastInfo.m_hardPointWS - com);
    }
}

// ---------------------------------------------------------------------------------------
// Per frame: lamps, sound, wheels
// ---------------------------------------------------------------------------------------

void BusVehicle::update() {
    joinPhysics();  // physics may have been installed after the bus was enabled
    updateIndicators(Time::deltaTime());
    // Running time counts only while the engine is on and not awaiting its start, the same
    // condition under which it sounds.
    if (engineRunning_ && !awaitingStart_) engineSeconds_ += Time::deltaTime();
    for (const auto& ref : brakeLights) {
        if (Object* o = ref.get()) o->setActive(braking_);
    }
    updateEngineSound();
    updateBrakeSound();
}

void BusVehicle::setDoorsOpen(bool open) {
    // Only a real change makes a sound. The flag itself is what holds the bus, through applyDrive.
    if (open != doorsOpen_) {
        if (AudioSource* a = doorAudio.get()) a->play();  // the doors' air
    }
    doorsOpen_ = open;
}

void BusVehicle::updateBrakeSound() {
    // The squeal of pulling up: once, as a bus braking from speed comes to a halt.
    float v = std::abs(speed());
    // The gap between the two speeds stops repeats: after one squeal the bus must pass 5 m/s
    // again, so crawling along at 3 and braking stays silent.
    if (v > 5) brakeSquealArmed_ = true;
    if (brakeSquealArmed_ && braking_ && v < 2.5f) {
        brakeSquealArmed_ = false;
        if (AudioSource* a = brakeAudio.get()) a->play();
    }
}

void BusVehicle::updateIndicators(float dt) {
    if (indicators_ == IndicatorState::Off) return;
    blinkTimer_ += dt;
    if (blinkTimer_ < blinkInterval) return;
    // Carrying the remainder over keeps the rhythm even: an interval of 0.4 reached at 0.41 starts
    // the next one at 0.01.
    blinkTimer_ -= blinkInterval;
    lampsLit_ = !lampsLit_;
    updateLamps();
    // The relay clicks on and off, as a real one does.
    if (AudioSource* a = indicatorAudio.get())
        a->playOneShot(a->clip.empty() ? "indicator" : a->clip);
}

// Sets both sides from the same two values, so changing sides also puts out the lamps of the old
// one.
void BusVehicle::updateLamps() {
    for (const auto& ref : leftIndicators) {
        if (Object* o = ref.get()) o->setActive(lampsLit_ && indicators_ == IndicatorState::Left);
    }
    for (const auto& ref : rightIndicators) {
        if (Object* o = ref.get()) o->setActive(lampsLit_ && indicators_ == IndicatorState::Right);
    }
}

void BusVehicle::updateEngineSound() {
    AudioSource* a = engineAudio.get();
    if (!a) return;
    const bool sounding = engineRunning_ && !awaitingStart_;
    // Play and stop are called only on a change; this runs every frame and would otherwise keep
    // restarting the sound.
    if (sounding && !a->isPlaying()) a->play();
    if (!sounding && a->isPlaying()) a->stop();
    // Pitch runs from 0.7 at idle to 1.5 at top revs: idling at 600 with a maximum of 2200, 1400
    // rpm gives 1.1. The floor of 1 avoids dividing by zero when both settings are equal.
    float span = std::max(1.0f, driveTrain.maxRpm - driveTrain.idleRpm);
    a->pitch =
        0.7f + 0.8f * std::clamp((driveTrain_.rpm() - driveTrain.idleRpm) / span, 0.0f, 1.0f);
}

void BusVehicle::lateUpdate() {
    updateWheelVisuals();
}

void BusVehicle::updateWheelVisuals() {
    if (!simulated()) return;
    btRaycastVehicle& vehicle = *sim_->vehicle;
    Transform& bus = transform();
    Quat busRot = bus.rotation();
    for (int i = 0; i < vehicle.getNumWheels() && size_t(i) < wheels.size(); ++i) {
        Object* o = wheels[size_t(i)].wheel.get();
        if (!o) continue;
        const btWheelInfo& w = vehicle.getWheelInfo(i);
        // A wheel off the ground is drawn at its rest position.
        float length = w.m_raycastInfo.m_isInContact ? float(w.m_raycastInfo.m_suspensionLength)
                                                     : suspensionRestLength;
        // A shorter spring raises the wheel within the body: 0.2 against a rest length of 0.3
        // lifts it by 0.1.
        Vec3 centre = restCentres_[size_t(i)] + Vec3(0, suspensionRestLength - length, 0);
        o->transform().setPosition(bus.transformPoint(centre));
        Quat steer = glm::angleAxis(float(w.m_steering), Vec3(0, 1, 0));
        // The roll angle keeps growing as the bus drives; taking whole turns off before the change
        // to float keeps it precise.
        Quat spin = glm::angleAxis(float(std::fmod(w.m_rotation, 2 * SIMD_PI)), Vec3(1, 0, 0));
        // Read from the right: spin about the axle, then steer about the upright axis, then turn
        // with the bus. Another order would tilt the axle as the wheel rolls.
        o->transform().setRotation(busRot * steer * spin);
    }
}

// ---------------------------------------------------------------------------------------
// Scene fields and operations
// ---------------------------------------------------------------------------------------

void BusVehicle::reflect(ClassBuilder<BusVehicle>& c) {
    // These names are the contract with scene data, so renaming one breaks the scenes that use it.
    // Fields bind straight to members: writing engineRunning this way skips setEngineRunning, and
    // the sound catches up in onEnable or the next update. The operations go through the methods
    // with their side effects.
    c.field("wheels", &BusVehicle::wheels)
        .field("wheelRadius", &BusVehicle::wheelRadius)
        .field("suspensionRestLength", &BusVehicle::suspensionRestLength)
        .field("suspensionStiffness", &BusVehicle::suspensionStiffness)
        .field("dampingCompression", &BusVehicle::dampingCompression)
        .field("dampingRelaxation", &BusVehicle::dampingRelaxation)
        .field("maxSuspensionTravel", &BusVehicle::maxSuspensionTravel)
        .field("tyreGrip", &BusVehicle::tyreGrip)
        .field("rollInfluence", &BusVehicle::rollInfluence)
        .field("antiRollStiffness", &BusVehicle::antiRollStiffness)
        .field("driveTrain", &BusVehicle::driveTrain)
        .field("topSpeed", &BusVehicle::topSpeed)
        .field("reverseTopSpeed", &BusVehicle::reverseTopSpeed)
        .field("brakeForce", &BusVehicle::brakeForce)
        .field("handbrakeForce", &BusVehicle::handbrakeForce)
        .field("rollingResistance", &BusVehicle::rollingResistance)
        .field("dragArea", &BusVehicle::dragArea)
        .field("maxSteerAngle", &BusVehicle::maxSteerAngle)
        .field("highSpeedSteerAngle", &BusVehicle::highSpeedSteerAngle)
        .field("steerLimitSpeed", &BusVehicle::steerLimitSpeed)
        .field("steerRate", &BusVehicle::steerRate)
        .field("highSpeedSteerRate", &BusVehicle::highSpeedSteerRate)
        .field("isPlayerVehicle", &BusVehicle::isPlayerVehicle)
        .field("canControl", &BusVehicle::canControl_)
        .field("engineRunning", &BusVehicle::engineRunning_)
        .field("leftIndicators", &BusVehicle::leftIndicators)
        .field("rightIndicators", &BusVehicle::rightIndicators)
        .field("blinkInterval", &BusVehicle::blinkInterval)
        .field("headlights", &BusVehicle::headlights)
        .field("brakeLights", &BusVehicle::brakeLights)
        .field("engineAudio", &BusVehicle::engineAudio)
        .field("indicatorAudio", &BusVehicle::indicatorAudio)
        .field("brakeAudio", &BusVehicle::brakeAudio)
        .field("doorAudio", &BusVehicle::doorAudio)
        .op("IndicatorLeft", ArgKind::None,
            [](BusVehicle& b, const OpArg&) { b.setIndicators(IndicatorState::Left); })
        .op("IndicatorRight", ArgKind::None,
            [](BusVehicle& b, const OpArg&) { b.setIndicators(IndicatorState::Right); })
        .op("IndicatorOff", ArgKind::None,
            [](BusVehicle& b, const OpArg&) { b.setIndicators(IndicatorState::Off); })
        .op("ToggleIndicatorLeft", ArgKind::None,
            [](BusVehicle& b, const OpArg&) { b.toggleIndicators(IndicatorState::Left); })
        .op("ToggleIndicatorRight", ArgKind::None,
            [](BusVehicle& b, const OpArg&) { b.toggleIndicators(IndicatorState::Right); })
        .op("ToggleHeadlights", &BusVehicle::toggleHeadlights)
        .op("SetEngineRunning", &BusVehicle::setEngineRunning)
        .op("SetCanControl", &BusVehicle::setCanControl)
        .op("SetHeadlights", &BusVehicle::setHeadlights);
}

}  // namespace bw
