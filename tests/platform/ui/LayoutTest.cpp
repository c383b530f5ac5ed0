/*
 * Checks the steps that turn a scene into screen rectangles: the canvas scale for a screen size,
 * the placement of one RectTransform in its parent, and the flat frame that buildUiFrame makes
 * from the whole tree. The first two are tables of cases over plain functions. The tree tests load
 * one scene with two canvases and look at draw order, inherited alpha, scaling and hit tests,
 * where indices into the frame's nodes follow the draw order.
 */
#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiTree.h"

namespace bw {
namespace {

struct ScaleCase {
    Vec2 screen;
    float match;
    float scale;
};

class CanvasScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, BlendsWidthAndHeightRatios) {
    Canvas c;
    c.referenceResolution = {1280, 720};
    c.matchWidthOrHeight = GetParam().match;
    EXPECT_NEAR(canvasScaleFactor(c, GetParam().screen), GetParam().scale, 1e-4);
}

// The blend is geometric, not linear: 640 x 720 has ratios 0.5 and 1, and a match of 0.5 gives the
// square root of 0.5, about 0.7071, where a plain average would give 0.75. When both ratios are 2
// the match makes no difference. A screen with no width falls back to 1 instead of scaling to 0.
INSTANTIATE_TEST_SUITE_P(
    All, CanvasScale,
    ::testing::Values(ScaleCase{{1280, 720}, 0.5f, 1.0f}, ScaleCase{{2560, 1440}, 0.3f, 2.0f},
                      ScaleCase{{640, 720}, 0.0f, 0.5f}, ScaleCase{{640, 720}, 1.0f, 1.0f},
                      ScaleCase{{640, 720}, 0.5f, 0.70710677f}, ScaleCase{{0, 720}, 0.5f, 1.0f}));

struct RectCase {
    const char* what;
    // In the order the cases below list them; the anchors and pivot are fractions, while pos and
    // size are in canvas units before scaling.
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    float scale;
    UiRect expected;
};

class RectPlacement : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectPlacement, FollowsAnchorsPivotAndSize) {
    const RectCase& c = GetParam();
    RectTransform rt;
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.pos;
    rt.sizeDelta = c.size;
    // The parent spans 100..500 by 50..250, so its centre is (300, 150).
    UiRect parent{{100, 50}, {400, 200}};
    UiRect r = computeRect(rt, parent, c.scale);
    // Exact comparison works because the cases use values that floats hold without rounding.
    EXPECT_EQ(r.min, c.expected.min) << c.what;
    EXPECT_EQ(r.size, c.expected.size) << c.what;
}

// The scale applies to both offset and size. In "offset and scaled" the pivot point is (300 + 10 *
// 2, 150 - 5 * 2) = (320, 140) and the size 200 x 80, so the minimum is (220, 100). With stretched
// anchors sizeDelta is added to the anchored span: 400 - 20 = 380 wide. "top-left corner" hangs
// from its pivot at (108, 242), which puts its bottom at 222.
INSTANTIATE_TEST_SUITE_P(
    All, RectPlacement,
    ::testing::Values(
        RectCase{"centred",
                 {.5f, .5f},
                 {.5f, .5f},
                 {.5f, .5f},
                 {0, 0},
                 {100, 40},
                 1,
                 {{250, 130}, {100, 40}}},
        RectCase{"offset and scaled",
                 {.5f, .5f},
                 {.5f, .5f},
                 {.5f, .5f},
                 {10, -5},
                 {100, 40},
                 2,
                 {{220, 100}, {200, 80}}},
        RectCase{"stretched with margins",
                 {0, 0},
                 {1, 1},
                 {.5f, .5f},
                 {0, 0},
                 {-20, -10},
                 1,
                 {{110, 55}, {380, 190}}},
        RectCase{"top-left corner",
                 {0, 1},
                 {0, 1},
                 {0, 1},
                 {8, -8},
                 {50, 20},
                 1,
                 {{108, 222}, {50, 20}}},
        RectCase{
            "bottom bar", {0, 0}, {1, 0}, {.5f, 0}, {0, 4}, {0, 30}, 1, {{100, 54}, {400, 30}}},
        RectCase{"right pivot",
                 {1, .5f},
                 {1, .5f},
                 {1, .5f},
                 {-10, 0},
                 {60, 60},
                 1,
                 {{430, 120}, {60, 60}}}));

// Top comes first in the scene but has the higher sortingOrder, so it must be drawn after Main.
// Its Cover fills the screen, yet at first lets raycasts through.
const char* kTreeScene = R"({"objects": [
  {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
    {"name": "Cover", "components": [{"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [1,1],
      "sizeDelta": [0,0]}, {"type": "Image"}, {"type": "CanvasGroup", "blocksRaycasts": false, "alpha": 0.5}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}
  ]},
  {"name": "Main", "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]}, {"type": "Image"}]},
    {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "Big", "scale": [2, 2, 1], "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
      {"type": "Image", "raycastTarget": false}], "children": [
        {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1,1], "anchorMax": [1,1],
          "pivot": [1,1], "sizeDelta": [10, 10]}, {"type": "Image"}]}]}
  ]}
]})";

TEST(UiTreeTest, OrdersCanvasesAndSkipsHiddenElements) {
    test::UiWorld ui;
    World& w = ui.load(kTreeScene);
    UiFrame f = buildUiFrame(w, {1280, 720});
    std::vector<std::string> names;
    for (const auto& n : f.nodes)
        names.push_back(n.object->name());
    // Parents come before their children, and the inactive Hidden is left out altogether.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Main", "Back", "Big", "Corner", "Top", "Cover", "Label"}));
    // Label sets no alpha itself; the 0.5 comes down from the CanvasGroup on Cover.
    EXPECT_FLOAT_EQ(f.nodes[size_t(f.find(w.findPath("Top/Cover/Label")))].alpha, 0.5f);
}

TEST(UiTreeTest, ScaleOfAParentMapsItsChildren) {
    test::UiWorld ui;
    World& w = ui.load(kTreeScene);
    UiFrame f = buildUiFrame(w, {1280, 720});
    const UiNode& corner = f.nodes[size_t(f.find(w.findPath("Main/Big/Corner")))];
    // Big spans 590..690 before its scale of 2 about its centre (640, 360).
    EXPECT_EQ(corner.rect.max(), Vec2(690, 410));
    // Distances from (640, 360) double: 50 becomes 100 both ways, giving (740, 460).
    EXPECT_EQ(corner.toScreen.apply(corner.rect.max()), Vec2(740, 460));
    EXPECT_TRUE(f.contains(f.find(w.findPath("Main/Big/Corner")), {735, 455}));
    // This point is inside the unscaled rect, but on screen Corner covers 720..740 by 440..460.
    EXPECT_FALSE(f.contains(f.find(w.findPath("Main/Big/Corner")), {689, 409}));
}

TEST(UiTreeTest, HitTestFindsTheTopmostRaycastTarget) {
    test::UiWorld ui;
    World& w = ui.load(kTreeScene);
    UiFrame f = buildUiFrame(w, {1280, 720});
    auto hit = [&](Vec2 p) {
        int i = f.hitTest(p);
        // hitTest gives a negative index when nothing takes the point.
        return i < 0 ? std::string("-") : f.nodes[size_t(i)].object->name();
    };
    EXPECT_EQ(hit({735, 455}), "Corner");
    EXPECT_EQ(hit({640, 360}), "Back") << "Big takes no raycasts, Cover lets them through";
    // Cover is the only element here, as Back spans just 440..840 by 160..560.
    EXPECT_EQ(hit({10, 10}), "-");
    w.findPath("Top/Cover")->getComponent<CanvasGroup>()->blocksRaycasts = true;
    // The frame is built again after the change, and 5 is the place of Cover in the draw order:
    // Main, Back, Big, Corner, Top, Cover.
    EXPECT_EQ(buildUiFrame(w, {1280, 720}).hitTest({10, 10}), 5) << "now the cover takes it";
}

}  // namespace
}  // namespace bw
