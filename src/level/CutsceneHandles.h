#pragma once
// The cutscene controller's handles that this module's stops and the cockpit switch:
// `CutScenesController.Instance.RccCamera` (the driving camera) and `.Instruction2` (the
// panel shown after a boarding). The controller lives in content/cutscenes, which the module
// order puts after this one, so it hands over how to reach them when it registers. Each is
// nullptr when there is no controller (or it has none).
namespace bw {

class Object;

namespace CutsceneHandles {

using ObjectSource = Object* (*)();
void setSources(ObjectSource drivingCamera, ObjectSource instruction2);
Object* drivingCamera();  // CutScenesController.Instance.RccCamera
Object* instruction2();   // CutScenesController.Instance.Instruction2

}  // namespace CutsceneHandles
}  // namespace bw
