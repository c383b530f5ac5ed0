/*
 * Lays out the world's canvases into one flat list of nodes, and answers hit tests and lookups on
 * it. Canvases are gathered from the scenes, sorted by sortingOrder and walked depth first, so
 * parents come before their children and later nodes lie on top. Each node starts as a copy of its
 * parent's, which is how scale, opacity, group flags and transform pass down. Building also writes
 * the anchors of slider parts.
 */
#include "platform/ui/UiTree.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"

namespace bw {

namespace {

// Places the slider's fill and handle at its value, as their anchors.
void placeSliderParts(const Slider& s) {
    float v = std::clamp(s.normalizedValue(), 0.0f, 1.0f);
    bool reverse =
        s.direction == SliderDirection::RightToLeft || s.direction == SliderDirection::TopToBottom;
    int axis =
        s.direction == SliderDirection::BottomToTop || s.direction == SliderDirection::TopToBottom;
    // A value of 0.25 running right to left gives 0.75: the fill spans 0.75 to 1 and the handle
    // sits at 0.75.
    float at = reverse ? 1 - v : v;
    if (Object* fill = s.fillRect.get()) {
        if (auto* rt = fill->getComponent<RectTransform>()) {
            rt->anchorMin[axis] = reverse ? at : 0;
            rt->anchorMax[axis] = reverse ? 1 : at;
            rt->anchorMin[1 - axis] = 0;
            rt->anchorMax[1 - axis] = 1;
        }
    }
    if (Object* handle = s.handleRect.get()) {
        if (auto* rt = handle->getComponent<RectTransform>()) {
            // Equal anchors pin the handle to one point along the slider, while 0 to 1 stretches
            // it across.
            rt->anchorMin[axis] = rt->anchorMax[axis] = at;
            rt->anchorMin[1 - axis] = 0;
            rt->anchorMax[1 - axis] = 1;
        }
    }
}

float zRotation(const Object& o) {
    const Quat& q = o.transform().localRotation();
    // Skips the angle conversion and returns an exact 0, which element() tests for.
    if (q == identityQuat()) return 0;
    return glm::radians(eulerDegrees(q).z);
}

class Builder {
  public:
    explicit Builder(UiFrame& out) : out_(out) {}

    void canvas(Object& o, const Canvas& c) {
        UiNode n;
        n.object = &o;
        n.scale = canvasScaleFactor(c, out_.screen);
        n.rect = {{0, 0}, out_.screen};
        // A canvas node refers to itself by index, and its descendants inherit that index through
        // the copy.
        n.canvas = int(out_.nodes.size());
        applyGroup(o, n);
        out_.nodes.push_back(n);
        children(o, n.canvas);
    }

  private:
    // Expects n to hold the inherited state. An inherited 0.5 with a group alpha of 0.5 gives
    // 0.25, or 0.5 when parent groups are ignored. A flag turned off above stays off unless the
    // group ignores its parents.
    void applyGroup(const Object& o, UiNode& n) {
        auto* g = o.getComponent<CanvasGroup>();
        if (!g || !g->isActiveAndEnabled()) return;
        if (g->ignoreParentGroups) {
            n.alpha = 1;
            n.raycasts = n.interactable = true;
        }
        n.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        n.raycasts = n.raycasts && g->blocksRaycasts;
        n.interactable = n.interactable && g->interactable;
    }

    void children(const Object& o, int parentIndex) {
        for (const auto& child : o.children()) {
            if (child->activeInHierarchy()) element(*child, parentIndex);
        }
    }

    void element(Object& o, int parentIndex) {
        const UiNode parent = out_.nodes[size_t(parentIndex)];
        // Without a RectTransform the element also keeps the parent's rect.
        UiNode n = parent;
        n.object = &o;
        n.parent = parentIndex;
        auto* rt = o.getComponent<RectTransform>();
        if (rt) n.rect = computeRect(*rt, parent.rect, parent.scale);
        Vec2 ls(o.transform().localScale());
        float rot = zRotation(o);
        if (ls != Vec2(1, 1) || rot != 0) {
            // The rect itself stays unrotated; scale and rotation about the pivot go into
            // toScreen. A rect from 100 with size 200 and pivot 0.5 turns about 200.
            Vec2 pivot = rt ? n.rect.min + rt->pivot * n.rect.size : n.rect.center();
            n.toScreen = parent.toScreen.compose(Affine2::about(pivot, ls, rot));
        }
        applyGroup(o, n);
        // Must come before children(), so that parts below the slider are laid out with their new
        // anchors in this same pass.
        if (auto* s = o.getComponent<Slider>()) placeSliderParts(*s);
        int index = int(out_.nodes.size());
        out_.nodes.push_back(n);
        children(o, index);
    }

    UiFrame& out_;
};

void collectCanvases(Object& o, std::vector<std::pair<Object*, Canvas*>>& out) {
    if (!o.activeInHierarchy()) return;
    // A disabled canvas does not stop the search, so an enabled one below it is collected in its
    // own right.
    if (auto* c = o.getComponent<Canvas>(); c && c->isActiveAndEnabled()) {
        out.emplace_back(&o, c);
        return;  // a canvas inside a canvas is laid out as part of the outer one
    }
    for (const auto& child : o.children())
        collectCanvases(*child, out);
}

}  // namespace

bool takesRaycasts(const Object& o) {
    for (const auto& c : o.components()) {
        if (c->destroyed() || !c->enabled()) continue;
        if (auto* img = dynamic_cast<const Image*>(c.get())) {
            // An image that ignores raycasts does not settle the answer; a button on the same
            // object still returns true.
            if (img->raycastTarget) return true;
        } else if (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const Slider*>(c.get()) ||
                   dynamic_cast<const InputField*>(c.get()) ||
                   dynamic_cast<const PointerEventReceiver*>(c.get())) {
            return true;
        }
    }
    return false;
}

bool UiFrame::contains(int node, Vec2 point) const {
    // Accepts any index, including the -1 that find() and hitTest() return.
    if (node < 0 || node >= int(nodes.size())) return false;
    const UiNode& n = nodes[size_t(node)];
    Vec2 local = n.toScreen.isIdentity() ? point : n.toScreen.inverse().apply(point);
    return n.rect.contains(local);
}

int UiFrame::hitTest(Vec2 point) const {
    // Goes backwards, so the topmost node wins. Canvas nodes have no parent and are skipped, so
    // bare screen gives -1.
    for (int i = int(nodes.size()) - 1; i >= 0; --i) {
        const UiNode& n = nodes[size_t(i)];
        if (n.parent < 0 || !n.raycasts) continue;
        if (contains(i, point) && takesRaycasts(*n.object)) return i;
    }
    return -1;
}

int UiFrame::find(const Object* object) const {
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].object == object) return int(i);
    }
    return -1;
}

UiFrame buildUiFrame(const World& world, Vec2 screen) {
    UiFrame frame;
    frame.screen = screen;
    std::vector<std::pair<Object*, Canvas*>> canvases;
    // The nodes keep non-const object pointers, and the build writes to slider parts.
    World& w = const_cast<World&>(world);
    for (Scene* s : {w.activeScene(), &w.keptAlive()}) {
        if (!s) continue;
        for (const auto& root : s->roots())
            collectCanvases(*root, canvases);
    }
    // A stable sort keeps ties in the order gathered: orders 1, 0, 1 become 0, then the first 1,
    // then the second. On a tie, kept-alive canvases therefore lie above those of the active
    // scene.
    std::stable_sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) {
        return a.second->sortingOrder < b.second->sortingOrder;
    });
    Builder builder(frame);
    for (auto& [object, canvas] : canvases)
        builder.canvas(*object, *canvas);
    return frame;
}

}  // namespace bw
