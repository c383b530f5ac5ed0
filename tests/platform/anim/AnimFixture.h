/*
 * Gives the animation tests a world over a temporary asset folder, with helpers that run frames
 * and load a scene from JSON.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/anim/Anim.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "support/TempAssets.h"

namespace bw::test {

class AnimFixture : public ::testing::Test {
  protected:
    AnimFixture() {
        registerCoreComponents(registry);
        registerAnimComponents(registry);
        world = std::make_unique<World>(registry, assets.dir());
    }
    void seconds(double s, double frame = 1.0 / 60) {
        // The 1e-9 absorbs rounding in the sum: 1.0 s at 1/60 runs 60 frames, not 61.
        for (double t = 0; t < s - 1e-9; t += frame)
            world->frameSeconds(frame);
    }
    Object* load(const std::string& json) {
        assets.scene("s", json);
        auto loaded = world->loadSceneNow("s");
        EXPECT_TRUE(loaded) << loaded.error();
        return world->activeScene()->roots().empty() ? nullptr
                                                     : world->activeScene()->roots()[0].get();
    }
    // Declared before the world, which is built on both, so they are destroyed after it.
    ComponentRegistry registry;
    TempAssets assets;
    std::unique_ptr<World> world;
};

}  // namespace bw::test
