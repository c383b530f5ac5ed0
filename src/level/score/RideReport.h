#pragma once
// The ride report: when the level is completed, grades the ride the recorder kept
// (RideRules.h), keeps the best stars of the level in the store ("LevelStars<N>") and fills
// the complete panel's ride view: the stars, each graded part with its figure and points,
// the total and the roughest moments. The view is shown for as long as the complete panel.
#include <memory>
#include <optional>
#include <vector>

#include "level/score/RideRules.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class RideReport : public Component {
  public:
    static inline std::shared_ptr<RideReport> Instance;

    ObjectRef view;       // the complete panel's ride view, hidden until the level is won
    Ref<Text> starsText;  // "★★☆"
    Ref<Text> totalText;  // "84 of 100 points"
    ObjectRef rows;       // children Row1.. each with Name, Figure, Points texts
    Ref<Text> worstText;  // the roughest moments, one a line
    Ref<Text> bestText;   // "Best: ★★★" (the stored best after this ride)

    // The graded ride once the level is complete (grading it then if not yet done).
    const score::RideScore* score();
    int bestStars() const { return best_; }

    void awake() override;
    void update() override;
    static void reflect(ClassBuilder<RideReport>& c);

    static std::string starsLine(int stars);  // three stars, the earned ones full

  private:
    void fill(const score::RideScore& s);
    std::optional<score::RideScore> score_;
    int best_ = 0;
};

}  // namespace bw
