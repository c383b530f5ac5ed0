#pragma once
// The first half of drawing a world: what one view of it shows, as a RenderFrame
// (RenderFrame.h). Reads the render components only (cameras, mesh renderers, lights, the
// look, particle systems); touches no GPU, so it runs headless and in tests.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/render/MeshCells.h"
#include "platform/render/RenderFrame.h"

namespace bw {

class World;
class MirrorCamera;

inline constexpr float kShadowDistance = 60;  // metres in front of the camera that get shadows
inline constexpr float kCellSize = 32;  // metres a side of the cells that large meshes are cut into

// The distance bands of DrawKey::band, in metres from the eye: fine near, where a wall hides
// the most, coarse far away. Each band costs a draw more for a mesh that has copies in it.
uint8_t distanceBand(float metres);

// What extraction keeps from frame to frame: the cells each mesh is cut into, and the faults
// already reported (once each).
class ExtractCache {
  public:
    const MeshCells& cellsOf(const MeshData& mesh);
    void forget(const MeshData& mesh);  // a freed mesh (its address may be used again)
    void clear();
    void reportOnce(const std::string& key, const std::string& text);

  private:
    std::unordered_map<const MeshData*, MeshCells> cells_;
    std::set<std::string, std::less<>> reported_;
};

struct ExtractOptions {
    // Whether a texture has see-through texels (drawn blended, far to near); none by default.
    std::function<bool(const std::string&)> seeThrough;
};

// The main camera's view at a width x height target; none without an enabled camera or pixels.
std::optional<FrameView> mainView(const World& world, int width, int height);
FrameView mirrorView(const MirrorCamera& mirror);

RenderFrame extract(const World& world, const FrameView& view, ExtractCache& cache,
                    const ExtractOptions& options = {});

}  // namespace bw
