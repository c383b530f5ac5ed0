/*
 * Builds a fresh world for each test case from a temporary asset folder that holds copies of the
 * real prefabs and level files beside an empty scene called level, with an in-memory store behind
 * it. The Pickups root and the bus are made on first request and then kept, and asking for the bus
 * makes the root first, since the bus's controllers are wired to objects under it. A case places a
 * pickup, lets the bus enter it, advances the world frame by frame and reads the result back by
 * scene path.
 */
#pragma once
// A level-like world for the pickups: the game's own prefabs, a bus carrying the letter and
// coin controllers, the Pickups root, and the level and bus picked "on the menus". Trigger
// entries are delivered by hand, as the physics step would, so each case controls its timing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/pickups/CoinsAddingController.h"
#include "content/pickups/ParticlesController.h"
#include "content/pickups/PickupLetter.h"
#include "content/pickups/PickupsComponents.h"
#include "menus/BusSelection.h"
#include "menus/MainMenuManager.h"
#include "menus/MenusComponents.h"
#include "platform/anim/Anim.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderModule.h"
#include "platform/store/Store.h"
#include "platform/ui/CanvasGroup.h"
#include "support/TempAssets.h"

namespace bw::test {

class PickupsFixture : public ::testing::Test {
  protected:
    PickupsFixture() {
        registerCoreComponents(registry);
        registerPhysicsComponents(registry);
        registerRenderComponents(registry);
        registerAnimComponents(registry);
        registerMenusComponents(registry);
        registerPickupsComponents(registry);
        registry.add<CanvasGroup>("CanvasGroup");  // the level instruction's group
        std::filesystem::copy(std::filesystem::path(BUSWAY_SOURCE_DIR) / "assets/prefabs",
                              assets.dir() / "prefabs",
                              std::filesystem::copy_options::overwrite_existing |
                                  std::filesystem::copy_options::recursive);
        // Each level's word and letter count come from its level file.
        std::filesystem::copy(std::filesystem::path(BUSWAY_SOURCE_DIR) / "assets/levels",
                              assets.dir() / "levels");
        assets.buildList(R"(["level"])");
        assets.scene("level", R"({"objects": []})");
        setStore(Store::inMemory());
        world = std::make_unique<World>(registry, assets.dir());
        EXPECT_TRUE(world->loadSceneNow("level"));
        // These pointers are static and outlive a case, so anything an earlier one left in them is
        // cleared before this world gets its own managers and controllers.
        MainMenuManager::Instance.reset();
        BusSelection::instance.reset();
        ParticlesController::instance.reset();
        CoinsAddingController::Instance.reset();
    }
    ~PickupsFixture() override {
        MainMenuManager::Instance.reset();
        BusSelection::instance.reset();
    }

    void pickLevel(int level) {
        auto* m = world->createObject("Menu")->addComponent<MainMenuManager>();
        m->leveslNo = level;
    }
    void pickBus(int bus) {
        auto* b = world->createObject("Garage")->addComponent<BusSelection>();
        b->currentCar = bus;
    }
    Object* pickups() {
        if (!pickupsRoot) pickupsRoot = world->instantiatePrefab("level_pickups");
        return pickupsRoot;
    }
    Object* bus() {
        if (busObject) return busObject;
        pickups();
        busObject = world->createObject("Bus");
        busObject->addComponent<Rigidbody>();
        busObject->addComponent<BoxCollider>();
        letters = busObject->addComponent<ParticlesController>();
        letters->StarsPanel = world->findPath("Pickups/WordPanels/StarsPanel");
        letters->BusPanel = world->findPath("Pickups/WordPanels/BusPanel");
        letters->MoonPanel = world->findPath("Pickups/WordPanels/MoonPanel");
        letters->CarPanel = world->findPath("Pickups/WordPanels/CarPanel");
        letters->CoachPanel = world->findPath("Pickups/WordPanels/CoachPanel");
        coins = busObject->addComponent<CoinsAddingController>();
        // Unlike the panels above, Count is dereferenced on the spot, so the prefab must contain
        // it.
        coins->Coins =
            Ref<Text>(world->findPath("Pickups/CoinCounter/Count")->getComponent<Text>());
        coins->CoinParticle = world->findPath("Pickups/CoinBurst");
        coins->CoinFlight = world->findPath("Pickups/CoinFlight");
        return busObject;
    }
    Object* place(const std::string& prefab, const std::string& tag,
                  const std::string& letter = "") {
        Object* o = world->instantiatePrefab(prefab);
        o->setTag(tag);
        // Only a prefab that carries a PickupLetter may be given a letter; for a coin, leave it
        // empty and the component is never looked up.
        if (!letter.empty()) o->getComponent<PickupLetter>()->letter = letter;
        return o;
    }
    // The bus drives into the pickup's trigger volume.
    void enter(Object* pickup) {
        // Makes the bus if the case has not asked for it yet, as the loop below reads busObject
        // directly. A failed ASSERT here leaves only this method, and the calling test runs on.
        bus();
        auto* box = pickup->getComponent<BoxCollider>();
        ASSERT_NE(box, nullptr) << pickup->name() << " has no trigger";
        for (const auto& c : busObject->components())
            if (c->isActiveAndEnabled()) c->onTriggerEnter(*box);
    }
    void advance(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole
        // number loses none: 0.95 s gives 57 frames and 0.15 s gives 9.
        int frames = int(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i)
            world->frame(kFixedStep);
    }
    std::string text(const std::string& path) {
        Object* o = world->findPath(path);
        // A missing object fails the test but still returns an empty string, so the caller's own
        // comparison runs without a null dereference.
        EXPECT_NE(o, nullptr) << path;
        return o ? o->getComponent<Text>()->text : "";
    }
    bool shown(const std::string& path) {
        // A path that finds nothing counts as not shown, so a false result does not tell a hidden
        // object from an absent one.
        Object* o = world->findPath(path);
        return o && o->activeInHierarchy();
    }

    ComponentRegistry registry;
    TempAssets assets;
    // Declared after the registry and the assets, so it is destroyed before both.
    std::unique_ptr<World> world;
    // The world owns the objects behind these four pointers. They stay null until pickups() or
    // bus() is called, so use letters and coins only after bus().
    Object* pickupsRoot = nullptr;
    Object* busObject = nullptr;
    ParticlesController* letters = nullptr;
    CoinsAddingController* coins = nullptr;
};

}  // namespace bw::test
