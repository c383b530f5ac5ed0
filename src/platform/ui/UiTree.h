#pragma once
// The interface of a frame as a flat list: every shown element of every canvas, in drawing
// order (canvases by sortingOrder, then hierarchy order), with its rect, its map to the
// screen, and what canvas groups above it say. Drawing and pointer hit tests both walk it.
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/UiLayout.h"

namespace bw {

class World;

struct UiNode {
    Object* object = nullptr;
    UiRect rect;               // layout rect, before toScreen
    Affine2 toScreen;          // scale and rotation of this element and its parents
    float scale = 1;           // canvas units to pixels
    float alpha = 1;           // product of the canvas groups above
    bool raycasts = true;      // no canvas group above blocks raycasts off
    bool interactable = true;  // no canvas group above makes it inert
    int parent = -1;           // index of the parent node, -1 for a canvas
    int canvas = 0;            // index of the canvas node
};

struct UiFrame {
    Vec2 screen{0, 0};
    std::vector<UiNode> nodes;

    // The topmost element at a screen point that takes raycasts; -1 when none.
    int hitTest(Vec2 point) const;
    // The node of an object, -1 when it is not shown in this frame.
    int find(const Object* object) const;
    bool contains(int node, Vec2 point) const;  // point inside the node's transformed rect
};

// Builds this frame's list. Also places slider fills and handles at their values.
UiFrame buildUiFrame(const World& world, Vec2 screen);

// Whether this object takes pointer raycasts (an Image with raycastTarget, or a widget).
bool takesRaycasts(const Object& object);

}  // namespace bw
