#pragma once
// The driver's read-outs for a desktop player: speed, gear, the indicators, the headlights and
// the engine, shown while a driving control is live (hidden at stops, in cutscenes, paused).
// Texts are written only when they change.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class BusVehicle;

class DriveHud : public Component {
  public:
    Ref<BusVehicle> vehicle;                  // empty: the active player vehicle
    ObjectRef panel;                          // the read-outs, hidden while nobody drives
    Ref<Text> speedText;                      // "42"
    Ref<Text> gearText;                       // "R", "N", "1" .. "5"
    ObjectRef leftIndicator, rightIndicator;  // lit in the blink phase of their side
    ObjectRef headlightsLamp;                 // lit while the headlights are on
    ObjectRef engineLamp;                     // lit while the engine runs
    Ref<Text> engineText;                     // "ENGINE ON" / "ENGINE OFF"
    // The road's speed limit, set by the level (0: none, the sign hidden); the speed turns
    // to overColor above it.
    float speedLimitKmh = 0;
    ObjectRef limitSign;  // shown while there is a limit
    Ref<Text> limitText;  // "50"
    // In the cockpit view the panel steps aside by this much (reference pixels), off the
    // dashboard's binnacle, which it would cover in the middle of the screen.
    Vec2 cabShift{380, 0};
    Color speedColor{1, 1, 1, 1};
    Color overColor{1, 0.33f, 0.25f, 1};

    void lateUpdate() override;
    static void reflect(ClassBuilder<DriveHud>& c);

    static std::string gearName(int gear);

  private:
    BusVehicle* target() const;
    void placePanel();
    bool placedInCab_ = false;
    Vec2 home_{0, 0};
    bool homeKnown_ = false;
};

}  // namespace bw
