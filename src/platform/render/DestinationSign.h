#pragma once
// A bus's destination display: draws its text as lit dots (DotMatrix.h) through the mesh
// renderer on its own object. With no text of its own it shows the destination the game has
// set for every bus (the level being played: "3 OLD TOWN"), and follows it when it changes.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class DestinationSign : public Component {
  public:
    std::string text;    // "" shows the game's destination
    float maxWidth = 0;  // in the object's own units; a longer text is drawn smaller

    void update() override;
    void onEnable() override { update(); }
    static void reflect(ClassBuilder<DestinationSign>& c);

    static void setDestination(std::string text);  // the game's, for every bus
    static const std::string& destination();

  private:
    std::string shown_;
    bool drawn_ = false;
};

}  // namespace bw
