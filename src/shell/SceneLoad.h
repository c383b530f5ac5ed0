#pragma once
#include "platform/core/Registry.h"

namespace bw {

// Jumps straight to the main menu, without a progress screen.
class SceneLoad : public Component {
  public:
    void start() override;
};

// Keeps its object alive across every later scene load.
class PluginManager : public Component {
  public:
    void awake() override;
};

// The main menu scene's marker; it has no behaviour.
class MainMenu : public Component {};

}  // namespace bw
