#pragma once
// The player's bus: reacts to the trigger zones it drives into (pick-up stops, the final
// stop, the fuel stops of level 2, the driver's stop of level 3, arrows, barriers, lamps),
// runs the boarding and getting-off sequences and, in level 2, watches the fuel gauge fill
// after a refuel. One per bus model; `Instance` is the running bus's.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class Collider;

class PlayerScript : public Component {
  public:
    static inline std::shared_ptr<PlayerScript> Instance;

    ObjectRef Player;  // the bus object: vehicle controller and rigid body
    ObjectRef Driver;
    ObjectRef RccControls;     // the on-screen driving controls
    ObjectRef RccCamera;       // the driving camera
    ObjectRef OutsideViewCam;  // the stop camera; its animator has "BusGateView-1"
    ObjectRef GateOpen, GateOff;
    ObjectRef BusPassengersGettingOn;  // a timeline player plays the boarding when enabled
    ObjectRef BusPassengerIdle;
    ObjectRef Door;  // animator states "DoorOpen" and "DoorCloseAnim"
    ObjectRef particles;
    ObjectRef LightShadow;
    ObjectRef startButton, Wraper, headlights;
    ObjectRef refuelPnale, refuelPnale2;
    // Level 1's arrow group: another part's scene object, set by path in the scene. (The
    // instruction after a boarding is the cutscene controller's Instruction2.)
    ObjectRef ArrowsLevel1;
    bool CheckFuel = false;
    bool AddWork = false;
    ObjectRef Audio;  // "All Audio Sources", found when first enabled

    void FunctionCall();     // starts the boarding sequence
    void CallForComplete();  // starts the getting-off sequence
    void PickSkip();
    void DropSkip();
    void startBoarding();  // the open-door button, when boarding may start

    void onEnable() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    static void reflect(ClassBuilder<PlayerScript>& c);

  private:
    Routine pickStop(ObjectRef zone);
    Routine dropStop(ObjectRef zone);
    Routine fuelStation(ObjectRef zone);
    Routine fuelCheckPoint(ObjectRef zone);
    Routine driversStop(ObjectRef zone);
    Routine setArrows(ObjectRef zone);
    Routine CallLevel1();
    Routine CallforGettingOff();
    void watchGauge();

    void switchToStopCamera();
    void backToDrivingView();
    void snapToMarker(Object& zone);
    void setKinematic(bool kinematic);
    void setControl(bool canControl, bool engineRunning);
    void playDoor(const char* state);
};

// The zone's trigger box, switched off so the zone reacts once.
void disableZoneCollider(Object& zone);

}  // namespace bw
