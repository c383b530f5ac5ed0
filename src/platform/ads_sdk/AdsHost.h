#pragma once
// The network's own kept-alive object ("AdsSdk") in the current world: it runs the network's
// timers on real time and holds the canvases the ads draw on. Not for the game.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Time.h"

namespace bw::ads_internal {

enum class Layer { Banners, FullScreen, Consent };

class AdsHost : public Component {
  public:
    void update() override;
    int after(Ticks delay, std::function<void()> fn);
    void cancel(int id);
    // The canvas object of a layer, made on first use: banners above the game's interface,
    // full-screen ads above everything, the consent form above those. The full-screen and
    // consent canvases are destroyed with what they show and made again for the next one.
    Object* layer(Layer which);
    int generation = 0;

  private:
    struct Timer {
        int id;
        Ticks due;
        std::function<void()> fn;
    };
    std::vector<Timer> timers_;
    int nextId_ = 1;
};

// The current world's host, made on first use; nullptr when there is no world.
AdsHost* host();
// Runs fn once after realSeconds of the world's real time (it goes on while the game's time
// scale is 0); without a world, on the next drain of the main-thread queue. Work of an older
// configureAdsSdk generation never runs. Returns an id for cancelTimer (0 when queued).
int after(double realSeconds, std::function<void()> fn);
void cancelTimer(int id);

}  // namespace bw::ads_internal
