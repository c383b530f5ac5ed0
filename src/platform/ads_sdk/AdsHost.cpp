/*
 * Gives the network a host object in the current world, found or made on demand, which runs
 * delayed work and carries one canvas per layer. Work enters through the free after(), which wraps
 * it in a generation check and hands it to the host's timer list; update() then runs what has come
 * due. One shared record remembers the host and its world. A reset forgets that host, so the next
 * request makes a fresh one.
 */
#include "platform/ads_sdk/AdsHost.h"

#include "platform/ads_sdk/AdsSdkInternal.h"
#include "platform/ads_sdk/AdsUi.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"

namespace bw::ads_internal {

namespace {

struct HostState {
    ObjectRef object;
    World* world = nullptr;
};

HostState& hostState() {
    static HostState s;
    return s;
}

struct LayerInfo {
    const char* name;
    int sortingOrder;
};

LayerInfo layerInfo(Layer which) {
    switch (which) {
        case Layer::Banners:
            return {"Banners", 30000};
        case Layer::FullScreen:
            return {"FullScreen", 32000};
        case Layer::Consent:
            return {"ConsentForm", 32500};
    }
    return {"Banners", 30000};
}

}  // namespace

void AdsHost::update() {
    Ticks now = gameObject()->world().clock().realNow;
    std::vector<std::function<void()>> due;
    // Due callbacks are moved out of the list before any runs, because a callback may call after()
    // or cancel() and change timers_ during the walk. A timer added by a callback therefore waits
    // for a later update, and cancel() no longer reaches one already collected.
    std::erase_if(timers_, [&](Timer& t) {
        if (t.due > now) return false;
        due.push_back(std::move(t.fn));
        return true;
    });
    for (auto& fn : due) {
        // A callback may destroy this host or reconfigure the network; the rest of the batch is
        // then dropped. The qualified name is needed because the member generation hides the
        // function.
        if (destroyed() || generation != ads_internal::generation()) return;
        fn();
    }
}

int AdsHost::after(Ticks delay, std::function<void()> fn) {
    int id = nextId_++;
    Ticks now = gameObject() ? gameObject()->world().clock().realNow : 0;
    timers_.push_back({id, now + delay, std::move(fn)});
    return id;
}

void AdsHost::cancel(int id) {
    std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

Object* AdsHost::layer(Layer which) {
    LayerInfo s = layerInfo(which);
    Object* root = gameObject();
    for (const auto& child : root->children()) {
        // A canvas already marked for destruction still sits among the children until it goes, so
        // it is passed over and a new one of the same name is made.
        if (child->name() == s.name && !child->pendingDestroy()) return child.get();
    }
    World& w = root->world();
    Object* canvas = w.createObject(s.name, root);
    auto* c = canvas->addComponent<Canvas>();
    AdsScreenSize screen = adsScreenSize();
    c->referenceResolution = Vec2(float(screen.width), float(screen.height));
    c->sortingOrder = s.sortingOrder;
    return canvas;
}

AdsHost* host() {
    World* w = World::current();
    if (!w) return nullptr;
    HostState& s = hostState();
    Object* o = s.object.get();
    // The remembered host is reused only if it belongs to the current world, is not being
    // destroyed and carries the current generation. Failing any of these, a new one is made and
    // recorded.
    if (o && s.world == w && !o->pendingDestroy()) {
        auto* h = o->getComponent<AdsHost>();
        if (h && h->generation == generation()) return h;
    }
    Object* made = w->createObject("AdsSdk");
    w->keepAlive(made);
    auto* h = made->addComponent<AdsHost>();
    h->generation = generation();
    s.object = ObjectRef(made);
    s.world = w;
    return h;
}

int after(double realSeconds, std::function<void()> fn) {
    // The generation is captured now and compared when the work runs, which also covers work
    // waiting in the main-thread queue, where no host could drop it.
    int gen = generation();
    auto guarded = [gen, fn = std::move(fn)] {
        if (gen == generation()) fn();
    };
    if (AdsHost* h = host())
        return h->after(secondsToTicks(realSeconds < 0 ? 0 : realSeconds), std::move(guarded));
    mainThreadQueue().post(std::move(guarded));
    return 0;
}

void cancelTimer(int id) {
    HostState& s = hostState();
    if (id == 0) return;
    // Looks at the remembered object instead of calling host(), so that cancelling never creates a
    // host. Id 0 stands for queued work, which cannot be cancelled; real ids start at 1.
    if (Object* o = s.object.get()) {
        if (auto* h = o->getComponent<AdsHost>()) h->cancel(id);
    }
}

void resetHost() {
    HostState& s = hostState();
    if (Object* o = s.object.get()) {
        // Gone at the end of the frame; renamed now so that paths find the next host.
        o->setName("AdsSdk (reset)");
        o->world().destroy(o);
    }
    s.object.reset();
    s.world = nullptr;
}

}  // namespace bw::ads_internal
