#pragma once
// One view of a world, worked out and ready to draw: where it looks from, the sun and the local
// lights chosen, the sky and the fog, and what to draw, batched and in order (near to far, what
// lies flat last), with the shadow casters. Made by extract (SceneExtract.h) without touching
// the GPU, so that what a frame shows can be checked headless; a back end (the OpenGL 3.3 one,
// SceneRenderer.h) only draws it.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/ProceduralMesh.h"

namespace bw {

class MeshRenderer;

// Where a view looks from: the main camera, or a mirror.
struct FrameView {
    Mat4 view{1.0f}, proj{1.0f};
    Vec3 position{0, 0, 0}, forward{0, 0, 1};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color background{0, 0, 0, 1};
    bool main = true;       // the window's view: shadows, casters and particles
    bool mirrored = false;  // the image reversed: front faces wind the other way
};

// One instance of a mesh part as the lit shader reads it.
struct FrameInstance {
    Mat4 model{1.0f};
    Vec4 color{1, 1, 1, 1};
    Vec4 emission{0, 0, 0, 0};     // rgb, unlit flag
    Vec4 uvTransform{1, 1, 0, 0};  // scale xy, offset zw
    Vec4 extra{0, 0, 0, 0};        // receives shadows, smoothness, wet sheen
};
static_assert(sizeof(FrameInstance) == 32 * sizeof(float));

// A point or spot light as the lit shader reads it.
struct FrameLight {
    Vec4 position{0, 0, 0, 0};   // xyz, range
    Vec4 color{0, 0, 0, -2};     // rgb * intensity, cos of the outer cone (-2: a point light)
    Vec4 direction{0, 0, 1, 1};  // xyz, cos of the inner cone
};

// What one draw shares: a part of a cell of a mesh, one texture, whether it samples the shadow
// map, its distance band, and the local lights that can reach it.
struct DrawKey {
    const MeshData* mesh = nullptr;
    uint32_t cell = 0;
    uint32_t part = 0;
    uint32_t texture = 0;   // index into RenderFrame::textures (0: none)
    bool shadowed = false;  // some of it can lie in a shadow
    // How far from the eye (distanceBand): a mesh placed all over a level is drawn once a band,
    // near to far, so its far copies are not shaded before the near walls that hide them.
    uint8_t band = 0;
    // Bit i: RenderFrame::lights[i] reaches some of it. A surface is shaded only by the lights
    // of its mask, so a lamp costs the pixels of its own pool, not those of the whole screen.
    uint8_t lights = 0;
    bool operator<(const DrawKey& o) const {
        return std::tie(mesh, cell, part, texture, shadowed, band, lights) <
               std::tie(o.mesh, o.cell, o.part, o.texture, o.shadowed, o.band, o.lights);
    }
    bool operator==(const DrawKey& o) const = default;
};

// Instances [first, first + count) of RenderFrame::instances, drawn by one call.
struct DrawRun {
    DrawKey key;
    uint32_t first = 0, count = 0;
    float distance = 0;  // of the nearest instance's cell from the eye
};

struct TransparentDraw {
    DrawKey key;
    FrameInstance instance;
    float distance = 0;
};

// A cell of a mesh that casts into the shadow map, placed by one renderer.
struct FrameCaster {
    const MeshData* mesh = nullptr;
    uint32_t cell = 0;
    const MeshRenderer* owner = nullptr;  // who places it (the back end tells still from moving)
    Mat4 model{1.0f};
};

struct ParticleInstance {
    Vec4 positionSize;
    Vec4 color;
    Vec4 velocityAngle;
    Vec4 shape;
};

struct RenderFrame {
    FrameView view;
    // The sun: the brightest directional light.
    bool hasSun = false;
    Vec3 toSun{0, 1, 0};
    Vec3 sunColor{0, 0, 0};      // its light on surfaces, scaled by the look
    Vec3 sunDiscColor{0, 0, 0};  // its colour in the sky
    float shadowStrength = 0;
    bool shadows = false;      // a shadow map this frame (the main view, a sun above the horizon)
    bool softShadows = false;  // filtered
    Mat4 lightViewProj{1.0f};  // the shadow map's box
    // The sky and the light all around.
    Vec3 skyTop{0, 0, 0}, skyHorizon{0, 0, 0}, skyGround{0, 0, 0};
    bool sunDisc = false;
    float flash = 0;  // lightning
    Vec3 ambientSky{0, 0, 0}, ambientGround{0, 0, 0};
    int fogMode = 0;  // 0 none, 1 linear, 2 exponential, 3 exponential squared
    float fogStart = 0, fogEnd = 0, fogDensity = 0;
    Vec3 fogColor{0, 0, 0};
    float wetness = 0;  // 0 dry .. 1 soaked: how much wet-sheen materials shine
    // At most kMaxFrameLights, nearest (less their range) first.
    std::vector<FrameLight> lights;
    // The opaque draws in their order, and their instances (each run's nearest first).
    std::vector<DrawRun> opaque;
    std::vector<FrameInstance> instances;
    std::vector<TransparentDraw> transparent;    // far to near
    std::vector<FrameCaster> casters;            // inside the shadow map's box
    std::vector<std::string> textures{""};       // the names DrawKey::texture indexes
    std::vector<ParticleInstance> particles[2];  // blended, then added
};

inline constexpr int kMaxFrameLights = 8;

}  // namespace bw
