#pragma once
// The complete panel's coin line: what this run of the level paid into the spendable balance
// ("+1000$ to spend", "+2000$ to spend" once the panel's rewarded ad has paid too), in the
// balance's own "$" form, so a player tells these coins from the fares on the reward card.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class CoinsPaidText : public Component {
  public:
    static std::string describe(int coins);  // "+1000$ to spend"

    void update() override;
    static void reflect(ClassBuilder<CoinsPaidText>& c);
};

}  // namespace bw
