#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/EnabledList.h"
#include "platform/render/GlShader.h"
#include "platform/render/GlTexture.h"
#include "platform/render/Light.h"
#include "platform/render/MeshCells.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MirrorCamera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/render/ProceduralTexture.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneExtract.h"
#include "platform/render/SceneShaders.h"

namespace bw {

namespace {

constexpr int kStillFrames = 20;    // frames a caster stands before it counts as still
constexpr size_t kOpaqueParts = 4;  // the opaque draws are handed to the rasterizer in parts
static_assert(shaders::kMaxLights == kMaxFrameLights);

using Instance = FrameInstance;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
};

struct GpuTexture {
    GLuint id = 0;
    bool alpha = false;
};

// A cell of a mesh (MeshCells.h): what casts shadows is listed by it.
using CellKey = std::pair<const MeshData*, uint32_t>;

int lightCount(uint8_t mask) {
    return std::popcount(unsigned(mask));
}

}  // namespace

// What a lit draw needs compiled in.
struct LitFeatures {
    bool textured = false, shadows = false;
    int fog = 0, lights = 0, spots = 0, vertexLights = 0;
    int key() const {
        return int(textured) | int(shadows) << 1 | fog << 2 | lights << 4 | spots << 8 |
               vertexLights << 12;
    }
};

struct SceneRenderer::Impl {
    GlShader shadow, sky, particle;
    std::map<int, std::unique_ptr<GlShader>> litPrograms;
    std::map<int, int64_t> litSetUp;  // program key -> frame its per-frame uniforms were set
    std::map<int, int> litLights;     // program key -> the light mask its light uniforms hold
    int64_t frameNumber = 0;
    LitFeatures frameFeatures;
    const RenderFrame* frame = nullptr;     // the one being drawn
    std::vector<GpuTexture> frameTextures;  // its textures, by DrawKey::texture
    uint8_t frameSpots = 0;                 // its lights that are spot lights, as a mask
    GLuint skyVao = 0, skyVbo = 0, skyIbo = 0, particleVao = 0, particleVbo = 0, instanceVbo = 0;
    GLsizei skyIndices = 0;
    size_t instanceCapacity = 0, particleCapacity = 0;
    std::unordered_map<const MeshData*, GpuMesh> meshes;
    ExtractCache cache;  // the meshes' cells, kept from frame to frame
    // Meshes freed by game code (a closed level's) leave these at once, so that a new mesh made
    // at the same address is uploaded anew; their buffers are deleted at the next render,
    // where the context is current.
    int releaseListener = 0;
    std::vector<GpuMesh> releasedBuffers;
    std::map<std::string, GpuTexture, std::less<>> textures;
    GpuTexture white, particleDot;
    // Two maps: what stands still (drawn again only when the light's box or a still caster
    // changes) and, when something that casts is moving, a copy of it with the movers added.
    GLuint shadowFbo = 0, shadowTexture = 0, movingFbo = 0, movingTexture = 0;
    GLuint frameShadowTexture = 0;  // the one this frame's lit draws sample
    int shadowSize = 1024, allocatedShadowSize = 0;
    GLint shadowFilter = 0;
    // What the shadow map last showed: the light's matrix and every caster's. A map of
    // unchanged casters under an unchanged light is drawn again only when something moves.
    std::vector<float> shadowSignature, nextSignature;
    bool shadowValid = false;
    RenderStats stats;
    std::filesystem::path assetsDir;

    // This frame's shadow casters, by cell: those that stand still and those that move.
    std::map<CellKey, std::vector<Instance>> casters, movingCasters;
    // Each caster's model matrix last frame and how many frames it has kept it: one that moved
    // casts into the moving map. A caster joins the still map only after kStillFrames frames
    // without moving, so that one that stops and goes (a door, a bus at a stop) does not have
    // that map drawn again each time.
    struct CasterState {
        Mat4 model;
        int stillFrames;
    };
    std::unordered_map<const MeshRenderer*, CasterState> casterModels, nextCasterModels;
    std::vector<Instance> upload;

    ~Impl() {
        if (releaseListener) removeMeshReleaseListener(releaseListener);
    }

    void forgetMesh(const MeshData& m) {
        cache.forget(m);
        if (auto it = meshes.find(&m); it != meshes.end()) {
            releasedBuffers.push_back(it->second);
            meshes.erase(it);
        }
    }

    void deleteBuffers(GpuMesh& g) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }

    void deleteReleasedBuffers() {
        for (GpuMesh& g : releasedBuffers)
            deleteBuffers(g);
        releasedBuffers.clear();
    }

    Status init() {
        if (!releaseListener)
            releaseListener = addMeshReleaseListener([this](const MeshData& m) { forgetMesh(m); });
        // The variant most scenes draw with, made now: a driver that cannot build it fails
        // here, with its compiler's message, not in the middle of the first frame.
        LitFeatures f;
        f.shadows = true;
        f.fog = 1;
        if (auto lit = litProgram(f); !lit) return lit.failure();
        if (auto built = shadow.build("shadow", shaders::kShadowVertex, shaders::kShadowFragment);
            !built)
            return built;
        if (auto built = sky.build("sky", shaders::kSkyVertex, shaders::kSkyFragment); !built)
            return built;
        if (auto built =
                particle.build("particle", shaders::kParticleVertex, shaders::kParticleFragment);
            !built)
            return built;
        makeSkyGrid();
        glGenBuffers(1, &instanceVbo);
        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &particleVbo);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        for (GLuint a = 1; a <= 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                                  reinterpret_cast<void*>(size_t(a - 1) * sizeof(Vec4)));
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        white = makeTexture(*proceduralTexture("white"), false);
        particleDot = makeTexture(*proceduralTexture("particle"), true);
        return {};
    }

    void makeSkyGrid() {
        std::vector<Vec2> grid;
        std::vector<uint16_t> index;
        const int cols = shaders::kSkyColumns, rows = shaders::kSkyRows;
        for (int r = 0; r <= rows; ++r) {
            for (int c = 0; c <= cols; ++c)
                grid.emplace_back(float(c) / float(cols), float(r) / float(rows));
        }
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                uint16_t a = uint16_t(r * (cols + 1) + c), b = uint16_t(a + 1),
                         d = uint16_t(a + cols + 1), e = uint16_t(d + 1);
                index.insert(index.end(), {a, b, e, a, e, d});
            }
        }
        skyIndices = GLsizei(index.size());
        glGenVertexArrays(1, &skyVao);
        glGenBuffers(1, &skyVbo);
        glGenBuffers(1, &skyIbo);
        glBindVertexArray(skyVao);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(grid.size() * sizeof(Vec2)), grid.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(index.size() * sizeof(uint16_t)),
                     index.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
        glBindVertexArray(0);
    }

    void shutdown() {
        for (auto& [m, g] : meshes)
            deleteBuffers(g);
        meshes.clear();
        deleteReleasedBuffers();
        cache.clear();
        for (auto& [n, t] : textures)
            glDeleteTextures(1, &t.id);
        textures.clear();
        for (auto& [n, m] : mirrorTargets) {
            glDeleteFramebuffers(1, &m.fbo);
            glDeleteTextures(1, &m.color);
            glDeleteRenderbuffers(1, &m.depth);
        }
        mirrorTargets.clear();
        mirrorTextures.clear();
        for (GLuint* t : {&white.id, &particleDot.id, &shadowTexture, &movingTexture}) {
            if (*t) glDeleteTextures(1, t);
            *t = 0;
        }
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (movingFbo) glDeleteFramebuffers(1, &movingFbo);
        movingFbo = 0;
        for (GLuint* b : {&instanceVbo, &particleVbo, &skyVbo, &skyIbo}) {
            if (*b) glDeleteBuffers(1, b);
            *b = 0;
        }
        for (GLuint* v : {&skyVao, &particleVao}) {
            if (*v) glDeleteVertexArrays(1, v);
            *v = 0;
        }
        shadowFbo = 0;
        allocatedShadowSize = 0;
    }

    Result<GlShader*> litProgram(const LitFeatures& f) {
        auto it = litPrograms.find(f.key());
        if (it != litPrograms.end()) return it->second.get();
        std::string head = "#version 330 core\n#define TEXTURED " +
                           std::to_string(int(f.textured)) + "\n#define SHADOWS " +
                           std::to_string(int(f.shadows)) + "\n#define FOG " +
                           std::to_string(f.fog) + "\n#define LIGHTS " + std::to_string(f.lights) +
                           "\n#define SPOTS " + std::to_string(f.spots) +
                           "\n#define VERTEX_LIGHTS " + std::to_string(f.vertexLights) + "\n";
        auto program = std::make_unique<GlShader>();
        std::string vs = head + shaders::kLitVertex, fs = head + shaders::kLitFragment;
        if (auto built = program->build("lit", vs.c_str(), fs.c_str()); !built)
            return built.failure();
        return litPrograms.emplace(f.key(), std::move(program)).first->second.get();
    }

    // The lit program for a draw, with this frame's uniforms set on first use and the lights of
    // the draw's mask in its light uniforms.
    GlShader* useLit(const DrawKey& key) {
        LitFeatures f = frameFeatures;
        f.textured = frameTextures[key.texture].id != white.id;
        f.shadows = f.shadows && key.shadowed;
        const uint8_t perVertex = vertexLit(*key.mesh) ? uint8_t(key.lights & ~frameSpots) : 0;
        f.lights = lightCount(key.lights & ~perVertex);
        f.spots = lightCount(key.lights & frameSpots);
        f.vertexLights = lightCount(perVertex);
        auto program = litProgram(f);
        if (!program) {
            cache.reportOnce("lit:" + std::to_string(f.key()), "render: " + program.error());
            return nullptr;
        }
        GlShader* p = *program;
        p->use();
        if (litSetUp[f.key()] != frameNumber) {
            litSetUp[f.key()] = frameNumber;
            litLights[f.key()] = -1;
            setFrameUniforms(*p);
        }
        if (f.lights + f.vertexLights > 0 && litLights[f.key()] != key.lights) {
            litLights[f.key()] = key.lights;
            setLightUniforms(*p, uint8_t(key.lights & ~perVertex), perVertex);
        }
        return p;
    }

    void setFrameUniforms(GlShader& lit) {
        const RenderFrame& fr = *frame;
        lit.set("uViewProj", fr.view.proj * fr.view.view);
        lit.set("uTexture", 0);
        lit.set("uShadowMap", 1);
        lit.set("uShadowStrength", fr.shadowStrength);
        lit.set("uShadowMatrix", fr.lightViewProj);
        lit.set("uShadowBias", 1.5f * kShadowDistance / float(shadowSize));
        lit.set("uSunDirection", fr.toSun);
        lit.set("uSunColor", fr.sunColor);
        lit.set("uAmbientSky", fr.ambientSky);
        lit.set("uAmbientGround", fr.ambientGround);
        lit.set("uCameraPosition", fr.view.position);
        lit.set("uFog", Vec4(0, fr.fogStart, fr.fogEnd, fr.fogDensity));
        lit.set("uFogColor", fr.fogColor);
        lit.set("uWetness", fr.wetness);
    }

    // The frame's lights picked by a mask, spot lights first (the shader tells them apart by
    // place), with the reciprocal of their range; and those worked out per vertex.
    void setLightUniforms(GlShader& lit, uint8_t perPixel, uint8_t perVertex) {
        Vec4 pos[kMaxFrameLights], col[kMaxFrameLights], dir[kMaxFrameLights];
        auto list = [&](std::initializer_list<uint8_t> picks) {
            int n = 0;
            for (uint8_t pick : picks) {
                for (size_t i = 0; i < frame->lights.size(); ++i) {
                    if (!(pick & (1u << i))) continue;
                    const FrameLight& l = frame->lights[i];
                    pos[n] = Vec4(Vec3(l.position), 1.0f / l.position.w);
                    col[n] = l.color;
                    dir[n] = l.direction;
                    ++n;
                }
            }
            return n;
        };
        if (int n = list({uint8_t(perPixel & frameSpots), uint8_t(perPixel & ~frameSpots)})) {
            lit.setArray("uLightPosition[0]", pos, n);
            lit.setArray("uLightColor[0]", col, n);
            lit.setArray("uLightDirection[0]", dir, n);
        }
        if (int n = list({perVertex})) {
            lit.setArray("uVertexLightPosition[0]", pos, n);
            lit.setArray("uVertexLightColor[0]", col, n);
        }
    }

    // A large mesh on the ground (a road) has vertices every few metres: a lamp's pool, which
    // fades over its whole range, shows as well worked out at them as at every pixel.
    static bool vertexLit(const MeshData& m) {
        return m.flat && m.vertices.size() >= kCellMinVertices;
    }

    GpuTexture makeTexture(const ImageData& img, bool clamp) {
        GpuTexture t;
        t.alpha = img.hasAlpha;
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        uploadMipmapped(img.rgba.data(), img.width, img.height);
        // One mip level a sample: trilinear filtering costs twice the fetches on a CPU rasterizer.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return t;
    }

    const GpuTexture& texture(const std::string& name) {
        if (name.empty()) return white;
        if (auto it = mirrorTextures.find(name); it != mirrorTextures.end()) return it->second;
        // A mirror not drawn yet (its view is off until the cab is looked from) shows plain.
        if (name.rfind("mirror-", 0) == 0) return white;
        if (auto it = textures.find(name); it != textures.end()) return it->second;
        std::shared_ptr<const ImageData> img = proceduralTexture(name);
        if (!img) {
            auto path = assetsDir / "textures" / (name + ".png");
            // The name comes from a scene: it may not reach outside assets/textures.
            auto file = SceneBuilder::isPlainAssetName(name)
                            ? loadImageFile(path)
                            : Error{"a texture name names a file of assets/textures"};
            if (file) {
                img = std::make_shared<const ImageData>(std::move(file).value());
            } else {
                cache.reportOnce("texture:" + name,
                                 "render: texture \"" + name +
                                     "\" is neither a procedural texture nor a readable file (" +
                                     file.error() + "); drawing the material untextured");
                return textures.emplace(name, white).first->second;
            }
        }
        return textures.emplace(name, makeTexture(*img, false)).first->second;
    }

    const MeshCells& cellsOf(const MeshData& m) { return cache.cellsOf(m); }

    GpuMesh& gpuMesh(const MeshData& m) {
        auto it = meshes.find(&m);
        if (it != meshes.end()) return it->second;
        GpuMesh g;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(MeshVertex)),
                     m.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        const std::vector<uint32_t>& indices = cellsOf(m).indices;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        auto attr = [](GLuint loc, int n, size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offset));
        };
        attr(0, 3, offsetof(MeshVertex, position));
        attr(1, 3, offsetof(MeshVertex, normal));
        attr(2, 2, offsetof(MeshVertex, uv));
        attr(3, 4, offsetof(MeshVertex, color));
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (GLuint loc = 4; loc <= 11; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        glBindVertexArray(0);
        return meshes.emplace(&m, g).first->second;
    }

    // Points the instance attributes of a mesh's VAO at instances starting at `first`.
    void bindInstances(GpuMesh& g, size_t first) {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        size_t base = first * sizeof(Instance);
        for (GLuint k = 0; k < 8; ++k) {
            glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + k * sizeof(Vec4)));
        }
    }

    void makeShadowTarget(GLuint& texture, GLuint& fbo) {
        if (!texture) glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize, shadowSize, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        // Outside the map is lit: the border is the far plane.
        const float border[4] = {1, 1, 1, 1};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!fbo) glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void ensureShadowMap() {
        if (allocatedShadowSize == shadowSize) return;
        makeShadowTarget(shadowTexture, shadowFbo);
        makeShadowTarget(movingTexture, movingFbo);
        allocatedShadowSize = shadowSize;
        shadowFilter = 0;
        shadowValid = false;
    }

    // Hard shadows take one depth comparison a pixel, soft ones the four of bilinear filtering.
    void setShadowFilter(bool soft) {
        GLint want = soft ? GL_LINEAR : GL_NEAREST;
        if (want == shadowFilter) return;
        for (GLuint t : {shadowTexture, movingTexture}) {
            glBindTexture(GL_TEXTURE_2D, t);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, want);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, want);
        }
        shadowFilter = want;
    }

    void uploadInstances() {
        if (upload.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        size_t bytes = upload.size() * sizeof(Instance);
        if (upload.size() > instanceCapacity) {
            instanceCapacity = std::max(upload.size(), instanceCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity * sizeof(Instance)), nullptr,
                         GL_STREAM_DRAW);
        } else {
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity * sizeof(Instance)), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), upload.data());
    }

    void drawPart(const DrawKey& key, GLsizei count) {
        const MeshPart& p = cellsOf(*key.mesh).cells[key.cell].parts[key.part];
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(p.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(size_t(p.firstIndex) * sizeof(uint32_t)),
                                count);
        ++stats.drawCalls;
        stats.instances += count;
        stats.triangles += int(p.indexCount / 3) * count;
    }

    // Sorts the frame's casters into those standing still and those moving. A caster joins
    // the still map only after kStillFrames frames without moving, so that one that stops and
    // goes (a door, a bus at a stop) does not have that map drawn again each time.
    void sortCasters(const RenderFrame& f) {
        casters.clear();
        movingCasters.clear();
        nextCasterModels.clear();
        for (const FrameCaster& c : f.casters) {
            auto known = nextCasterModels.find(c.owner);
            if (known == nextCasterModels.end()) {
                auto last = casterModels.find(c.owner);
                int frames = last != casterModels.end() && last->second.model == c.model
                                 ? last->second.stillFrames + 1
                                 : 0;
                known = nextCasterModels
                            .emplace(c.owner, CasterState{c.model, std::min(frames, kStillFrames)})
                            .first;
            }
            Instance in;
            in.model = c.model;
            bool still = known->second.stillFrames >= kStillFrames;
            (still ? casters : movingCasters)[{c.mesh, c.cell}].push_back(in);
        }
        casterModels.swap(nextCasterModels);
    }

    // The casters of a list as runs of the upload buffer.
    using CasterRuns = std::vector<std::pair<CellKey, std::pair<size_t, size_t>>>;
    CasterRuns casterRuns(const std::map<CellKey, std::vector<Instance>>& list) {
        CasterRuns runs;
        for (const auto& [where, instances] : list) {
            runs.push_back({where, {upload.size(), instances.size()}});
            upload.insert(upload.end(), instances.begin(), instances.end());
        }
        return runs;
    }

    void drawCasters(GLuint fbo, const Mat4& lightViewProj, const CasterRuns& runs, bool clear) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, shadowSize, shadowSize);
        if (clear) glClear(GL_DEPTH_BUFFER_BIT);
        if (runs.empty()) return;
        shadow.use();
        shadow.set("uLightViewProj", lightViewProj);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        for (auto& [where, range] : runs) {
            GpuMesh& g = gpuMesh(*where.first);
            const MeshCell& cell = cellsOf(*where.first).cells[where.second];
            bindInstances(g, range.first);
            glDrawElementsInstanced(
                GL_TRIANGLES, GLsizei(cell.indexCount), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(size_t(cell.firstIndex) * sizeof(uint32_t)),
                GLsizei(range.second));
            ++stats.drawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // The map of still casters is drawn again only when the light's box or one of them
    // changed; casters that moved since last frame are drawn every frame onto a copy of it.
    void shadowPass(const Mat4& lightViewProj, bool soft) {
        ensureShadowMap();
        setShadowFilter(soft);
        upload.clear();
        CasterRuns still = casterRuns(casters);
        CasterRuns moving = casterRuns(movingCasters);
        stats.shadowCasters = int(upload.size());
        nextSignature.assign(&lightViewProj[0][0], &lightViewProj[0][0] + 16);
        for (const auto& [where, range] : still) {
            nextSignature.push_back(float(reinterpret_cast<uintptr_t>(where.first) & 0xFFFFFF));
            nextSignature.push_back(float(where.second));
            for (size_t i = range.first; i < range.first + range.second; ++i) {
                const float* m = &upload[i].model[0][0];
                nextSignature.insert(nextSignature.end(), m, m + 16);
            }
        }
        bool redraw = !(shadowValid && nextSignature == shadowSignature);
        stats.shadowReused = !redraw;
        frameShadowTexture = moving.empty() ? shadowTexture : movingTexture;
        if (!redraw && moving.empty()) return;
        uploadInstances();
        if (redraw) {
            shadowSignature.swap(nextSignature);
            shadowValid = true;
            drawCasters(shadowFbo, lightViewProj, still, true);
        }
        if (moving.empty()) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, shadowFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, movingFbo);
        glBlitFramebuffer(0, 0, shadowSize, shadowSize, 0, 0, shadowSize, shadowSize,
                          GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        drawCasters(movingFbo, lightViewProj, moving, false);
    }

    void drawParticles(const RenderFrame& f) {
        for (int additive = 0; additive < 2; ++additive) {
            const std::vector<ParticleInstance>& particles = f.particles[additive];
            if (particles.empty()) continue;
            stats.particles += int(particles.size());
            glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
            if (particles.size() > particleCapacity)
                particleCapacity = std::max(particles.size(), particleCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleCapacity * sizeof(ParticleInstance)),
                         nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0,
                            GLsizeiptr(particles.size() * sizeof(ParticleInstance)),
                            particles.data());
            particle.use();
            particle.set("uView", f.view.view);
            particle.set("uProjection", f.view.proj);
            particle.set("uTexture", 0);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, particleDot.id);
            glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glBindVertexArray(particleVao);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(particles.size()));
            ++stats.drawCalls;
        }
    }

    struct MirrorTarget {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    std::map<std::string, MirrorTarget, std::less<>> mirrorTargets;
    std::map<std::string, GpuTexture, std::less<>> mirrorTextures;
    int64_t mirrorFrame = 0;

    MirrorTarget& mirrorTarget(const std::string& name, int w, int h) {
        MirrorTarget& m = mirrorTargets[name];
        if (m.fbo && m.width == w && m.height == h) return m;
        if (!m.fbo) {
            glGenFramebuffers(1, &m.fbo);
            glGenTextures(1, &m.color);
            glGenRenderbuffers(1, &m.depth);
        }
        m.width = w;
        m.height = h;
        glBindTexture(GL_TEXTURE_2D, m.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, m.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m.depth);
        GpuTexture t;
        t.id = m.color;
        mirrorTextures[name] = t;
        return m;
    }

    // The mirrors whose turn it is this frame, into their own textures.
    void renderMirrors(const World& world) {
        ++mirrorFrame;
        std::vector<MirrorCamera*> list = EnabledList<MirrorCamera>::of(world);
        for (size_t i = 0; i < list.size(); ++i) {
            const MirrorCamera& m = *list[i];
            int every = std::max(1, m.interval);
            bool first = !mirrorTargets.count(m.texture);
            // Spread over the interval, so that mirrors of one interval take different frames.
            int64_t offset = int64_t(i) * every / int64_t(list.size());
            if (m.texture.empty() || (!first && (mirrorFrame + offset) % every != 0)) continue;
            int w = std::clamp(m.width, 8, 1024), h = std::clamp(m.height, 8, 1024);
            MirrorTarget& t = mirrorTarget(m.texture, w, h);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            drawView(world, mirrorView(m), w, h, t.fbo);
            ++stats.mirrors;
        }
    }

    void render(const World& world, int width, int height) {
        stats = {};
        deleteReleasedBuffers();
        assetsDir = world.assetsDir();
        // Into the framebuffer bound on entry: the window's, or a scaled scene target.
        GLint target = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        std::optional<FrameView> view = mainView(world, width, height);
        if (!view) {
            glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
            glViewport(0, 0, width, height);
            glDepthMask(GL_TRUE);
            glClearColor(0.07f, 0.08f, 0.1f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            return;
        }
        renderMirrors(world);
        drawView(world, *view, width, height, GLuint(target));
    }

    // A view of the world: worked out by extract, then drawn.
    void drawView(const World& world, const FrameView& view, int width, int height, GLuint target) {
        ExtractOptions options;
        options.seeThrough = [this](const std::string& name) { return texture(name).alpha; };
        RenderFrame f = extract(world, view, cache, options);
        drawFrame(f, width, height, target);
    }

    void drawFrame(const RenderFrame& f, int width, int height, GLuint target) {
        frame = &f;
        ++frameNumber;
        frameTextures.clear();
        for (const std::string& name : f.textures)
            frameTextures.push_back(texture(name));
        frameFeatures = {};
        frameFeatures.shadows = f.shadows;
        frameFeatures.fog = f.fogMode;
        frameSpots = 0;
        for (size_t i = 0; i < f.lights.size(); ++i) {
            if (f.lights[i].color.w > -1.5f) frameSpots |= uint8_t(1u << i);
        }
        stats.lights = std::max(stats.lights, int(f.lights.size()));
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        if (f.shadows) {
            sortCasters(f);
            shadowPass(f.lightViewProj, f.softShadows);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        glDepthMask(GL_TRUE);
        clearView(f);
        uploadFrameInstances(f);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, f.shadows ? frameShadowTexture : 0);
        glActiveTexture(GL_TEXTURE0);
        // The view mirrors x (left-handed), so front faces wind clockwise on screen.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(f.view.mirrored ? GL_CCW : GL_CW);
        drawOpaque(f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawTransparent(f);
        glDisable(GL_CULL_FACE);
        if (f.view.main) drawParticles(f);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glBindVertexArray(0);
        glFrontFace(GL_CCW);
        frame = nullptr;
    }

    // The clear the camera asks for, and the sky in place of a colour clear, before everything
    // else and with no depth test: on a CPU rasterizer one plain pass over the screen costs
    // less than a depth-tested one after the opaque geometry (which reads the depth of every
    // pixel to find the few it may still colour), and what is drawn next covers it all the
    // same.
    void clearView(const RenderFrame& f) {
        Color bg = f.view.background;
        glClearColor(bg.r, bg.g, bg.b, 1);
        GLbitfield clear = GL_DEPTH_BUFFER_BIT;
        if (f.view.clearFlags == CameraClearFlags::SolidColor) clear |= GL_COLOR_BUFFER_BIT;
        if (f.view.clearFlags != CameraClearFlags::Nothing) glClear(clear);
        if (f.view.clearFlags != CameraClearFlags::Skybox) return;
        sky.use();
        sky.set("uInverseViewProj", glm::inverse(f.view.proj * f.view.view));
        sky.set("uTop", f.skyTop);
        sky.set("uHorizon", f.skyHorizon);
        sky.set("uGround", f.skyGround);
        sky.set("uSunDirection", f.toSun);
        sky.set("uSunColor", f.sunDiscColor);
        sky.set("uSunDisc", f.sunDisc ? 1.0f : 0.0f);
        sky.set("uFlash", f.flash);
        glDepthMask(GL_FALSE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(skyVao);
        glDrawElements(GL_TRIANGLES, skyIndices, GL_UNSIGNED_SHORT, nullptr);
        ++stats.drawCalls;
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }

    // The opaque runs' instances, then the see-through draws' (one each).
    void uploadFrameInstances(const RenderFrame& f) {
        upload.assign(f.instances.begin(), f.instances.end());
        for (const TransparentDraw& t : f.transparent)
            upload.push_back(t.instance);
        uploadInstances();
    }

    // One instanced draw per run. A software rasterizer starts on what it was given only when
    // it is flushed, and the thread that submits also works out the vertices: handed over in
    // parts, the first parts are shaded on its threads while the rest are still being
    // submitted, instead of all of it after the whole frame's submission.
    void drawOpaque(const RenderFrame& f) {
        const std::vector<DrawRun>& runs = f.opaque;
        const size_t parts = std::min<size_t>(kOpaqueParts, std::max<size_t>(1, runs.size() / 4));
        for (size_t i = 0; i < runs.size(); ++i) {
            if (i > 0 && i * parts / runs.size() != (i - 1) * parts / runs.size()) glFlush();
            const DrawRun& run = runs[i];
            GpuMesh& g = gpuMesh(*run.key.mesh);
            if (!useLit(run.key)) continue;
            bindInstances(g, run.first);
            glBindTexture(GL_TEXTURE_2D, frameTextures[run.key.texture].id);
            drawPart(run.key, GLsizei(run.count));
        }
    }

    void drawTransparent(const RenderFrame& f) {
        const size_t first = f.instances.size();
        for (size_t i = 0; i < f.transparent.size(); ++i) {
            const DrawKey& key = f.transparent[i].key;
            if (!useLit(key)) continue;
            GpuMesh& g = gpuMesh(*key.mesh);
            bindInstances(g, first + i);
            glBindTexture(GL_TEXTURE_2D, frameTextures[key.texture].id);
            drawPart(key, 1);
        }
    }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;
Status SceneRenderer::init() {
    return impl_->init();
}
void SceneRenderer::render(const World& world, int width, int height) {
    impl_->render(world, width, height);
}
void SceneRenderer::shutdown() {
    impl_->shutdown();
}
const RenderStats& SceneRenderer::stats() const {
    return impl_->stats;
}
void SceneRenderer::setShadowMapSize(int pixels) {
    int p = 256;
    while (p < pixels && p < 8192)
        p *= 2;
    impl_->shadowSize = p;
}

}  // namespace bw
