#pragma once
// Draws every canvas of a world over the 3-D view: images (colour or sprite, rounded corners,
// outlines, drop shadows, horizontal, vertical and radial fills), rich-text labels, button
// looks (tints, sprite swaps, a press scale), sliders, input fields with caret and selection.
// Uses Dear ImGui's draw lists and glyph atlas; reads the same UiFrame the pointer handling
// uses, so what is drawn is what is clicked. Needs a current GL 3.3 context.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Result.h"

namespace bw {

class World;

class UiRenderer {
  public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Waits for the glyph atlas (GlyphAtlas::startBuilding) and uploads it.
    [[nodiscard]] Status init(const std::filesystem::path& assetsDir);
    // Draws the world's interface into the bound framebuffer; now is real time in seconds.
    void render(const World& world, int width, int height, double now);
    // Extra Dear ImGui drawing on top (a developer overlay), called inside the frame.
    void setOverlay(std::function<void()> overlay);
    void shutdown();
    int lastVertexCount() const;
    // Pixels covered by the last frame's interface triangles, counting overlaps (its overdraw).
    double lastCoveredPixels() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bw
