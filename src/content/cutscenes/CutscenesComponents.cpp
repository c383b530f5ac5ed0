#include "content/cutscenes/CutscenesComponents.h"

#include "content/cutscenes/CutScenesController.h"
#include "content/cutscenes/CutsceneFrame.h"
#include "content/cutscenes/IntroCutscene.h"
#include "level/cockpit/LevelLinks.h"
#include "platform/core/Registry.h"

namespace bw {

void registerCutscenesComponents(ComponentRegistry& r) {
    r.add<CutScenesController>("CutScenesController");
    r.add<IntroCutscene>("IntroCutscene");
    r.add<CutsceneFrame>("CutsceneFrame");
    LevelLinks::setDrivingCameraSource([]() -> Object* {
        auto& c = CutScenesController::Instance;
        return c && !c->destroyed() ? c->RccCamera.get() : nullptr;
    });
}

}  // namespace bw
