#include "level/cockpit/DeviceLayout.h"

#include "platform/core/Object.h"
#include "platform/core/Widgets.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/vehicle/VehicleControls.h"

namespace bw {

namespace {

void fade(CanvasGroup* g, bool shown) {
    if (!g) return;
    g->alpha = shown ? 1.0f : 0.0f;
    g->interactable = shown;
    g->blocksRaycasts = shown;
}

}  // namespace

bool DeviceLayout::keysLayout() {
    return !VehicleControls::touchControlsWanted();
}

void DeviceLayout::start() {
    // A group of the layout's own on each faded object, so that one the scene put there
    // keeps its settings (the first group of an object is the one the interface reads, so
    // an object that already has one is faded through that).
    auto groups = [](const std::vector<ObjectRef>& refs) {
        std::vector<Ref<CanvasGroup>> out;
        for (const ObjectRef& ref : refs) {
            Object* o = ref.get();
            if (!o) continue;
            CanvasGroup* g = o->getComponent<CanvasGroup>();
            out.emplace_back(g ? g : o->addComponent<CanvasGroup>());
        }
        return out;
    };
    touchGroups_ = groups(touchOnly);
    keyGroups_ = groups(keysOnly);
    original_.clear();
    for (const ObjectRef& ref : compact) {
        Object* o = ref.get();
        if (!o) continue;
        auto* rt = o->getComponent<RectTransform>();
        original_.push_back(
            {ref, o->transform().localScale(), rt ? rt->anchoredPosition : Vec2(0, 0)});
    }
    applied_ = false;
    apply(keysLayout());
}

void DeviceLayout::update() {
    apply(keysLayout());
}

void DeviceLayout::apply(bool keys) {
    if (applied_ && keys == keys_) return;
    applied_ = true;
    keys_ = keys;
    for (const Ref<CanvasGroup>& g : touchGroups_)
        fade(g.get(), !keys);
    for (const Ref<CanvasGroup>& g : keyGroups_)
        fade(g.get(), keys);
    for (const Scaled& s : original_) {
        Object* o = s.object.get();
        if (!o) continue;
        o->transform().setLocalScale(keys ? s.scale * compactScale : s.scale);
        if (auto* rt = o->getComponent<RectTransform>())
            rt->anchoredPosition = keys ? s.position * compactScale + compactShift : s.position;
    }
}

void DeviceLayout::reflect(ClassBuilder<DeviceLayout>& c) {
    c.field("touchOnly", &DeviceLayout::touchOnly)
        .field("keysOnly", &DeviceLayout::keysOnly)
        .field("compact", &DeviceLayout::compact)
        .field("compactScale", &DeviceLayout::compactScale)
        .field("compactShift", &DeviceLayout::compactShift);
}

}  // namespace bw
