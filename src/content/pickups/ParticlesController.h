#pragma once
// Letter pickups on the bus. Levels 1 to 5 spell a word along the route: each letter tagged
// "AlfaTextUI" counts while the level's bound allows, the one tagged "LastAlfaParticle" ends
// the word and shows the level's word panel for five seconds with the bus held still.
// "UiParticles" zones play their sound and sparkle in every level.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class ParticlesController : public Component {
  public:
    static inline std::shared_ptr<ParticlesController> instance;

    int32_t CheckParticleNumber = 0;
    ObjectRef StarsPanel, BusPanel, MoonPanel, CarPanel, CoachPanel;

    // The highest count at which level L (1..5) still takes a letter; -1 for other levels.
    static int letterBound(int level);
    Object* wordPanel(int level) const;  // nullptr outside levels 1..5

    void CallUiFunction();
    bool holdingBus() const { return holding_; }

    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter(Collider& other) override;
    static void reflect(ClassBuilder<ParticlesController>& c);

  private:
    Routine OnTriggerEnter(ObjectRef pickup);
    Routine CallUIPanels();
    void noteLetter(Object& pickup, int level);
    void release();
    bool published_ = false;
    bool holding_ = false;
};

}  // namespace bw
