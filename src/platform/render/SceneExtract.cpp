/*
 * Turns a world and a view into a RenderFrame that a back end can draw without asking the world
 * again. The look and the local lights come first, because the mesh pass culls against the shadow
 * box and the fog and marks each draw with the lights that reach it. That pass works cell by cell
 * and gathers opaque instances by DrawKey; ordering then flattens the groups into runs over one
 * instance array. The cut cells live in an ExtractCache that the caller keeps between frames,
 * while the frame itself is built anew each time.
 */
#include "platform/render/SceneExtract.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/EnabledList.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MirrorCamera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"

namespace bw {

namespace {

constexpr float kShadowStep = 8;        // metres the shadow box moves at a time across the sun
constexpr float kShadowDepthStep = 16;  // and along it (its depth range has room to spare)

using Planes = std::array<Vec4, 6>;

Vec3 toVec3(const Color& c) {
    return {c.r, c.g, c.b};
}

// Colours that show the same on an 8-bit screen.
bool sameShade(const Vec3& a, const Vec3& b) {
    Vec3 d = glm::abs(a - b);
    return std::max({d.x, d.y, d.z}) < 0.5f / 255;
}

// Planes (normal, d) of a view-projection's frustum; a point p is inside when dot(n,p)+d >= 0.
Planes frustumPlanes(const Mat4& m) {
    // After the transpose t[i] is row i of the matrix, so each sum or difference is one clip test:
    // t[3] + t[0] says x >= -w, t[3] - t[0] says x <= w. The z pair assumes OpenGL's depth range
    // of -w to w.
    Mat4 t = glm::transpose(m);
    Planes p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // With normals of unit length, dot(n, p) + d is a distance in metres, which sphereVisible
    // needs to compare it with a radius.
    for (auto& plane : p)
        plane /= glm::length(Vec3(plane));
    return p;
}

// Rejects only a sphere wholly behind one plane. One near a corner of the frustum may pass though
// it is outside: that costs a draw but loses nothing visible.
bool sphereVisible(const Planes& planes, const Vec3& c, float r) {
    for (const auto& p : planes) {
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    }
    return true;
}

// A cell's radius grows by the longest axis, so that an unevenly scaled mesh is not culled early:
// scales of 1, 3 and 2 turn a radius of 2 into 6.
float largestScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

// The light's view-projection for a shadow box in front of the camera. The box moves in
// steps of kShadowStep metres, not with every texel the camera moves, and is that much
// larger: while it stands, the map of what stands still is drawn once and kept.
Mat4 shadowMatrix(const Vec3& toSun, const Vec3& camPos, const Vec3& camForward) {
    // Snapping down can leave the box's centre almost kShadowStep short of the wanted one; the
    // extra margin keeps the wanted area covered.
    float radius = kShadowDistance * 0.5f + kShadowStep;
    Vec3 center = camPos + camForward * kShadowDistance * 0.4f;
    // With the sun almost overhead, y is nearly parallel to the line of sight and lookAt could not
    // build its side axis, so z serves as up.
    Vec3 up = std::abs(toSun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // The view looks from the world's origin, not from the camera, so it changes only with the sun
    // and the steps below are a grid fixed in the world.
    Mat4 view = glm::lookAtLH(Vec3(0), -toSun, up);
    Vec3 c = Vec3(view * Vec4(center, 1));
    // Floor, not truncation, keeps the steps even across zero: x = 13 becomes 8, x = -3 becomes
    // -8, and a depth of 40 becomes 32.
    c = glm::floor(c / Vec3(kShadowStep, kShadowStep, kShadowDepthStep)) *
        Vec3(kShadowStep, kShadowStep, kShadowDepthStep);
    // Depth grows away from the sun in this left-handed view, so the longer side, 4 radii against
    // 2, reaches towards the sun, where casters outside the viewed area stand.
    Mat4 proj = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                c.z - radius * 4, c.z + radius * 2);
    return proj * view;
}

// The sun, the sky, the ambient light and the fog of a frame.
void extractLook(const World& world, RenderFrame& f) {
    const RenderSettings& look = RenderSettings::activeOf(world);
    // The strongest flash counts and flashes do not add up, so two storms at once are no brighter
    // than the stronger one.
    for (const ParticleSystem* ps : EnabledList<ParticleSystem>::of(world))
        f.flash = std::max(f.flash, ps->flashIntensity());
    const Light* sun = nullptr;
    for (const Light* l : EnabledList<Light>::of(world)) {
        if (l->type == LightType::Directional && (!sun || l->intensity > sun->intensity)) sun = l;
    }
    f.hasSun = sun != nullptr;
    f.toSun = sun ? -sun->transform().forward() : glm::normalize(Vec3(0.3f, 1, -0.4f));
    f.sunColor = sun ? toVec3(sun->color) * sun->intensity * std::max(0.0f, look.sunIntensityScale)
                     : Vec3(0);
    f.sunDiscColor = sun ? toVec3(sun->color) : Vec3(0);
    f.shadowStrength = sun ? std::clamp(sun->shadowStrength, 0.0f, 1.0f) : 0.0f;
    // The threshold is a little over one degree above the horizon; a lower sun still lights the
    // scene but gets no map, as its shadows would stretch almost without end. The later uses of
    // sun->shadows rely on this test having ruled out a null sun.
    f.shadows = f.view.main && sun && sun->shadows != LightShadows::None && f.toSun.y > 0.02f;
    f.softShadows = f.shadows && sun->shadows == LightShadows::Soft;
    if (f.shadows) f.lightViewProj = shadowMatrix(f.toSun, f.view.position, f.view.forward);
    f.skyTop = toVec3(look.skyTopColor);
    f.skyHorizon = toVec3(look.skyHorizonColor);
    f.skyGround = toVec3(look.groundColor);
    f.sunDisc = look.sunDisc && sun;
    // Lightning adds to the ambient light even where the look's own is zero: an intensity of 1
    // with a flash of 0.4 gives 1.6.
    float amb = std::max(0.0f, look.ambientIntensity) + f.flash * 1.5f;
    f.ambientSky = toVec3(look.ambientSkyColor) * amb;
    f.ambientGround = toVec3(look.groundColor) * amb * 0.6f;
    // The enum's values are the frame's codes 1 to 3; the clamp keeps a stray number from loaded
    // data within them, and 0 is left to mean no fog.
    f.fogMode = look.fog ? std::clamp(int(look.fogMode), 1, 3) : 0;
    f.fogStart = look.fogStartDistance;
    f.fogEnd = look.fogEndDistance;
    f.fogDensity = look.fogDensity;
    f.wetness = std::clamp(look.wetness, 0.0f, 1.0f);
    f.fogColor = look.fogColor.a > 0 ? toVec3(look.fogColor) : toVec3(look.skyHorizonColor);
}

// Metres beyond which what the fog hides wholly need not be drawn: only where what is behind
// it has the fog's colour too (the sky's horizon, or a clear colour the same).
float hiddenBeyond(const World& world, const RenderFrame& f) {
    // Stays false for any other clear mode: what lies behind is then not known to match the fog,
    // and dropping a far mesh could leave a visible hole.
    bool fogIsBackground = false;
    if (f.view.clearFlags == CameraClearFlags::Skybox) {
        fogIsBackground = sameShade(f.fogColor, f.skyHorizon);
    } else if (f.view.clearFlags == CameraClearFlags::SolidColor) {
        fogIsBackground = sameShade(f.fogColor, toVec3(f.view.background));
    }
    return fogIsBackground ? RenderSettings::activeOf(world).fogHidesBeyond()
                           : std::numeric_limits<float>::infinity();
}

// The local lights nearest the eye (less their reach), at most kMaxFrameLights.
void extractLights(const World& world, RenderFrame& f) {
    std::vector<const Light*> locals;
    for (const Light* l : EnabledList<Light>::of(world)) {
        if (l->type != LightType::Directional && l->intensity > 0 && l->range > 0)
            locals.push_back(l);
    }
    const Vec3 eye = f.view.position;
    // Sorted by the distance to the edge of a light's reach: one 50 m off with range 30 (20) goes
    // before one 25 m off with range 2 (23). The sort is stable, so ties keep the list's order and
    // do not swap between frames.
    std::stable_sort(locals.begin(), locals.end(), [&](const Light* a, const Light* b) {
        return glm::length(a->transform().position() - eye) - a->range <
               glm::length(b->transform().position() - eye) - b->range;
    });
    // The limit of 8 also matches the 8 bits of DrawKey::lights; raising it needs a wider mask
    // there and in lightsReaching.
    locals.resize(std::min<size_t>(locals.size(), kMaxFrameLights));
    for (const Light* l : locals) {
        // The half angle stays below 90 degrees, so a spot's cosine is positive and cannot be
        // taken for the -2 of a point light. A spotAngle of 60 gives an outer cone of 30 degrees
        // and an inner one of 22.5.
        float half = glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f);
        bool spot = l->type == LightType::Spot;
        FrameLight fl;
        fl.position = Vec4(l->transform().position(), l->range);
        fl.color = Vec4(toVec3(l->color) * l->intensity, spot ? std::cos(half) : -2.0f);
        fl.direction = Vec4(l->transform().forward(), spot ? std::cos(half * 0.75f) : 1.0f);
        f.lights.push_back(fl);
    }
}

// A cell of a mesh where it stands: the box around it (centre and half size, along the world's
// axes) and the sphere around that.
struct PlacedCell {
    Vec3 center;
    Vec3 halfSize;
    float radius;
};

PlacedCell place(const MeshCell& cell, const Mat4& model, float scale) {
    glm::mat3 m(model);
    // Absolute axes times the half size give the world-aligned box around the turned one: half
    // sizes (2, 0, 1) turned 90 degrees about y become (1, 0, 2). The model's scale is already in
    // these axes, so only the radius needs the separate factor.
    glm::mat3 a(glm::abs(m[0]), glm::abs(m[1]), glm::abs(m[2]));
    return {Vec3(model * Vec4(cell.center, 1)), a * cell.halfSize, cell.radius * scale};
}

// Whether a light can reach into a cell: its range meets the cell's box, and a spot light's
// cone its sphere.
bool reaches(const FrameLight& l, const PlacedCell& c) {
    Vec3 p = Vec3(l.position);
    float range = l.position.w;
    // The gap between light and box along each axis, 0 where the light is within the box's extent:
    // a light at x = 10 and a box from -4 to 4 are 6 apart, so a range of 6 just fails.
    Vec3 outside = glm::max(glm::abs(p - c.center) - c.halfSize, Vec3(0));
    if (glm::dot(outside, outside) >= range * range) return false;
    float cosOuter = l.color.w;
    if (cosOuter < -1.5f) return true;  // a point light
    Vec3 v = c.center - p;
    float along = glm::dot(v, Vec3(l.direction));
    float across = std::sqrt(std::max(0.0f, glm::dot(v, v) - along * along));
    float sinOuter = std::sqrt(std::max(0.0f, 1 - cosOuter * cosOuter));
    // The left side is the distance from the sphere's centre to the cone's surface, negative
    // inside. For a half angle of 30 degrees with along and across both 10, it is 8.66 - 5 = 3.66:
    // a radius of 3 is missed, one of 4 is reached.
    bool beside = cosOuter * across - sinOuter * along > c.radius;
    return !beside && along > -c.radius && along < range + c.radius;
}

uint8_t lightsReaching(const std::vector<FrameLight>& lights, const PlacedCell& c) {
    uint8_t mask = 0;
    for (size_t i = 0; i < lights.size(); ++i) {
        if (reaches(lights[i], c)) mask |= uint8_t(1u << i);
    }
    return mask;
}

// One frame's mesh and particle work. meshes() must run before order(), which turns the gathered
// opaque_ groups into runs. World, frame, cache and options are held by reference and must outlive
// it.
class Extraction {
  public:
    Extraction(const World& world, RenderFrame& f, ExtractCache& cache, const ExtractOptions& o)
        : world_(world), f_(f), cache_(cache), options_(o) {}

    void meshes() {
        const Vec3 eye = f_.view.position;
        const Planes view = frustumPlanes(f_.view.proj * f_.view.view);
        // Without shadows the matrix is still the identity and these planes mean nothing; both
        // tests that use them check f_.shadows first.
        const Planes shadowBox = frustumPlanes(f_.lightViewProj);
        const float hidden = hiddenBeyond(world_, f_);
        for (MeshRenderer* r : EnabledList<MeshRenderer>::of(world_)) {
            const MeshData* mesh = proceduralMesh(world_, r->mesh);
            if (!mesh) {
                cache_.reportOnce("mesh:" + r->mesh, "render: '" + r->gameObject()->path() +
                                                         "' names the mesh \"" + r->mesh +
                                                         "\", which is not a procedural mesh");
                continue;
            }
            Mat4 model = r->transform().worldMatrix();
            float scale = largestScale(model);
            bool casts = f_.shadows && r->castShadows && !mesh->flat;
            const std::vector<MeshCell>& cells = cache_.cellsOf(*mesh).cells;
            for (uint32_t c = 0; c < cells.size(); ++c) {
                const PlacedCell placed = place(cells[c], model, scale);
                const Vec3 center = placed.center;
                const float radius = placed.radius;
                float distance = glm::length(center - eye);
                // What casts onto the view may stand outside it: the box decides.
                if (casts && distance < kShadowDistance * 2 + radius &&
                    sphereVisible(shadowBox, center, radius))
                    f_.casters.push_back({mesh, c, r, model});
                // The near edge decides, not the centre: with fog hiding all beyond 400 m, a cell
                // at 410 m with radius 20 is still drawn. This must follow the caster test, or
                // casters outside the view would lose their shadows.
                if (distance - radius > hidden || !sphereVisible(view, center, radius)) continue;
                // What lies outside the shadow map's box is lit by the sun all over, so it
                // is drawn without looking up the map.
                bool shadowed =
                    r->receiveShadows && f_.shadows && sphereVisible(shadowBox, center, radius);
                // Part and texture are placeholders here; addDraws sets them for each part, and
                // clears the light mask for unlit ones.
                DrawKey key{mesh,
                            c,
                            0,
                            0,
                            shadowed,
                            distanceBand(distance),
                            lightsReaching(f_.lights, placed)};
                addDraws(*r, model, key, distance);
            }
        }
    }

    // Near to far, and what lies flat on the ground last: hidden pixels then fail the depth
    // test before they are shaded.
    void order() {
        const Vec3 eye = f_.view.position;
        auto distance = [&](const FrameInstance& in) {
            return glm::length(Vec3(in.model[3]) - eye);
        };
        for (auto& [key, list] : opaque_) {
            std::sort(list.begin(), list.end(),
                      [&](const FrameInstance& a, const FrameInstance& b) {
                          return distance(a) < distance(b);
                      });
        }
        // A run is as near as its nearest instance's cell (a cut mesh's cells lie apart).
        struct Run {
            const DrawKey* key;
            std::vector<FrameInstance>* list;
            float distance;
        };
        std::vector<Run> ordered;
        for (auto& [key, list] : opaque_) {
            // Never an empty list: a key enters opaque_ only together with its first instance.
            Vec3 center = cache_.cellsOf(*key.mesh).cells[key.cell].center;
            ordered.push_back(
                {&key, &list, glm::length(Vec3(list.front().model * Vec4(center, 1)) - eye)});
        }
        std::stable_sort(ordered.begin(), ordered.end(), [](const Run& a, const Run& b) {
            if (a.key->mesh->flat != b.key->mesh->flat) return !a.key->mesh->flat;
            return a.distance < b.distance;
        });
        for (const Run& run : ordered) {
            // The run's first index is the array's size before its instances are appended: runs of
            // 3 and 2 instances get (0, 3) and (3, 2).
            f_.opaque.push_back({*run.key, uint32_t(f_.instances.size()),
                                 uint32_t(run.list->size()), run.distance});
            f_.instances.insert(f_.instances.end(), run.list->begin(), run.list->end());
        }
        // Blending needs what lies behind to be drawn already, so this order is the reverse of the
        // opaque one.
        std::stable_sort(f_.transparent.begin(), f_.transparent.end(),
                         [](const TransparentDraw& a, const TransparentDraw& b) {
                             return a.distance > b.distance;
                         });
    }

    void particles() {
        for (int additive = 0; additive < 2; ++additive) {
            for (const ParticleSystem* ps : EnabledList<ParticleSystem>::of(world_)) {
                if (ps->additive() != bool(additive)) continue;
                float shape = float(int(ps->shape()));
                for (const Particle& p : ps->particles()) {
                    float life = std::clamp(p.age / std::max(p.lifetime, 1e-3f), 0.0f, 1.0f);
                    // Added particles dim along a curve, to 0.75 at half their life; blended ones
                    // keep full alpha until the last quarter, then fall evenly, to 0.4 at 0.9 of
                    // it.
                    float fade = additive ? 1 - life * life : std::min(1.0f, (1 - life) * 4);
                    float streak = glm::length(p.velocity) * 0.045f;
                    f_.particles[additive].push_back(
                        {Vec4(p.position, p.size),
                         Vec4(p.color.r, p.color.g, p.color.b, p.color.a * fade),
                         Vec4(p.velocity, p.angle), Vec4(shape, streak, 0, 0)});
                }
            }
        }
    }

  private:
    // The draws of each part of a mesh's cell that has triangles.
    void addDraws(const MeshRenderer& r, const Mat4& model, DrawKey key, float distance) {
        static const Material kDefault;
        const MeshCell& cell = cache_.cellsOf(*key.mesh).cells[key.cell];
        // Kept aside because key is reused for every part: an unlit part clears key.lights, and a
        // lit part after it needs the mask back.
        const uint8_t reaching = key.lights;
        for (key.part = 0; key.part < key.mesh->parts.size(); ++key.part) {
            if (cell.parts[key.part].indexCount == 0) continue;
            // A renderer may list fewer materials than the mesh has parts; the rest take the
            // default one.
            const Material& mat = key.part < r.materials.size() ? r.materials[key.part] : kDefault;
            FrameInstance in;
            in.model = model;
            in.color = Vec4(mat.color.r, mat.color.g, mat.color.b, mat.color.a);
            in.emission = Vec4(toVec3(mat.emission), mat.unlit ? 1.0f : 0.0f);
            in.uvTransform = Vec4(mat.mainTextureScale, mat.mainTextureOffset);
            in.extra = Vec4(r.receiveShadows ? 1 : 0, std::clamp(mat.smoothness, 0.0f, 1.0f),
                            std::clamp(mat.wetSheen, 0.0f, 1.0f), 0);
            key.texture = textureIndex(mat.texture);
            // An unlit surface shows its colour as it is: no light adds to it.
            key.lights = mat.unlit ? 0 : reaching;
            // Without a seeThrough callback in the options, the material colour's alpha alone
            // decides what is transparent.
            bool seeThrough =
                !mat.texture.empty() && options_.seeThrough && options_.seeThrough(mat.texture);
            if (mat.color.a < 0.999f || seeThrough) {
                f_.transparent.push_back({key, in, distance});
            } else {
                opaque_[key].push_back(in);
            }
        }
    }

    // Slot 0 already holds the empty name, so the first named texture gets 1, and a repeated name
    // gets its earlier index, letting equal materials share a run.
    uint32_t textureIndex(const std::string& name) {
        if (name.empty()) return 0;
        auto it = textureIndices_.find(name);
        if (it != textureIndices_.end()) return it->second;
        f_.textures.push_back(name);
        return textureIndices_.emplace(name, uint32_t(f_.textures.size() - 1)).first->second;
    }

    const World& world_;
    RenderFrame& f_;
    ExtractCache& cache_;
    const ExtractOptions& options_;
    std::map<DrawKey, std::vector<FrameInstance>> opaque_;
    std::map<std::string, uint32_t, std::less<>> textureIndices_;
};

}  // namespace

// Gives 0 to 4, with each end belonging to the band beyond: 24.9 m is band 0, 25 m is band 1 and
// 300 m is band 4.
uint8_t distanceBand(float metres) {
    constexpr float kBandEnds[] = {25, 60, 120, 250};
    uint8_t band = 0;
    for (float end : kBandEnds)
        band += metres >= end ? 1 : 0;
    return band;
}

// Cells are kept by the mesh's address and cut only once. A mesh must be forgotten before it is
// freed, or another one placed at the same address would get its cells.
const MeshCells& ExtractCache::cellsOf(const MeshData& mesh) {
    auto it = cells_.find(&mesh);
    if (it == cells_.end()) it = cells_.emplace(&mesh, cutIntoCells(mesh, kCellSize)).first;
    return it->second;
}

void ExtractCache::forget(const MeshData& mesh) {
    cells_.erase(&mesh);
}

// The messages already reported stay remembered, so clearing the cells does not log them again.
void ExtractCache::clear() {
    cells_.clear();
}

void ExtractCache::reportOnce(const std::string& key, const std::string& text) {
    if (reported_.insert(key).second) logError(text);
}

std::optional<FrameView> mainView(const World& world, int width, int height) {
    Camera* cam = Camera::mainOf(world);
    // A window with no area gives no view, which also keeps the aspect ratio below from dividing
    // by zero.
    if (!cam || width <= 0 || height <= 0) return std::nullopt;
    FrameView v;
    v.view = cam->viewMatrix();
    v.proj = cam->projectionMatrix(float(width) / float(height));
    v.position = cam->transform().position();
    v.forward = cam->transform().forward();
    v.clearFlags = cam->clearFlags;
    v.background = cam->backgroundColor;
    return v;
}

// The clear flags and background keep FrameView's defaults, so a mirror shows the sky. With main
// false, extract gives it neither a shadow map, casters nor particles.
FrameView mirrorView(const MirrorCamera& m) {
    FrameView v;
    v.view = m.viewMatrix();
    v.proj = m.projectionMatrix();
    v.position = m.transform().position();
    v.forward = m.transform().forward();
    v.main = false;
    v.mirrored = true;
    return v;
}

RenderFrame extract(const World& world, const FrameView& view, ExtractCache& cache,
                    const ExtractOptions& options) {
    RenderFrame f;
    // Set before anything else: the look reads the view for the shadow box, the lights are sorted
    // from its position.
    f.view = view;
    extractLook(world, f);
    extractLights(world, f);
    Extraction e(world, f, cache, options);
    e.meshes();
    e.order();
    if (view.main) e.particles();
    return f;
}

}  // namespace bw
