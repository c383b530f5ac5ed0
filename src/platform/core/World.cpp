/*
 * Runs a game world: its clock and frame, the lives of its components, coroutines, timed calls,
 * the object tree and scene changes. A frame takes physics steps, starts, updates, routines,
 * scheduled calls and late updates, renders, and then does what was put off: destruction first,
 * scene loads after. New trees are assembled detached and handed to placeDetached, which lists the
 * components of the whole tree before activeChanged wakes them. Callbacks may add to the lists
 * being walked, so the passes go by index up to the length at their start, and dead entries are
 * marked at once but erased after the pass.
 */
#include "platform/core/World.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>

#include "platform/core/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneBuilder.h"

namespace bw {

namespace {
constexpr int kMaxFixedStepsPerFrame = 8;  // a long stall must not snowball into more stalls

// Every live world in the order they were made, and the worlds running something right now
// (a frame, a load), innermost last. A world leaves both when it goes, wherever it stands,
// so neither can name a destroyed world whatever order worlds are destroyed in.
// Never freed: a world destroyed during the program's exit still finds them.
std::vector<World*>& liveWorlds() {
    static auto* worlds = new std::vector<World*>;
    return *worlds;
}
std::vector<World*>& runningWorlds() {
    static auto* worlds = new std::vector<World*>;
    return *worlds;
}

using Running = World::CurrentScope;  // what runs now is this world's own

}  // namespace

// Scopes nest, also for one world: a frame whose end loads a scene pushes the same world twice,
// and current() still names it when the inner scope ends.
World::CurrentScope::CurrentScope(World& world) : world_(&world) {
    runningWorlds().push_back(world_);
}

World::CurrentScope::~CurrentScope() {
    // Its own entry, the last one of this world: gone already when the world went first.
    auto& running = runningWorlds();
    // Searched from the back so that nested scopes remove the innermost entry. In [A, B, A] the
    // end of an A scope matches the last element; a reverse iterator's base() lies one past its
    // element, hence the next() before it.
    auto it = std::find(running.rbegin(), running.rend(), world_);
    if (it != running.rend()) running.erase(std::next(it).base());
}

// The world that is running goes before the newest one, so code called from a frame gets its own
// world even when another was made later. Null when no world lives.
World* World::current() {
    if (!runningWorlds().empty()) return runningWorlds().back();
    return liveWorlds().empty() ? nullptr : liveWorlds().back();
}

// Keys are compared by address. The slot keeps ownership, and the caller must cast the pointer
// back to the type stored under that key.
void* World::findServiceSlot(const void* key) const {
    for (const ServiceSlot& s : services_) {
        if (s.key == key) return s.instance.get();
    }
    return nullptr;
}

// Does not look for the key first: with a duplicate, findServiceSlot goes on returning the earlier
// one. The order of the list is the order of creation, which shutDown relies on.
void World::addServiceSlot(const void* key, std::shared_ptr<void> instance) {
    services_.push_back({key, std::move(instance)});
}

World::World(ComponentRegistry& registry, std::filesystem::path assetsDir)
    : registry_(registry), assetsDir_(std::move(assetsDir)) {
    liveWorlds().push_back(this);
    // Both scenes exist from here on, so placing and searching objects use them without a null
    // check. Index -1 is also what indexForSceneName gives for a scene outside the build list.
    keptAlive_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    activeScene_ = std::make_unique<Scene>("Untitled", -1);
    loadBuildList();
}

World::~World() {
    // Shut down like a quitting game: every object gets its disabled and destroyed calls.
    {
        // Makes current() name this world during the onDisable and onDestroy calls of its objects.
        Running running(*this);
        shutDown();
    }
    std::erase(liveWorlds(), this);
    std::erase(runningWorlds(), this);  // a scope that outlives its world names it no more
}

// Objects go first, while the services they may use in their last calls still exist; then the
// remaining routines, the component list and the services.
void World::shutDown() {
    for (Scene* s : {activeScene_.get(), keptAlive_.get()}) {
        // A copy, because destroyNow erases each root from roots_.
        auto roots = s->roots_;
        for (auto& r : roots)
            destroyNow(*r);
    }
    for (auto& r : routines_) {
        if (r->handle) r->handle.destroy();
        // Emptied because the state is shared with RoutineHandles, which may outlive this list and
        // must not reach a destroyed coroutine.
        r->handle = {};
        r->stopped = true;
    }
    routines_.clear();
    components_.clear();
    // Last, and newest first: a service made late may use one made before it.
    while (!services_.empty()) {
        // Taken out of the list before it is released, so a service's destructor that looks up
        // others finds those made earlier and not itself.
        auto last = std::move(services_.back().instance);
        services_.pop_back();
        last.reset();
    }
}

void World::loadBuildList() {
    nlohmann::json doc;
    auto file = assetsDir_ / "scenes" / "build.json";
    // A missing build list is no error: sceneCount() is 0 and scenes load by name.
    if (!std::filesystem::exists(file)) return;
    if (auto read = SceneBuilder::readJson(file, doc); !read) {
        logError(read.error());
        return;
    }
    if (!doc.contains("scenes") || !doc["scenes"].is_array()) {
        logError(file.string() + ": expected {\"scenes\": [names by build index]}");
        return;
    }
    // A build index is a place in this list: one entry skipped would shift every later one,
    // so an entry that is not a scene name refuses the whole list.
    std::vector<std::string> names;
    for (const auto& s : doc["scenes"]) {
        if (!s.is_string() || !SceneBuilder::isPlainAssetName(s.get<std::string>())) {
            // names.size() is the index of the refused entry, since each one before it was pushed:
            // a number in third place is reported as scenes[2].
            logError(file.string() + ": scenes[" + std::to_string(names.size()) +
                     "]: expected the name of a file of assets/scenes, found " + describeJson(s) +
                     "; the build list is not used");
            return;
        }
        names.push_back(s.get<std::string>());
    }
    buildList_ = std::move(names);
}

int World::sceneCount() const {
    return int(buildList_.size());
}

std::string World::sceneNameForIndex(int index) const {
    // An index out of range gives an empty name, which both loads by index take as "no such
    // scene".
    return index >= 0 && index < int(buildList_.size()) ? buildList_[index] : std::string();
}

// A name listed twice gives its first index.
int World::indexForSceneName(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i) {
        if (buildList_[i] == name) return int(i);
    }
    return -1;
}

// Does not check the name: loadSceneNow and advanceAsyncLoads test it with isPlainAssetName before
// they call.
std::filesystem::path World::sceneFile(const std::string& name) const {
    return assetsDir_ / "scenes" / (name + ".json");
}

// ---------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------

void World::frame(Ticks realDelta) {
    using Ms = std::chrono::duration<double, std::milli>;
    auto t0 = std::chrono::steady_clock::now();
    Running running(*this);
    // While this is set, loadSceneNow only notes the request. It is cleared before endOfFrame,
    // where the same function has to load for real.
    inFrame_ = true;
    clock_.advance(realDelta);
    // Queued work runs with the new frame's time and before any component code of the frame.
    mainThreadQueue().drain();
    auto t1 = std::chrono::steady_clock::now();
    runFixedSteps();
    auto t2 = std::chrono::steady_clock::now();
    // After the fixed steps and before the updates: a component started here gets its first update
    // in this frame, its first fixedUpdate in a later one.
    runStarts();
    runUpdates();
    runRoutines();
    runScheduled();
    runLateUpdates();
    auto t3 = std::chrono::steady_clock::now();
    if (hooks_.render) hooks_.render();
    auto t4 = std::chrono::steady_clock::now();
    inFrame_ = false;
    endOfFrame();
    auto t5 = std::chrono::steady_clock::now();
    phases_.physics = Ms(t2 - t1).count();
    phases_.render = Ms(t4 - t3).count();
    // Everything that is neither physics nor render counts as update. With t0 to t5 at 0, 1, 3, 7,
    // 12 and 13 ms, physics is 2, render 5 and update 1 + 4 + 1 = 6.
    phases_.update = Ms(t1 - t0).count() + Ms(t3 - t2).count() + Ms(t5 - t4).count();
}

void World::runFixedSteps() {
    int steps = 0;
    while (clock_.fixedAccumulator >= kFixedStep) {
        clock_.fixedAccumulator -= kFixedStep;
        // The ninth pass drops the backlog but keeps the fraction of a step. With 11.25 steps
        // saved up, eight run, the ninth subtraction leaves 2.25 and the modulo 0.25; the whole
        // steps dropped are never simulated.
        if (++steps > kMaxFixedStepsPerFrame) {
            clock_.fixedAccumulator %= kFixedStep;
            break;
        }
        // The physics step comes first, so each fixedUpdate sees its result.
        if (hooks_.physicsStep) hooks_.physicsStep(ticksToSeconds(kFixedStep));
        size_t n = components_.size();
        for (size_t i = 0; i < n; ++i) {
            // The raw pointer holds through the call: a component destroyed meanwhile stays listed
            // until compactComponents, and growth of the list moves only the shared pointers.
            Component* c = components_[i].get();
            if (c->activeAndEnabled_ && c->started_) c->fixedUpdate();
        }
    }
}

void World::runStarts() {
    // Components enabled by a start() start in this same pass, before any update.
    while (!startQueue_.empty()) {
        // Moved out because start() may enable further components, which join startQueue_ while
        // this batch is walked; the outer loop takes them next.
        auto batch = std::move(startQueue_);
        startQueue_.clear();
        for (auto& c : batch) {
            // Cleared before the checks, so a component switched off before its start is queued
            // again by setComponentActive when it is next enabled.
            c->startQueued_ = false;
            if (c->destroyed_ || c->started_ || !c->activeAndEnabled_) continue;
            // Set before the call: a start() that switches its component off and on must not queue
            // it a second time.
            c->started_ = true;
            c->start();
        }
    }
}

void World::runUpdates() {
    // Components added by an update lie beyond n and wait for the next frame, where runStarts
    // comes first.
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i].get();
        if (c->activeAndEnabled_ && c->started_) c->update();
    }
}

void World::runLateUpdates() {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i].get();
        // A component made during this frame's updates is within range here but not started yet,
        // so it is passed over.
        if (c->activeAndEnabled_ && c->started_) c->lateUpdate();
    }
}

// ---------------------------------------------------------------------------------------
// Routines
// ---------------------------------------------------------------------------------------

RoutineHandle World::startRoutine(Component& owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    // The state owns the coroutine from here on, and whoever destroys it must also empty the
    // handle.
    state->handle = routine.release();
    state->owner = &owner;
    // An empty routine is not listed anywhere and yields an empty handle.
    if (!state->handle) return {};
    // Must be set before the first resume below, in which the routine may already ask to wait for
    // a time.
    state->handle.promise().clock = &clock_;
    // Without this, a component that keeps starting routines would gather finished states; the
    // world's own list is cleared by runRoutines.
    std::erase_if(owner.routines_, [](const auto& r) { return !r->alive(); });
    owner.routines_.push_back(state);
    routines_.push_back(state);
    resumeRoutine(*state);  // the first step runs inside the call that starts the routine
    return RoutineHandle(state);
}

void World::resumeRoutine(RoutineState& s) {
    // Tells stopRoutine that the coroutine is executing and must not be destroyed under itself.
    s.running = true;
    // Cleared so that a suspension without a wait of its own does not inherit an old deadline or
    // condition.
    s.handle.promise().wait = {};
    s.handle.resume();
    s.running = false;
    if (s.handle.done() || s.stopped) {
        s.finished = true;
        s.handle.destroy();
        s.handle = {};
        return;
    }
    // waitEnded compares with this, which limits a routine to one resume a frame: suspended in
    // frame 10, it goes on in frame 11 at the earliest.
    s.suspendFrame = clock_.frameCount;
}

void World::stopRoutine(RoutineState& s) {
    if (!s.alive()) return;
    s.stopped = true;
    // A routine that stops itself is destroyed when it next suspends (resumeRoutine).
    if (!s.running && s.handle) {
        // Destroying a suspended coroutine runs the destructors of its locals, here inside the
        // call that stops it.
        s.handle.destroy();
        s.handle = {};
    }
}

bool World::waitEnded(const RoutineState& s) const {
    if (clock_.frameCount <= s.suspendFrame) return false;  // never in the frame it suspended
    const WaitState& w = s.handle.promise().wait;
    switch (w.kind) {
        case WaitState::Kind::None:
        case WaitState::Kind::Frame:
            return true;
        case WaitState::Kind::Scaled:
            return clock_.scaledNow >= w.until;
        case WaitState::Kind::Real:
            return clock_.realNow >= w.until;
        case WaitState::Kind::Until:
            // The condition is asked once a frame until it holds; a wait with no condition ends at
            // once instead of hanging forever.
            return !w.condition || w.condition();
    }
    return true;
}

void World::runRoutines() {
    // Routines started during this pass are left out: startRoutine has already run their first
    // step.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* s = routines_[i].get();
        if (!s->alive() || s->running || !s->handle) continue;
        if (waitEnded(*s)) resumeRoutine(*s);
    }
    std::erase_if(routines_, [](const auto& r) { return !r->alive(); });
}

size_t World::liveRoutineCount() const {
    // Counts instead of using the list's size, since stopped routines stay listed until the next
    // runRoutines.
    return size_t(std::count_if(routines_.begin(), routines_.end(),
                                [](const auto& r) { return r->alive(); }));
}

// ---------------------------------------------------------------------------------------
// Scheduled calls
// ---------------------------------------------------------------------------------------

void World::schedule(ScheduledCall call) {
    scheduled_.push_back(std::move(call));
}

void World::cancelScheduled(const Component* owner, std::string_view name, bool all) {
    for (auto& s : scheduled_) {
        // Marked and not erased, because a call may cancel others, or itself, while runScheduled
        // walks the list. With `all` the name is ignored.
        if (s.owner.lock().get() == owner && (all || s.name == name)) s.cancelled = true;
    }
}

// A repeating call counts until it is cancelled. A single one is marked before it runs, so asked
// from within that call the answer is already false.
bool World::isScheduled(const Component* owner, std::string_view name) const {
    return std::any_of(scheduled_.begin(), scheduled_.end(), [&](const ScheduledCall& s) {
        return !s.cancelled && s.name == name && s.owner.lock().get() == owner;
    });
}

void World::runScheduled() {
    // A call scheduled by another call waits for the next frame, even when it is already due.
    size_t n = scheduled_.size();
    for (size_t i = 0; i < n; ++i) {
        if (scheduled_[i].cancelled || scheduled_[i].due > clock_.scaledNow) continue;
        auto owner = scheduled_[i].owner.lock();
        // The lock keeps the owner alive during the call. An owner that is merely disabled still
        // gets its calls; a destroyed one loses them.
        if (!owner || owner->destroyed_) {
            scheduled_[i].cancelled = true;
            continue;
        }
        // Copy out: the call may schedule more and reallocate the list.
        auto call = scheduled_[i].call;
        // The entry is settled before the call, so a repeating call can cancel itself. The next
        // time counts from the due time and not from now: due at 100 with repeat 50, run at 120,
        // it is due again at 150. After a long stall it catches up by one call a frame.
        if (scheduled_[i].repeat > 0) {
            scheduled_[i].due += scheduled_[i].repeat;
        } else {
            scheduled_[i].cancelled = true;
        }
        call();
    }
    std::erase_if(scheduled_, [](const ScheduledCall& s) { return s.cancelled; });
}

// ---------------------------------------------------------------------------------------
// Lifecycle
// ---------------------------------------------------------------------------------------

void World::componentAttached(Component& c) {
    components_.push_back(c.shared_from_this());
    Object* o = c.owner_;
    // On a hidden object the component is only listed; refreshActive wakes it when the object is
    // first shown.
    if (!o || !o->activeInHierarchy_) return;
    if (!c.awoken_) {
        // Set before the call, so that an awake() that hides and shows its object is not run
        // again.
        c.awoken_ = true;
        c.awake();
    }
    setComponentActive(c, true);
}

void World::activeChanged(Object& object) {
    // A root counts as having an active parent.
    bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
    refreshActive(object, parentActive);
}

void World::refreshActive(Object& o, bool parentActive) {
    if (o.destroyed_) return;
    bool now = parentActive && o.activeSelf_;
    // Set before the copies and callbacks below: a component that an awake() adds is not in the
    // copy, and componentAttached wakes and enables it because the object already reads as active.
    o.activeInHierarchy_ = now;
    auto comps = o.components_;  // awake may add components
    // All awake() calls of an object come before its first onEnable(), so a component can count on
    // its siblings being awake.
    if (now) {
        for (auto& c : comps) {
            if (!c->awoken_ && !c->destroyed_) {
                c->awoken_ = true;
                c->awake();
            }
        }
    }
    // Reads the state afresh, not `now`, because an awake() may have hidden the object meanwhile.
    for (auto& c : comps)
        setComponentActive(*c, o.activeInHierarchy_);
    // A copy, since callbacks may add or remove children. Parents are done before their children.
    auto children = o.children_;
    for (auto& child : children)
        refreshActive(*child, o.activeInHierarchy_);
}

void World::setComponentActive(Component& c, bool active) {
    Object* o = c.owner_;
    // Works out the state from all conditions, so callers may pass true for a component that is
    // switched off.
    bool target = active && c.enabled_ && !c.destroyed_ && o && o->activeInHierarchy_;
    // Only a change gets past here, which keeps onEnable and onDisable alternating.
    if (target == c.activeAndEnabled_) return;
    c.activeAndEnabled_ = target;
    if (target) {
        c.onEnable();
        // Enabling again repeats onEnable but not start.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(c.shared_from_this());
        }
        return;
    }
    c.onDisable();
    // Hiding the object stops its routines; switching only the component off does not.
    if (!o || !o->activeInHierarchy_) c.stopAllRoutines();
}

// Takes effect in endOfFrame; until then the object keeps running and can be found. A repeated
// request, or null, does nothing.
void World::destroy(Object* object) {
    if (!object || object->destroyed_ || object->pendingDestroy_) return;
    object->pendingDestroy_ = true;
    pendingDestroy_.push_back(object->shared_from_this());
}

void World::destroy(Component* component) {
    if (!component || component->destroyed_) return;
    // A component may be listed twice: the second time endOfFrame finds it destroyed and without
    // an owner, and nothing happens.
    pendingComponentDestroy_.push_back(component->shared_from_this());
}

void World::destroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    // Keeps the component alive while its own callbacks may drop other references to it.
    auto keep = c.shared_from_this();
    if (c.activeAndEnabled_) {
        c.activeAndEnabled_ = false;
        c.onDisable();
    }
    c.stopAllRoutines();
    // The world's list is swept as well, because its states hold the owner as a raw pointer.
    for (auto& r : routines_) {
        if (r->owner == &c) stopRoutine(*r);
    }
    cancelScheduled(&c, {}, true);
    // Paired with awake(): a component whose object was never shown gets no onDestroy. owner_ is
    // cleared afterwards, so the callback can still use its object.
    if (c.awoken_) c.onDestroy();
    c.destroyed_ = true;
    c.owner_ = nullptr;
    // The list itself is left alone, as a pass may be walking it; endOfFrame compacts it.
    componentsDirty_ = true;
}

void World::destroyNow(Object& o) {
    if (o.destroyed_) return;
    auto keep = o.shared_from_this();
    // A copy, because each child erases itself from children_. Children go before the object's own
    // components.
    auto children = o.children_;
    for (auto& child : children)
        destroyNow(*child);
    // Cleared first, so onDisable and onDestroy see the object as inactive.
    o.activeInHierarchy_ = false;
    auto comps = o.components_;
    for (auto& c : comps)
        destroyComponentNow(*c);
    o.destroyed_ = true;
    o.attached_ = false;
    if (o.parent_) {
        if (!o.parent_->destroyed_) std::erase(o.parent_->children_, keep);
    } else if (o.rootScene_) {
        std::erase(o.rootScene_->roots_, keep);
        o.rootScene_ = nullptr;
    }
}

// Shifts the indices of components_, so it runs only once the frame's passes are over.
void World::compactComponents() {
    std::erase_if(components_, [](const auto& c) { return c->destroyed_; });
    componentsDirty_ = false;
}

// Includes components that are disabled or not yet awake. fn must not add components: growth of
// the list would invalidate this loop.
void World::forEachComponent(const std::function<void(Component&)>& fn) const {
    for (const auto& c : components_) {
        if (!c->destroyed_) fn(*c);
    }
}

// ---------------------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------------------

Object* World::createObject(std::string name, Object* parent) {
    auto obj = std::make_shared<Object>(*this, std::move(name));
    Object* raw = obj.get();
    placeDetached(std::move(obj), parent);
    // The scene or the parent owns the object; the pointer is only lent to the caller.
    return raw;
}

// Only links the child. Its components are listed and woken when the whole tree is placed.
void World::adoptDetached(Object& parent, std::shared_ptr<Object> child) {
    child->parent_ = &parent;
    parent.children_.push_back(std::move(child));
}

// Calls no component code. Parents are listed before children, and that is the order the passes
// then visit them in.
void World::registerTree(Object& o) {
    o.attached_ = true;
    for (auto& c : o.components_)
        components_.push_back(c);
    for (auto& child : o.children_)
        registerTree(*child);
}

void World::placeDetached(std::shared_ptr<Object> root, Object* parent) {
    Running running(*this);
    Object& o = *root;
    // A destroyed parent counts as none, and the tree becomes a root of the active scene.
    if (parent && !parent->destroyed_) {
        root->parent_ = parent;
        parent->children_.push_back(root);
        // Registering now would list the components twice, as the parent's own registerTree
        // reaches them later.
        if (!parent->attached_) return;  // attached with its parent later
    } else {
        root->rootScene_ = activeScene_.get();
        activeScene_->roots_.push_back(root);
    }
    registerTree(o);
    activeChanged(o);
}

std::shared_ptr<Object> World::cloneTree(const Object& original, CloneMap& map,
                                         std::vector<std::pair<const Object*, Object*>>& pairs) {
    auto copy = std::make_shared<Object>(*this, original.name());
    copy->tag_ = original.tag();
    copy->activeSelf_ = original.activeSelf();
    copy->transform_.setLocalPosition(original.transform().localPosition());
    copy->transform_.setLocalRotation(original.transform().localRotation());
    copy->transform_.setLocalScale(original.transform().localScale());
    // The map lets copied references be redirected to the copies; pairs holds the same objects
    // parent first, the order in which instantiate makes their components.
    map.objects[&original] = copy.get();
    pairs.emplace_back(&original, copy.get());
    for (const auto& child : original.children()) {
        if (!child->destroyed()) adoptDetached(*copy, cloneTree(*child, map, pairs));
    }
    return copy;
}

Object* World::instantiate(const Object& original, Object* parent) {
    CloneMap map;
    std::vector<std::pair<const Object*, Object*>> pairs;
    auto root = cloneTree(original, map, pairs);
    // Only the root is renamed: "Bus" becomes "Bus(Clone)" while its children keep their names, so
    // paths below it still match.
    root->name_ = original.name() + "(Clone)";
    // Components first, fields second: a copied reference may point at any copied object.
    std::vector<std::pair<const Component*, Component*>> copies;
    for (auto [from, to] : pairs) {
        for (const auto& c : from->components()) {
            if (c->destroyed()) continue;
            const ClassInfo* info = c->classInfo();
            if (!info) {
                logWarning("instantiate: a component of '" + from->path() +
                           "' is not registered and was not copied");
                continue;
            }
            auto copy = info->create();
            copy->classInfo_ = info;
            copy->enabled_ = c->enabled();
            // Linked by hand and not through componentAttached, since awake() must wait until the
            // fields are filled in.
            copy->owner_ = to;
            to->components_.push_back(copy);
            copies.emplace_back(c.get(), copy.get());
        }
    }
    for (auto [from, to] : copies) {
        for (const auto& f : from->classInfo()->fields)
            f.copy(*from, *to, map);
        // Comes after the reflected fields, so a class's own copying finds them already set.
        to->copyFrom(*from);
    }
    Object* raw = root.get();
    placeDetached(std::move(root), parent);
    return raw;
}

Object* World::instantiatePrefab(const std::string& name, Object* parent) {
    auto root = SceneBuilder::buildPrefab(*this, name, nullptr);
    // A prefab that cannot be built is logged and gives null, so callers have to check.
    if (!root) {
        logError(root.error());
        return nullptr;
    }
    Object* raw = root->get();
    placeDetached(std::move(root).value(), parent);
    return raw;
}

Object* World::attachDetached(std::shared_ptr<Object> root, Object* parent) {
    // Refuses null, a tree already placed and one linked under a parent, as it would otherwise end
    // up in two places.
    if (!root || root->attached_ || root->parent_) return nullptr;
    Object* raw = root.get();
    placeDetached(std::move(root), parent);
    return raw;
}

void World::keepAlive(Object* object) {
    if (!object || object->destroyed_) return;
    Object* root = object;
    // Scenes own whole trees, so keeping a child keeps everything from its root down.
    while (root->parent_)
        root = root->parent_;
    if (root->rootScene_ == keptAlive_.get() || !root->rootScene_) return;
    // Holds the root between the two lists: erasing it could otherwise free it.
    auto keep = root->shared_from_this();
    std::erase(root->rootScene_->roots_, keep);
    root->rootScene_ = keptAlive_.get();
    keptAlive_->roots_.push_back(keep);
}

Object* World::findPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    size_t slash = path.find('/');
    // "/Bus/Door/Handle" gives the root name "Bus" and the rest "Door/Handle"; without a slash the
    // rest is empty.
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Scene* s : {activeScene_.get(), keptAlive_.get()}) {
        for (const auto& r : s->roots_) {
            // Roots may share a name: when the rest is not found under one, the next is tried, the
            // active scene's before the kept-alive ones. Hidden roots are searched too.
            if (r->destroyed_ || r->name_ != rootName) continue;
            if (Object* o = r->find(rest)) return o;
        }
    }
    return nullptr;
}

namespace {
Object* findShown(const Object& o, std::string_view name) {
    // A hidden object ends the search of its whole branch, since nothing below it can be shown.
    if (!o.activeInHierarchy()) return nullptr;
    if (o.name() == name) return const_cast<Object*>(&o);
    for (const auto& c : o.children()) {
        if (Object* f = findShown(*c, name)) return f;
    }
    return nullptr;
}
void collectTagged(const Object& o, std::string_view tag, std::vector<Object*>& out) {
    if (!o.activeInHierarchy()) return;
    if (o.tag() == tag) out.push_back(const_cast<Object*>(&o));
    for (const auto& c : o.children())
        collectTagged(*c, tag, out);
}
}  // namespace

Object* World::findObject(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        Object* o = findPath(name);
        // findPath also finds hidden objects, hence the check; a hidden match gives null and no
        // other is looked for.
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    for (Scene* s : {activeScene_.get(), keptAlive_.get()}) {
        for (const auto& r : s->roots_) {
            if (Object* f = findShown(*r, name)) return f;
        }
    }
    return nullptr;
}

std::vector<Object*> World::findObjectsWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (Scene* s : {activeScene_.get(), keptAlive_.get()}) {
        for (const auto& r : s->roots_)
            collectTagged(*r, tag, out);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Scenes
// ---------------------------------------------------------------------------------------

void World::loadScene(int buildIndex) {
    std::string name = sceneNameForIndex(buildIndex);
    if (name.empty()) {
        lastSceneError_ = "no scene with build index " + std::to_string(buildIndex);
        logError(lastSceneError_);
        return;
    }
    // There is one slot, read in endOfFrame: of several requests in a frame the last one wins.
    pendingSceneLoad_ = name;
}

void World::loadScene(const std::string& name) {
    pendingSceneLoad_ = name;
}

std::shared_ptr<AsyncSceneLoad> World::loadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncSceneLoad>();
    op->buildIndex_ = buildIndex;
    op->sceneName_ = sceneNameForIndex(buildIndex);
    if (op->sceneName_.empty()) {
        op->error_ = "no scene with build index " + std::to_string(buildIndex);
        // The caller gets a finished load carrying the error, not null, and it never enters the
        // queue.
        op->done_ = true;
        lastSceneError_ = op->error_;
        logError(op->error_);
        return op;
    }
    asyncLoads_.push_back(op);
    return op;
}

std::shared_ptr<AsyncSceneLoad> World::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncSceneLoad>();
    op->sceneName_ = name;
    // A name outside the build list gets index -1 and is loaded all the same.
    op->buildIndex_ = indexForSceneName(name);
    asyncLoads_.push_back(op);
    return op;
}

Status World::loadSceneNow(const std::string& name) {
    Running running(*this);
    if (inFrame_) {
        // Objects must not vanish under the frame's passes.
        pendingSceneLoad_ = name;
        // Success here means only that the request was noted; a later failure shows in
        // lastSceneError_.
        return {};
    }
    // Parsed and built apart from the running scene, which stays untouched unless both succeed.
    SceneData data;
    data.name = name;
    data.buildIndex = indexForSceneName(name);
    Status loaded =
        SceneBuilder::isPlainAssetName(name)
            ? SceneBuilder::parse(sceneFile(name), data)
            : Error{"scene \"" + name + "\": a scene name names a file of assets/scenes"};
    if (loaded) loaded = SceneBuilder::build(*this, data);
    if (!loaded) {
        lastSceneError_ = loaded.error();
        logError("scene not loaded: " + loaded.error());
        return loaded;
    }
    replaceActiveScene(std::move(data.scene));
    return {};
}

void World::advanceAsyncLoads() {
    // One load at a time, in the order they were started, as an engine streams them.
    std::erase_if(asyncLoads_, [](const auto& op) { return op->done_; });
    if (asyncLoads_.empty()) return;
    auto op = asyncLoads_.front();
    auto fail = [&](const std::string& err) {
        op->error_ = err;
        op->done_ = true;
        lastSceneError_ = err;
        logError("scene not loaded: " + err);
    };
    // A stage a frame: a load started in frame 10 with none ahead of it is parsed at the end of
    // that frame, then built and, if allowed, shown at the end of frame 11.
    switch (op->stage_) {
        case 0: {  // read and parse the file
            op->data_ = std::make_shared<SceneData>();
            op->data_->name = op->sceneName_;
            op->data_->buildIndex = op->buildIndex_;
            if (!SceneBuilder::isPlainAssetName(op->sceneName_)) {
                return fail("scene \"" + op->sceneName_ +
                            "\": a scene name names a file of assets/scenes");
            }
            if (auto parsed = SceneBuilder::parse(sceneFile(op->sceneName_), *op->data_); !parsed)
                return fail(parsed.error());
            op->progress_ = 0.45f;
            op->stage_ = 1;
            return;
        }
        case 1: {  // build the objects, detached and not yet running
            if (auto built = SceneBuilder::build(*this, *op->data_); !built)
                return fail(built.error());
            op->progress_ = 0.9f;
            op->stage_ = 2;
            [[fallthrough]];
        }
        case 2:
            // Until activation is allowed the load stays at this stage, and those queued behind it
            // wait too.
            if (!op->allowActivation_) return;
            replaceActiveScene(std::move(op->data_->scene));
            op->data_.reset();
            op->progress_ = 1.0f;
            op->done_ = true;
            return;
        default:
            return;
    }
}

namespace {

// The scene just destroyed freed the heap of everything it held (a level's meshes and
// colliders), but the allocator keeps freed pages for itself: a run that has visited the
// largest level would stay at its size. Hand them back at each scene change, a few
// milliseconds where a loading screen stands anyway.
void releaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

void World::replaceActiveScene(std::unique_ptr<Scene> scene) {
    if (hooks_.beforeSceneChange) hooks_.beforeSceneChange();
    auto oldRoots = activeScene_->roots_;
    for (auto& r : oldRoots)
        destroyNow(*r);
    // The list shares ownership of the destroyed components, so it lets go of them before freed
    // memory is handed back.
    compactComponents();
    releaseFreedMemory();
    activeScene_ = std::move(scene);
    auto roots = activeScene_->roots_;  // awake may move a root to the kept-alive objects
    // Every root is registered before the first one wakes, so an awake() can find objects anywhere
    // in the new scene.
    for (auto& r : roots) {
        r->rootScene_ = activeScene_.get();
        registerTree(*r);
    }
    for (auto& r : roots) {
        if (!r->destroyed_) activeChanged(*r);
    }
    ++sceneLoadsCompleted_;
    if (hooks_.afterSceneChange) hooks_.afterSceneChange();
}

void World::endOfFrame() {
    // Moved out because onDestroy may ask for more destruction, which then waits for the next
    // frame's end.
    auto objects = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& o : objects)
        destroyNow(*o);
    auto comps = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (auto& c : comps) {
        // Read first, as destroyComponentNow clears owner_.
        Object* owner = c->owner_;
        destroyComponentNow(*c);
        if (owner) std::erase(owner->components_, c);
    }
    advanceAsyncLoads();
    if (pendingSceneLoad_) {
        std::string name = *pendingSceneLoad_;
        // Emptied before the load, so that a request made by an awake() of the new scene is kept
        // for the next frame.
        pendingSceneLoad_.reset();
        // A failure is logged and kept in lastSceneError; the scene that runs stays.
        (void)loadSceneNow(name);
    }
    if (componentsDirty_) compactComponents();
    if (hooks_.endOfFrame) hooks_.endOfFrame(ticksToSeconds(clock_.realNow));
}

}  // namespace bw
