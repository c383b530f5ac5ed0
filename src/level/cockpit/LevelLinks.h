#pragma once
// The objects of the level controller and the player's bus that the cockpit and the
// cutscenes switch: the bus's wiper and headlights, the start button, the typing sound, the
// level-3 instruction, the driving controls and the music. They are the level controller's
// and the player behaviour's fields; where the scene leaves one unset (or has no controller,
// as the cockpit's trial scene), the cockpit's or the cutscenes' own object stands in.
// Each returns nullptr when there is none.
namespace bw {

class Object;
class World;

namespace LevelLinks {

Object* wiper(World& world);             // PlayerScript.Instance.Wraper
Object* headlights(World& world);        // PlayerScript.Instance.headlights
Object* startButton(World& world);       // PlayerScript.Instance.startButton
Object* typingSound(World& world);       // GameManager.Instance.TypingSOund
Object* levelInstruction(World& world);  // GameManager.Instance.LevelInstrution
Object* drivingControls(World& world);   // GameManager.Instance.Controls
// GameManager.Instance.GPMusic, or the cockpit's own music in a scene without the controller.
Object* gameplayMusic(World& world, Object* own);

// The object that carries the driving camera (CutScenesController.Instance.RccCamera). The
// cutscene module, which owns that controller, tells this module how to reach it.
using ObjectSource = Object* (*)();
void setDrivingCameraSource(ObjectSource source);
Object* drivingCamera();

}  // namespace LevelLinks
}  // namespace bw
