#pragma once
// The objects of the level controller and the player's bus that the cockpit and the
// cutscenes switch: the bus's wiper and headlights, the start button, the typing sound and
// the level-3 instruction. They belong to other parts of the level scene; this is the one
// place that knows where to find them, so the cockpit and cutscene code reads the same
// whichever part of the scene holds them. Each returns nullptr when there is none.
namespace bw {

class Object;
class World;

namespace LevelLinks {

Object* wiper(World& world);             // PlayerScript.Instance.Wraper
Object* headlights(World& world);        // PlayerScript.Instance.headlights
Object* startButton(World& world);       // PlayerScript.Instance.startButton
Object* typingSound(World& world);       // GameManager.Instance.TypingSOund
Object* levelInstruction(World& world);  // GameManager.Instance.LevelInstrution

// The object that carries the driving camera (CutScenesController.Instance.RccCamera). The
// cutscene module, which owns that controller, tells this module how to reach it.
using ObjectSource = Object* (*)();
void setDrivingCameraSource(ObjectSource source);
Object* drivingCamera();

}  // namespace LevelLinks
}  // namespace bw
