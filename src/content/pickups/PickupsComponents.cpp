/*
 * Ties the pickup components' C++ types to the text names a registry knows them by. It keeps no
 * state of its own and does nothing until it is called with a registry, so that call has to come
 * before these names are looked up there. The component headers are included because add is a
 * template that takes the class itself.
 */
#include "content/pickups/PickupsComponents.h"

#include "content/pickups/ChangeTexture.h"
#include "content/pickups/CoinFly.h"
#include "content/pickups/CoinParticles.h"
#include "content/pickups/CoinsAddingController.h"
#include "content/pickups/DirectionalArrows.h"
#include "content/pickups/Env_ObjectSpawner.h"
#include "content/pickups/INSTRUCTION.h"
#include "content/pickups/InstructionYield.h"
#include "content/pickups/ParticlesController.h"
#include "content/pickups/PickupCollectors.h"
#include "content/pickups/PickupLetter.h"
#include "content/pickups/PickupSpin.h"
#include "content/pickups/PlayerMovement.h"
#include "content/pickups/RewardCard.h"
#include "content/pickups/Test.h"
#include "content/pickups/TextTypeWritter.h"
#include "content/pickups/WordPanel.h"
#include "content/pickups/completeTextListner.h"
#include "content/pickups/off.h"
#include "content/pickups/stuffEnabler.h"
#include "content/pickups/texturex.h"

namespace bw {

// The text is separate from the class name: renaming a class need not change its entry, while
// changing the text changes the name to look up. PickupCollectors adds its controllers by type and
// so does not use these names.
void registerPickupsComponents(ComponentRegistry& r) {
    r.add<ParticlesController>("ParticlesController");
    r.add<CoinsAddingController>("CoinsAddingController");
    r.add<CoinParticles>("CoinParticles");
    r.add<completeTextListner>("completeTextListner");
    r.add<PlayerMovement>("PlayerMovement");
    r.add<DirectionalArrows>("DirectionalArrows");
    r.add<INSTRUCTION>("INSTRUCTION");
    r.add<InstructionYield>("InstructionYield");
    r.add<TextTypeWritter>("TextTypeWritter");
    r.add<off>("off");
    r.add<stuffEnabler>("stuffEnabler");
    r.add<Env_ObjectSpawner>("Env_ObjectSpawner");
    r.add<ChangeTexture>("ChangeTexture");
    r.add<texturex>("texturex");
    r.add<Test>("Test");
    r.add<PickupLetter>("PickupLetter");
    r.add<WordPanel>("WordPanel");
    r.add<PickupSpin>("PickupSpin");
    r.add<CoinFly>("CoinFly");
    r.add<PickupCollectors>("PickupCollectors");
    r.add<RewardCard>("RewardCard");
}

}  // namespace bw
