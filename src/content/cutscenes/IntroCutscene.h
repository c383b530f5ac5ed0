#pragma once
// One level's intro, played while its object is shown: shots of a cutscene camera over the
// level's route (a fly-over, the passengers waiting at the first stop, the bus arriving at
// the start, a turn round the bus that ends behind it, where the driving camera takes over)
// and short captions. Everything is placed from the level's own content when it is shown:
// the route's waypoints, its start pose and first stop, so the same shots fit any route.
// A stand-in route (children of standInRoute) serves when the level has no route.
//
// Time runs forwards only: each frame places the camera for the time since the intro was
// shown, so the intro plays to its end without a cut that jumps back, and stands still while
// the game's time does.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class MeshRenderer;

struct CutsceneShot {
    float start = 0, duration = 1;
    // flyover: along the route from `from` to `to` (fractions of its length), `height` up,
    //          looking `lookAhead` metres further along;
    // orbit:   round `focus` from angle `from` to `to` (degrees, 0 behind it), `distance` out;
    // track:   beside the arriving bus, `distance` to its door side, `height` up.
    std::string kind = "flyover";
    std::string focus = "start";  // orbit: start, stop or bus
    float from = 0, to = 1;
    float height = 20, distance = 12, lookAhead = 30;
    std::string ease = "InOutSine";
    static void reflect(RecordBuilder<CutsceneShot>& r) {
        r.field("start", &CutsceneShot::start)
            .field("duration", &CutsceneShot::duration)
            .field("kind", &CutsceneShot::kind)
            .field("focus", &CutsceneShot::focus)
            .field("from", &CutsceneShot::from)
            .field("to", &CutsceneShot::to)
            .field("height", &CutsceneShot::height)
            .field("distance", &CutsceneShot::distance)
            .field("lookAhead", &CutsceneShot::lookAhead)
            .field("ease", &CutsceneShot::ease);
    }
};

struct CutsceneCaption {
    float start = 0, duration = 3;
    std::string text;
    static void reflect(RecordBuilder<CutsceneCaption>& r) {
        r.field("start", &CutsceneCaption::start)
            .field("duration", &CutsceneCaption::duration)
            .field("text", &CutsceneCaption::text);
    }
};

class IntroCutscene : public Component {
  public:
    float length = 30;         // seconds; the cutscene controller's table decides when it ends
    std::string route;         // e.g. "Levels/Level1/Route": its Leg children's waypoints
    std::string startPose;     // e.g. "Levels/Level1/Start"
    ObjectRef standInRoute;    // waypoints used when `route` finds none
    float standInStop = 0.5f;  // where the stand-in's first stop is, as a fraction
    ObjectRef camera;          // the cutscene camera (shown while the intro plays)
    ObjectRef bus;             // the intro's bus, one child per garage bus number
    ObjectRef passengers;      // figures placed at the first stop
    Ref<Text> caption;
    ObjectRef captionPanel;  // shown while a caption is on
    ObjectRef letterbox;     // the black bars, shown while the intro plays
    float arriveStart = 0, arriveDuration = 6, arriveDistance = 45;
    std::vector<CutsceneShot> shots;
    std::vector<CutsceneCaption> captions;

    float time() const { return time_; }
    const CutsceneShot* shotAt(float t) const;
    // What the intro was placed on; routeLength 0 when there was no route at all.
    float routeLength() const { return length_; }
    Vec3 startPosition() const { return startPos_; }
    Vec3 stopPosition() const { return stopPos_; }

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;
    static void reflect(ClassBuilder<IntroCutscene>& c);

  private:
    void prepare();
    void gather();
    Vec3 along(float distance) const;  // a point of the route, distance metres from its start
    Vec3 tangent(float distance) const;
    void placeCamera(const CutsceneShot& s, float k);
    void placeBus();
    Vec3 focusPoint(const std::string& focus) const;

    std::vector<Vec3> points_;
    std::vector<float> cumulative_;
    float length_ = 0;
    Vec3 startPos_{0, 0, 0}, startFwd_{0, 0, 1}, stopPos_{0, 0, 0}, stopFwd_{0, 0, 1};
    float time_ = 0;
    bool prepared_ = false;
    std::vector<Ref<MeshRenderer>> hiddenLooks_;  // the player's bus, out of sight meanwhile
    ObjectRef hiddenControls_;  // the driving controls, of no use while the bus is not there
};

}  // namespace bw
