#pragma once
// The objects of the level controller, the player's bus and the cutscene controller that the
// cockpit and the cutscenes switch: the bus's wiper and headlights, the start button, the
// typing sound, the level-3 instruction, the driving controls, the music and the driving
// camera. They are those components' scene fields, which the scene sets (a link left unset
// does not load: Registry.h, `link`); nothing here finds an object by its path. Each returns
// nullptr when the scene has no such component (the bus gallery, a bare test scene).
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
Object* gameplayMusic(World& world);     // GameManager.Instance.GPMusic
Object* drivingCamera();                 // CutScenesController.Instance.RccCamera

}  // namespace LevelLinks
}  // namespace bw
