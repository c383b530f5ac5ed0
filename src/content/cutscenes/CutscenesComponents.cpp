#include "content/cutscenes/CutscenesComponents.h"

#include "content/cutscenes/CutScenesController.h"
#include "content/cutscenes/CutsceneFrame.h"
#include "content/cutscenes/IntroCutscene.h"
#include "level/CutsceneHandles.h"
#include "platform/core/Registry.h"

namespace bw {

void registerCutscenesComponents(ComponentRegistry& r) {
    r.add<CutScenesController>("CutScenesController");
    r.add<IntroCutscene>("IntroCutscene");
    r.add<CutsceneFrame>("CutsceneFrame");
    // The stops (level) and the cockpit (level/cockpit) switch these handles; both modules
    // come before this one in the module order, so they reach the controller through here.
    CutsceneHandles::setSources(
        []() -> Object* {
            auto& c = CutScenesController::Instance;
            return c && !c->destroyed() ? c->RccCamera.get() : nullptr;
        },
        []() -> Object* {
            auto& c = CutScenesController::Instance;
            return c && !c->destroyed() ? c->Instruction2.get() : nullptr;
        });
}

}  // namespace bw
