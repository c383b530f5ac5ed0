/*
 * Clones a template object on the first enable, then places, shows and remembers the copy.
 */
#include "content/pickups/Env_ObjectSpawner.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bw {

void Env_ObjectSpawner::onEnable() {
    // The flag is set before the template check, so a missing template is reported once and later
    // enables do not try again.
    if (started_) return;
    started_ = true;
    Object* original = prefabToClone.get();
    if (!original) {
        logError("Env_ObjectSpawner on '" + gameObject()->path() + "': no prefabToClone");
        return;
    }
    Object* copy = gameObject()->world().instantiate(*original);
    copy->transform().setPosition(spawnPosition);
    copy->transform().setRotation(spawnRotation);
    copy->setActive(true);
    spawned_ = ObjectRef(copy);
}

void Env_ObjectSpawner::reflect(ClassBuilder<Env_ObjectSpawner>& c) {
    c.field("prefabToClone", &Env_ObjectSpawner::prefabToClone)
        .field("spawnPosition", &Env_ObjectSpawner::spawnPosition)
        .field("spawnRotation", &Env_ObjectSpawner::spawnRotation);
}

}  // namespace bw
