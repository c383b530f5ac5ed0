#pragma once
// The world runs the frame. One frame, in this order:
//   1. poll events (front end), drain the main-thread queue
//   2. physics: as many fixed 1/60 s steps as the elapsed scaled time needs; after each,
//      trigger enter/stay/exit calls, then fixedUpdate
//   3. start() of components that became active since the last frame
//   4. update()
//   5. routines whose wait has ended
//   6. scheduled calls that are due
//   7. lateUpdate() (cameras move here)
//   8. render (window front end only)
//   9. end of frame: a requested scene load replaces the scene; destroyed objects go
// Time scale 0 freezes scaled time, scaled waits, scheduled calls and physics; real-time
// waits go on.
//
// Who owns what. A world owns everything one game has: its objects and scenes, its clock,
// and its services (service<T>()): the input state (platform/input/Input.h), the
// interface's pointers and focus (platform/ui/UiSystem.h), the meshes game code defines
// (platform/render/ProceduralMesh.h), the physics world and the store handle
// (platform/store/Store.h). Two worlds side by side (a test beside another, a second game)
// share none of them. What stays process-wide says why in its own header: the log (one
// file and one stderr per process), the audio device (one per process), the main-thread
// queue (worker threads post to the process), the built-in meshes and textures (constants
// made from code on first use), the window's glyph atlas and icons (made for the GL
// context), the screen size (the one window) and the component and script-command
// registries (filled once at start-up).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Result.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoad.h"
#include "platform/core/Time.h"

namespace bw {

class ComponentRegistry;
struct CloneMap;

// Where the last frame's time went on the main thread, in milliseconds (the frame log's
// columns). Render is the submission of the drawing, not the GPU's work, which finishes in
// the front end's present.
struct FramePhases {
    double physics = 0;  // fixed steps with their trigger calls and fixedUpdate
    double render = 0;   // step 8
    double update = 0;   // everything else of the frame: starts, updates, routines, loads
};

// Hooks through which other modules take part in the frame without core depending on them.
struct FrameHooks {
    std::function<void(double dt)> physicsStep;  // one fixed step; delivers trigger calls
    std::function<void()> render;                // step 8
    std::function<void()> beforeSceneChange;     // flush the store, say
    std::function<void()> afterSceneChange;
    std::function<void(double realNow)> endOfFrame;  // store tick
};

class World {
  public:
    // assetsDir holds scenes/ and prefabs/; scenes/build.json lists the scenes by build index.
    World(ComponentRegistry& registry, std::filesystem::path assetsDir);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code talks to when it has none in hand: the world whose frame, scene
    // load, object creation or shutdown runs, else the newest world still alive; nullptr
    // when there is none. Worlds may be destroyed in any order: current() never names a
    // destroyed one.
    static World* current();
    // While it lives, world is the one current() names: for code that runs a world's part
    // outside its frame (a front end's input step before World::frame).
    class CurrentScope {
      public:
        explicit CurrentScope(World& world);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

      private:
        World* world_;
    };

    // --- services ------------------------------------------------------------------------
    // This world's instance of T, made on first use (from the world when T takes a World&,
    // else by default) and destroyed with the world, after its objects and in the reverse
    // order of making, so that a component's onDestroy still reaches every service.
    template <class T>
    T& service();
    template <class T>
    T* findService() const;  // nullptr when not made yet

    // --- the frame -----------------------------------------------------------------------
    void frame(Ticks realDelta);  // runs steps 1-9 once
    void frameSeconds(double realDelta) { frame(secondsToTicks(realDelta)); }
    FrameHooks& hooks() { return hooks_; }
    const FramePhases& lastPhases() const { return phases_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

    // --- objects -------------------------------------------------------------------------
    // A new empty object, a root of the active scene (or under parent).
    Object* createObject(std::string name, Object* parent = nullptr);
    // A copy of original with its children and components; references inside the copied
    // subtree point into the copy. Placed under parent, or as a root of the active scene.
    Object* instantiate(const Object& original, Object* parent = nullptr);
    // An instance of assets/prefabs/<name>.json; nullptr (and an error line) on failure.
    Object* instantiatePrefab(const std::string& name, Object* parent = nullptr);
    // Attaches a tree built detached (objects made with make_shared and adoptDetached, prefab
    // instances from SceneBuilder::buildPrefab) under parent, or as a root of the active
    // scene, and runs its lifecycle calls once for the whole tree: the cheap way to add many
    // objects at once.
    Object* attachDetached(std::shared_ptr<Object> root, Object* parent = nullptr);
    void destroy(Object* object);        // at the end of the frame
    void destroy(Component* component);  // at the end of the frame
    void keepAlive(Object* object);      // the root of object survives scene loads

    // Finding. Paths start at a root of any loaded scene or of the kept-alive objects;
    // findObject looks for a shown object by name anywhere.
    Object* findPath(std::string_view path) const;
    Object* findObject(std::string_view name) const;
    std::vector<Object*> findObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* findComponent() const;  // first live component of that type, shown or not

    // --- scenes --------------------------------------------------------------------------
    Scene* activeScene() const { return activeScene_.get(); }
    Scene& keptAlive() { return *keptAlive_; }
    int sceneCount() const;  // scenes in the build list
    std::string sceneNameForIndex(int index) const;
    int indexForSceneName(std::string_view name) const;  // -1 when not in the build list

    // Replaces the active scene at the end of this frame.
    void loadScene(int buildIndex);
    void loadScene(const std::string& name);
    // Starts loading in the background; progress stops at 0.9 until activation is allowed.
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(const std::string& name);
    // Loads a scene right now (start-up, tests). Called inside a frame, it waits for the end
    // of the frame like loadScene (and succeeds; a failure then shows in lastSceneError).
    [[nodiscard]] Status loadSceneNow(const std::string& name);
    const std::string& lastSceneError() const { return lastSceneError_; }
    int sceneLoadsCompleted() const { return sceneLoadsCompleted_; }

    ComponentRegistry& registry() const { return registry_; }
    const std::filesystem::path& assetsDir() const { return assetsDir_; }

    // --- used by Object and Component ----------------------------------------------------
    void componentAttached(Component& c);
    void activeChanged(Object& root);  // runs awake / onEnable / onDisable for the subtree
    RoutineHandle startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineState& state);
    struct ScheduledCall {
        std::weak_ptr<Component> owner;
        std::string name;
        Ticks due = 0;
        Ticks repeat = 0;  // 0: once
        std::function<void()> call;
        bool cancelled = false;
    };
    void schedule(ScheduledCall call);
    void cancelScheduled(const Component* owner, std::string_view name, bool all);
    bool isScheduled(const Component* owner, std::string_view name) const;
    void forEachComponent(const std::function<void(Component&)>& fn) const;
    size_t liveRoutineCount() const;
    size_t componentCount() const { return components_.size(); }

  private:
    friend class SceneBuilder;
    void runFixedSteps();
    void runStarts();
    void runUpdates();
    void runRoutines();
    void runScheduled();
    void runLateUpdates();
    void endOfFrame();
    void shutDown();
    void advanceAsyncLoads();
    void replaceActiveScene(std::unique_ptr<Scene> scene);
    void destroyNow(Object& object);
    void destroyComponentNow(Component& c);
    void refreshActive(Object& object, bool parentActive);
    void setComponentActive(Component& c, bool active);
    void resumeRoutine(RoutineState& s);
    bool waitEnded(const RoutineState& s) const;
    std::filesystem::path sceneFile(const std::string& name) const;
    void loadBuildList();
    void compactComponents();
    void registerTree(Object& o);
    void placeDetached(std::shared_ptr<Object> root, Object* parent);
    std::shared_ptr<Object> cloneTree(const Object& original, CloneMap& map,
                                      std::vector<std::pair<const Object*, Object*>>& pairs);

  public:
    // Links a detached child under a detached parent without any lifecycle call.
    static void adoptDetached(Object& parent, std::shared_ptr<Object> child);

  private:
    ComponentRegistry& registry_;
    std::filesystem::path assetsDir_;
    std::vector<std::string> buildList_;
    Clock clock_;
    FrameHooks hooks_;
    FramePhases phases_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> keptAlive_;
    std::vector<std::shared_ptr<Component>> components_;  // every live component, in creation order
    std::vector<std::shared_ptr<Component>> startQueue_;  // kept alive until started
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<ScheduledCall> scheduled_;
    std::vector<std::shared_ptr<Object>> pendingDestroy_;
    std::vector<std::shared_ptr<Component>> pendingComponentDestroy_;
    std::optional<std::string> pendingSceneLoad_;
    std::vector<std::shared_ptr<AsyncSceneLoad>> asyncLoads_;
    std::string lastSceneError_;
    int sceneLoadsCompleted_ = 0;
    bool componentsDirty_ = false;
    bool inFrame_ = false;
    struct ServiceSlot {
        const void* key;
        std::shared_ptr<void> instance;
    };
    std::vector<ServiceSlot> services_;  // in the order they were made
    void* findServiceSlot(const void* key) const;
    void addServiceSlot(const void* key, std::shared_ptr<void> instance);

    template <class T>
    static inline const char serviceKey = 0;  // one address per service type
};

template <class T>
T& World::service() {
    if (void* found = findServiceSlot(&serviceKey<T>)) return *static_cast<T*>(found);
    std::shared_ptr<T> made;
    if constexpr (std::is_constructible_v<T, World&>)
        made = std::make_shared<T>(*this);
    else
        made = std::make_shared<T>();
    T& ref = *made;
    addServiceSlot(&serviceKey<T>, std::move(made));
    return ref;
}

template <class T>
T* World::findService() const {
    return static_cast<T*>(findServiceSlot(&serviceKey<T>));
}

template <class T>
T* World::findComponent() const {
    for (const auto& c : components_) {
        if (c->destroyed()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

}  // namespace bw
