#include "app/Modules.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

#ifdef BUSWAY_HAS_PLATFORM_RENDER
#include "platform/render/RenderModule.h"
#endif
#ifdef BUSWAY_HAS_PLATFORM_UI
#include "platform/ui/UiModule.h"
#endif
#ifdef BUSWAY_HAS_PLATFORM_INPUT
#include "platform/input/InputModule.h"
#endif
#ifdef BUSWAY_HAS_PLATFORM_AUDIO
#include "platform/audio/AudioModule.h"
#endif
#ifdef BUSWAY_HAS_PLATFORM_PHYSICS
#include "platform/physics/Physics.h"
#endif
#ifdef BUSWAY_HAS_PLATFORM_ANIM
#include "platform/anim/Anim.h"
#endif
#ifdef BUSWAY_HAS_PLATFORM_VEHICLE
#include "platform/vehicle/Vehicle.h"
#endif
#ifdef BUSWAY_HAS_PLATFORM_WINDOW
#include "platform/window/Window.h"
#endif

namespace bw {

void registerPlatformModules([[maybe_unused]] ComponentRegistry& r) {
#ifdef BUSWAY_HAS_PLATFORM_RENDER
    registerRenderComponents(r);
#endif
#ifdef BUSWAY_HAS_PLATFORM_UI
    registerUiComponents(r);
#endif
#ifdef BUSWAY_HAS_PLATFORM_INPUT
    registerInputComponents(r);
#endif
#ifdef BUSWAY_HAS_PLATFORM_AUDIO
    registerAudioComponents(r);
#endif
#ifdef BUSWAY_HAS_PLATFORM_PHYSICS
    registerPhysicsComponents(r);
#endif
#ifdef BUSWAY_HAS_PLATFORM_ANIM
    registerAnimComponents(r);
#endif
#ifdef BUSWAY_HAS_PLATFORM_VEHICLE
    registerVehicleComponents(r);
#endif
#ifdef BUSWAY_HAS_PLATFORM_WINDOW
    registerWindowScriptCommands();
#endif
}

void installWorldModules([[maybe_unused]] World& world) {
#ifdef BUSWAY_HAS_PLATFORM_PHYSICS
    installPhysics(world);
#endif
}

}  // namespace bw
