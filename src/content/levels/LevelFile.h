#pragma once
// The level file (assets/levels/level<N>.json, docs/levels.md "The level file format"): what
// a level is, read and checked before anything is built. Errors name the file and the place
// in it ("assets/levels/level2.json: stops[3] (Pick3): at 2400 m lies beyond the route's end
// (1850 m)"); a file with an error builds nothing.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/levels/MapFeatures.h"
#include "content/levels/RouteLine.h"
#include "content/levels/TrafficRule.h"
#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace bw::levels {

struct RoadStyle {
    float width = 8;     // asphalt, kerb to kerb
    float pavement = 3;  // each side
    float kerb = 0.15f;  // pavement height
    float lane = 2;      // the side offset the bus drives at
    float stopSide = 2.2f;
    Vec4 asphalt{0.24f, 0.24f, 0.26f, 1};
    Vec4 pavementColor{0.62f, 0.61f, 0.58f, 1};
    Vec4 lines{0.95f, 0.95f, 0.92f, 1};
    bool centreSolid = false;  // a solid centre line instead of dashes
    float half() const { return width / 2; }
};

struct LevelLook {
    Vec4 ground{0.42f, 0.62f, 0.33f, 1};
    Vec4 skyTop{0.22f, 0.47f, 0.85f, 1};
    Vec4 skyHorizon{0.72f, 0.84f, 0.95f, 1};
    Vec4 ambient{0.4f, 0.45f, 0.52f, 1};
    Vec4 sunColor{1, 0.96f, 0.88f, 1};
    float sunIntensity = 1.1f;
    Vec2 sunAngles{50, -35};  // elevation, azimuth in degrees
    bool night = false;       // lamps lit, headlights weather
    float fogEnd = 0;         // 0: no fog
    float fogStart = 0;       // where the haze begins; a quarter of fogEnd unless given
    // The colour rain and storm over this level take on, and how much (0: the weather's own
    // grey), so that each wet level keeps a light of its own.
    Vec4 weatherTint{0, 0, 0, 1};
    float weatherTintAmount = 0;
};

struct Junction {
    float at = 0;
    std::vector<int> arms;  // -1 left, +1 right
    float length = 40;
    std::string where;
};

// A zone or any prefab put at a place along the route.
struct Placement {
    std::string prefab;
    std::string name;
    std::string tag;    // zones: the tag the stop logic compares
    std::string group;  // the child of the level root it goes under
    float at = 0;
    float side = 0;
    float height = 0;
    float turn = 0;
    int count = 1;  // copies, every metres apart
    float every = 10;
    nlohmann::json set;  // field overrides, as in scene files
    std::string where;   // "stops[2] (Pick3)", for messages
};

struct SceneryRule {
    std::string kind;
    float from = 0, to = -1;  // to < 0: the route's end
    float every = 20;
    float offset = 12;  // metres from the centre line
    int sides = 0;      // -1 left, +1 right, 0 both
    float jitter = 0;   // metres of random shift along and across
    float scale = 1;
    float height = 0;  // blocks, chimneys: metres (0: the kind's own)
    float width = 0;   // water: metres across
    unsigned seed = 1;
    std::vector<Vec4> colors;
    std::vector<Vec4> roofs;  // houses: roof colours to pick from
    std::string where;
};

// One camera shot of an intro (IntroCutscene's shots, docs/levels.md "intro").
struct IntroShot {
    float start = 0, duration = 1;
    std::string kind = "flyover";
    std::string focus = "start";
    float from = 0, to = 1;
    float height = 20, distance = 12, lookAhead = 30;
    std::string ease = "InOutSine";
};

struct IntroCaption {
    float start = 0, duration = 3;
    std::string text;
};

// A level that opens with an intro; without one it opens with the hand-over.
struct IntroSpec {
    float length = 30;  // seconds
    // "cutscene": its own end waits out the instruction and turns the driving camera back;
    // "skip": it ends as a skip does (the camera left as it is).
    std::string ends = "cutscene";
    bool showInstruction = false;  // the level instruction panel while the intro plays
    int passengers = 4;            // figures waiting at the first stop, 0 to 5
    float arriveStart = 0, arriveDuration = 6, arriveDistance = 45;
    std::vector<IntroShot> shots;
    std::vector<IntroCaption> captions;
};

// The letters of a level: the word its letter pick-ups spell and its word panel.
struct LettersSpec {
    std::string word;                 // upper case
    std::string panel = "WordPanel";  // a child of Pickups/WordPanels
    int take = 0;                     // letters (tag AlfaTextUI) the bus takes before the last one
};

struct LevelSpec {
    std::string file;  // as named in messages
    std::string title;
    std::string instruction;
    LevelLook look;
    RoadStyle road;
    Vec2 origin{0, 0};
    float heading = 0;
    std::vector<RoutePiece> pieces;
    RouteLine route;
    std::vector<Junction> junctions;
    float startAt = 0;
    float startSide = 2;
    std::vector<Placement> stops;  // the bus stops at each, in order: the route's legs end here
    std::vector<Placement> zones;  // passed through
    std::vector<Placement> places;
    std::vector<SceneryRule> scenery;
    MapFeatures map;  // buildings, areas, trees and lamps at places of their own
    bool arrowsAtTurns = true;
    TrafficRule traffic;  // no cars, no people unless the file says
    // For grading the drive (level/score): km/h (0: the grader's default) and the minutes
    // each leg should take (empty: no timetable).
    float speedLimit = 0;
    std::vector<float> timetable;
    std::optional<IntroSpec> intro;      // none: the hand-over
    std::string weather = "dry";         // "storm": rain and thunder once the bus is handed over
    std::optional<LettersSpec> letters;  // none: the level has no word to find
    size_t geometryKey = 0;              // a hash of everything the level's meshes are built from
};

// The prefab of each zone tag the stop logic knows.
const std::vector<std::pair<std::string, std::string>>& zonePrefabs();

// Checks a parsed level, filling spec as far as it goes: every fault, each naming the file
// and the place ("label: stops[2] (Drop): ..."); empty when the level is good.
std::vector<std::string> checkLevel(const nlohmann::json& doc, const std::string& label,
                                    const std::filesystem::path& prefabsDir, LevelSpec& spec);
// The same for a file (`busway level check`): a parse error is its one fault.
std::vector<std::string> checkLevelFile(const std::filesystem::path& file,
                                        const std::filesystem::path& prefabsDir);
// Reads and checks a level file. prefabsDir is where prefabs must exist (assets/prefabs).
// A failure's text is every fault, one line each.
[[nodiscard]] Result<LevelSpec> readLevelFile(const std::filesystem::path& file,
                                              const std::filesystem::path& prefabsDir);
// The same from a parsed document; label names the file in messages.
[[nodiscard]] Result<LevelSpec> parseLevel(const nlohmann::json& doc, const std::string& label,
                                           const std::filesystem::path& prefabsDir);

}  // namespace bw::levels
