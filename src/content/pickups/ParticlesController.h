#pragma once
// Letter pickups on the bus. A level whose file has "letters" (levels 1 to 5) spells a word
// along the route: each letter tagged "AlfaTextUI" counts while the level's bound allows, the one
// tagged "LastAlfaParticle" ends the word and shows the level's word panel for five seconds with
// the bus held still. "UiParticles" zones play their sound and sparkle in every level.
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
    ObjectRef WordPanels;  // where the panel of a level past these five is found by name

    // The highest count at which level L still takes a letter (its file's "take" less one);
    // -1 for a level without letters.
    int letterBound(int level) const;
    Object* wordPanel(int level) const;  // nullptr for a level without letters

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
