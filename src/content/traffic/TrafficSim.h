#pragma once
// The cars and people of a level, simulated on its lane graph at a fixed step: pure and
// deterministic (the same seed, graph and bus give the same positions), so that it runs and is
// tested headless without a scene. Cars follow what is ahead of them (the bus included) with a
// gap, slow for bends, wait at give-way lines for a gap and at zebra crossings for the people on
// them; they appear and vanish out of sight, a window of route round the bus. People walk the
// pavements and cross at the zebras, stepping out only where whatever comes can still stop.
//
// The bus is not simulated here: each step is told where it is, and reports what it touched.
#include <cstdint>
#include <vector>

#include "content/levels/TrafficRule.h"
#include "content/traffic/LaneGraph.h"

namespace bw::traffic {

struct BusState {
    bool present = false;
    Vec3 position{0};  // the middle of its footprint, on the ground
    Vec3 forward{0, 0, 1};
    float speed = 0;  // m/s along forward (negative reversing)
    float length = 12, width = 2.6f;
    bool doorsOpen = false;  // serving a stop: the cars behind may go round it
};

struct Car {
    int id = 0;
    int kind = 0;    // index into the rule's kinds
    int colour = 0;  // index into carColours()
    int lane = 0;
    float s = 0;  // the middle of the car along its lane
    float v = 0;
    float desired = 11;
    float length = 4.2f, width = 1.8f;
    int plan = -1;         // the link of the lane taken next, -1 none yet
    float plannedTo = -1;  // links up to here are decided
    bool hit = false;      // touched by the bus: stopped, hazard lights
    float hitFor = 0;      // seconds since
    bool waiting = false;  // held at a give-way line or a crossing
    bool passing = false;  // going round a bus standing in its lane
    float shift = 0;       // metres to the left of its lane, toward the oncoming one
    uint32_t rng = 1;
};

struct Walker {
    int id = 0;
    int look = 0;
    int side = 1;  // which pavement: -1 left, +1 right of the route
    float r = 0;   // along the route
    int dir = 1;   // +1 with the route, -1 against
    float speed = 1.3f;
    float offset = 0;   // sideways on the pavement
    int crossing = -1;  // the zebra being crossed
    float across = 0;   // 0 .. 1 from its end a to b
    int lastCrossing = -1;
    bool hit = false;
    float hitFor = 0;
    uint32_t rng = 1;
};

struct TrafficCounts {
    int cars = 0;         // collisions of the bus with cars
    int pedestrians = 0;  // and with people
};

class TrafficSim {
  public:
    static constexpr float kStep = 1.0f / 60;

    // density scales the rule's numbers (0 off, 0.5 light, 1 normal, 1.7 busy).
    TrafficSim(const LaneGraph& graph, const levels::TrafficRule& rule, float density,
               int maxCars = 60, int maxWalkers = 60);

    void step(const BusState& bus, float dt = kStep);

    const std::vector<Car>& cars() const { return cars_; }
    const std::vector<Walker>& walkers() const { return walkers_; }
    const TrafficCounts& collisions() const { return hits_; }
    float busAlong() const { return busR_; }  // where the bus was last seen along the route
    const LaneGraph& graph() const { return graph_; }
    const std::string& kind(const Car& c) const { return rule_.kinds[size_t(c.kind)]; }

    LanePose carPose(const Car& c) const;
    Vec3 walkerPosition(const Walker& w, Vec3* facing = nullptr) const;
    bool crossingBusy(int crossing) const { return busy_[size_t(crossing)]; }

    // How far the bus may go along path (points ahead of it, nearest first) before it must
    // stand: behind a car in its way, or short of a zebra with people on it. Large when clear.
    float clearAhead(const BusState& bus, const std::vector<Vec3>& path) const;

    // Adds a car (tests, benchmarks): false where the lane has no room there.
    bool addCar(int lane, float s, float speed, int kind = 0);
    // Puts a walker onto a crossing, from end a (tests).
    void addWalkerOnCrossing(int crossing, float across = 0.05f);
    void setSpawning(bool on) { spawning_ = on; }

    uint64_t fingerprint() const;  // of every position and speed, for determinism checks

  private:
    struct Occupant {
        float s, half, v;
        int car;  // -1 the bus
    };
    void gatherOccupants(const BusState& bus);
    void moveCar(Car& c, float dt);
    float stopAhead(const Car& c, float& leaderSpeed) const;
    bool giveWayClear(const GiveWay& g, int self) const;
    bool turnsOffBefore(const Occupant& o, const Conflict& k) const;
    void planLinks(Car& c);
    const Occupant* busOn(int lane) const;
    bool mayPass(const Car& c, const Occupant& bus) const;
    void steerPast(Car& c, float dt);
    void enterNext(Car& c);
    void moveWalker(Walker& w, float dt, const BusState& bus);
    bool safeToStep(int crossing, const BusState& bus) const;
    void spawn(const BusState& bus);
    void vanish(const BusState& bus);
    void touch(const BusState& bus);
    float busRoute(const BusState& bus);
    uint32_t next();
    float unit();

    const LaneGraph& graph_;
    levels::TrafficRule rule_;
    float density_;
    int maxCars_, maxWalkers_;
    std::vector<Car> cars_;
    std::vector<Walker> walkers_;
    std::vector<std::vector<Occupant>> onLane_;
    std::vector<char> busy_;
    TrafficCounts hits_;
    uint32_t rng_;
    int nextId_ = 1;
    bool populated_ = false;
    bool spawning_ = true;
    float busR_ = 0;
    float busS_[2] = {0, 0};  // where the bus projects onto the two main lanes
    bool busSeen_ = false;
    float busStill_ = 0;   // seconds the bus has stood with its doors open
    float passShift_ = 4;  // from one main lane to the other
};

// The paints cars are sprayed with.
const std::vector<Vec4>& carColours();

}  // namespace bw::traffic
