// Levels made from map extracts: a generated town of a 10 km bus route (a meander of long
// streets and side streets, 20 stops) with 5,400 buildings in rows beside it (some 5,260 of
// them clear of the road), trees and lamps, written once as .osm.pbf. BM_ImportTown: the
// extract read and made into a level file (what `busway import-osm` does; target under 5 s on
// one core). BM_BuildTownLevel: that level file read, checked and built into its road and
// scenery meshes and colliders (what the level scene does when it is shown; target under 1 s
// on one core). Run on one core:
//   taskset -c 0 build/bench/bench/bench_osm
// The level file is left in $TMPDIR/busway-bench-osm/town.json for the window's frame times
// (bench/README.md).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "content/levels/LevelFile.h"
#include "content/levels/RoadGeometry.h"
#include "content/levels/Scenery.h"
#include "content/osm/LevelFromMap.h"
#include "platform/osm/OsmFile.h"

namespace {

namespace fs = std::filesystem;
using bw::osm::Extract;

constexpr double kLat0 = 52.0, kLon0 = 5.0;
constexpr double kMetresPerDegree = 6371000.0 * 3.14159265358979323846 / 180.0;

fs::path benchDir() {
    fs::path dir = fs::temp_directory_path() / "busway-bench-osm";
    fs::create_directories(dir);
    return dir;
}

struct TownMaker {
    Extract e;
    int64_t nextNode = 1, nextWay = 1;

    int64_t node(double x, double z, bw::osm::Tags tags = {}) {
        bw::osm::Node n;
        n.id = nextNode++;
        n.lat = kLat0 + z / kMetresPerDegree;
        n.lon = kLon0 + x / (kMetresPerDegree * std::cos(kLat0 * 3.14159265358979323846 / 180));
        n.tags = std::move(tags);
        e.nodes.push_back(n);
        return n.id;
    }
    int64_t way(std::vector<int64_t> nodes, bw::osm::Tags tags) {
        e.ways.push_back({nextWay, std::move(nodes), std::move(tags)});
        return nextWay++;
    }
};

// The route: east 800 m, north 200 m, west 800 m, north 200 m, ... (10 km), a node every 25 m,
// one way per leg; a side street every 100 m; buildings in two rows each side.
Extract makeTown() {
    TownMaker t;
    bw::osm::Relation route;
    route.id = 1;
    route.tags = {{"type", "route"}, {"route", "bus"}, {"ref", "10K"}, {"name", "Ten K Line"}};
    double x = 0, z = 0;
    int64_t last = t.node(x, z);
    double driven = 0;
    int leg = 0;
    size_t buildings = 0;
    std::vector<int64_t> stops;
    while (driven < 10200 - 1) {
        bool across = leg % 2 == 0;
        double dx = across ? (leg % 4 == 0 ? 1 : -1) : 0, dz = across ? 0 : 1;
        double length = across ? 800 : 200;
        std::vector<int64_t> nodes{last};
        for (double s = 25; s <= length + 0.1 && driven + 25 <= 10200 + 0.1; s += 25) {
            x += dx * 25, z += dz * 25, driven += 25;
            int64_t n = t.node(x, z);
            nodes.push_back(n);
            if (int(driven) % 100 == 50 && s > 40 && s < length - 40) {
                // A side street to the right or left by turns, and a lamp.
                double side = (int(driven) / 100) % 2 ? 1 : -1;
                int64_t end = t.node(x + dz * side * 60, z - dx * side * 60);
                t.way({n, end}, {{"highway", "residential"}, {"name", "Side Street"}});
                t.node(x - dz * side * 7, z + dx * side * 7, {{"highway", "street_lamp"}});
            }
            if (int(driven) % 500 == 250)
                stops.push_back(t.node(x, z,
                                       {{"public_transport", "stop_position"},
                                        {"name", "Stop " + std::to_string(stops.size() + 1)}}));
            // Buildings: rows at 14, 30 and 46 m each side, every 8 m, but not across side streets.
            if (buildings < 5400) {
                for (double off : {14.0, 30.0, 46.0, -14.0, -30.0, -46.0}) {
                    for (double along : {-12.5, -4.5, 3.5}) {
                        if (buildings >= 5400) break;
                        double cx = x + dx * along + dz * off, cz = z + dz * along - dx * off;
                        double w = 3, d = 4;
                        std::vector<int64_t> ring{t.node(cx - w, cz - d), t.node(cx + w, cz - d),
                                                  t.node(cx + w, cz + d), t.node(cx - w, cz + d)};
                        ring.push_back(ring.front());
                        bw::osm::Tags tags{{"building", buildings % 3 ? "house" : "apartments"}};
                        if (buildings % 5 == 0)
                            tags.push_back({"building:levels", std::to_string(2 + buildings % 4)});
                        t.way(ring, tags);
                        ++buildings;
                    }
                }
            }
            if (int(driven) % 50 == 0)
                t.node(x - dz * 22 + dx * 10, z + dx * 22 + dz * 10, {{"natural", "tree"}});
        }
        last = nodes.back();
        int64_t id = t.way(
            nodes, {{"highway", "secondary"}, {"name", "Long Street " + std::to_string(leg)}});
        route.members.push_back({'w', id, ""});
        ++leg;
    }
    for (int64_t s : stops)
        route.members.push_back({'n', s, "stop"});
    t.e.relations.push_back(route);
    return t.e;
}

fs::path townExtract() {
    static fs::path file;
    if (file.empty()) {
        file = benchDir() / "town.osm.pbf";
        if (auto w = bw::osm::writeExtract(file, makeTown()); !w) file.clear();
    }
    return file;
}

void BM_ImportTown(benchmark::State& state) {
    fs::path file = townExtract();
    if (file.empty()) {
        state.SkipWithError("the town extract could not be written");
        return;
    }
    bw::osm::ImportedLevel made;
    for (auto _ : state) {
        auto extract = bw::osm::readExtract(file);
        if (!extract) {
            state.SkipWithError(extract.error().c_str());
            return;
        }
        auto level = bw::osm::levelFromExtract(*extract, {"10K", "", ""});
        if (!level) {
            state.SkipWithError(level.error().c_str());
            return;
        }
        made = std::move(*level);
    }
    std::ofstream(benchDir() / "town.json") << made.level.dump(1);
    state.counters["km"] = double(made.length) / 1000;
    state.counters["stops"] = double(made.stops);
    state.counters["buildings"] = double(made.town.buildings);
    state.counters["junctions"] = double(made.junctions);
}
BENCHMARK(BM_ImportTown)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildTownLevel(benchmark::State& state) {
    const fs::path file = benchDir() / "town.json";
    if (!fs::exists(file)) {
        state.SkipWithError("run BM_ImportTown first (it writes town.json)");
        return;
    }
    size_t triangles = 0;
    for (auto _ : state) {
        auto spec = bw::levels::readLevelFile(file, BUSWAY_SOURCE_DIR "/assets/prefabs");
        if (!spec) {
            state.SkipWithError(spec.error().c_str());
            return;
        }
        bw::levels::RoadGeometry road;
        bw::levels::buildRoad(*spec, road);
        bw::levels::SceneryGeometry scenery;
        bw::levels::buildScenery(*spec, scenery);
        triangles = road.mesh.triangleCount();
        for (auto& c : scenery.chunks) {
            triangles += c.mesh.triangleCount();
            benchmark::DoNotOptimize(c.mesh.finish());
        }
        benchmark::DoNotOptimize(road.mesh.finish());
    }
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_BuildTownLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
