#pragma once
// The glyphs the window draws text with: DejaVu Sans regular and bold rasterized at a few
// sizes into one atlas (Dear ImGui's builder), covering Latin and the game's symbols.
// Building takes tens of milliseconds, so the window starts it on a worker thread before it
// opens, and waits for it just before the first frame. Layout never depends on it: text is
// measured by FontFace, the atlas only gives pictures of glyphs.
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Result.h"

struct ImFont;
struct ImFontAtlas;

namespace bw {

class GlyphAtlas {
  public:
    static GlyphAtlas& shared();
    ~GlyphAtlas();

    void startBuilding(const std::filesystem::path& assetsDir);  // once; later calls do nothing
    [[nodiscard]] Status wait();  // fails when there was no font to build from
    ImFontAtlas* atlas() const { return atlas_.get(); }
    // The baked font to draw a size with: the smallest at or above it (scaling down keeps
    // glyphs sharp), or the largest.
    ImFont* font(float pixelSize, bool bold) const;
    static const std::vector<float>& bakedSizes();
    void release();  // frees the CPU copy after upload; fonts stay usable

  private:
    void build(std::filesystem::path assetsDir);
    std::unique_ptr<ImFontAtlas> atlas_;
    std::vector<ImFont*> regular_, bold_;
    std::thread worker_;
    bool started_ = false, ok_ = false;
    std::string error_;
};

}  // namespace bw
