#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <array>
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
#include "platform/render/SceneShaders.h"

namespace bw {

namespace {

constexpr float kShadowDistance = 60;   // metres in front of the camera that get shadows
constexpr float kShadowStep = 8;        // metres the shadow box moves at a time across the sun
constexpr float kShadowDepthStep = 16;  // and along it (its depth range has room to spare)
constexpr int kStillFrames = 20;        // frames a caster stands before it counts as still
constexpr float kCellSize = 32;         // metres a side of the cells that large meshes are cut into
constexpr size_t kOpaqueParts = 4;      // the opaque draws are handed to the rasterizer in parts

// Colours that show the same on an 8-bit screen.
bool sameShade(const Vec3& a, const Vec3& b) {
    Vec3 d = glm::abs(a - b);
    return std::max({d.x, d.y, d.z}) < 0.5f / 255;
}

// The distance bands of BatchKey::band, in metres from the eye: fine near, where a wall hides
// the most, coarse far away. Each band costs a draw more for a mesh that has copies in it.
uint8_t distanceBand(float metres) {
    constexpr float kBandEnds[] = {25, 60, 120, 250};
    uint8_t band = 0;
    for (float end : kBandEnds)
        band += metres >= end ? 1 : 0;
    return band;
}

struct Instance {
    Mat4 model;
    Vec4 color;
    Vec4 emission;     // rgb, unlit flag
    Vec4 uvTransform;  // scale xy, offset zw
    Vec4 extra;        // receives shadows, smoothness
};
static_assert(sizeof(Instance) == 32 * sizeof(float));

struct ParticleInstance {
    Vec4 positionSize;
    Vec4 color;
    Vec4 velocityAngle;
    Vec4 shape;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
};

struct GpuTexture {
    GLuint id = 0;
    bool alpha = false;
};

struct BatchKey {
    const MeshData* mesh;
    uint32_t cell;
    uint32_t part;
    GLuint texture;
    bool shadowed;  // some of it can lie in a shadow: drawn by a variant that samples the map
    // How far from the eye (distanceBand): a mesh placed all over a level is drawn once a band,
    // near to far, so its far copies are not shaded before the near walls that hide them.
    uint8_t band = 0;
    bool operator<(const BatchKey& o) const {
        return std::tie(mesh, cell, part, texture, shadowed, band) <
               std::tie(o.mesh, o.cell, o.part, o.texture, o.shadowed, o.band);
    }
};

// A cell of a mesh (MeshCells.h): what casts shadows is listed by it.
using CellKey = std::pair<const MeshData*, uint32_t>;

struct TransparentDraw {
    BatchKey key;
    Instance instance;
    float distance;
};

Vec3 toVec3(const Color& c) {
    return {c.r, c.g, c.b};
}

// Planes (normal, d) of a view-projection's frustum; a point p is inside when dot(n,p)+d >= 0.
std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
    Mat4 t = glm::transpose(m);
    std::array<Vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                             t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (auto& plane : p)
        plane /= glm::length(Vec3(plane));
    return p;
}

bool sphereVisible(const std::array<Vec4, 6>& planes, const Vec3& c, float r) {
    for (const auto& p : planes) {
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    }
    return true;
}

}  // namespace

// What a lit draw needs compiled in.
struct LitFeatures {
    bool textured = false, shadows = false;
    int fog = 0, lights = 0;
    int key() const { return int(textured) | int(shadows) << 1 | fog << 2 | lights << 4; }
};

struct SceneRenderer::Impl {
    GlShader shadow, sky, particle;
    std::map<int, std::unique_ptr<GlShader>> litPrograms;
    std::map<int, int64_t> litSetUp;  // program key -> frame its per-frame uniforms were set
    int64_t frameNumber = 0;
    LitFeatures frameFeatures;
    std::function<void(GlShader&)> frameUniforms;
    GLuint skyVao = 0, skyVbo = 0, skyIbo = 0, particleVao = 0, particleVbo = 0, instanceVbo = 0;
    GLsizei skyIndices = 0;
    size_t instanceCapacity = 0, particleCapacity = 0;
    std::unordered_map<const MeshData*, GpuMesh> meshes;
    std::unordered_map<const MeshData*, MeshCells> meshCells;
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
    std::set<std::string, std::less<>> reported;
    RenderStats stats;
    std::filesystem::path assetsDir;

    // This frame's work.
    std::map<BatchKey, std::vector<Instance>> opaque;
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
    std::vector<TransparentDraw> transparent;
    std::vector<Instance> upload;
    std::vector<ParticleInstance> particles;

    ~Impl() {
        if (releaseListener) removeMeshReleaseListener(releaseListener);
    }

    void forgetMesh(const MeshData& m) {
        meshCells.erase(&m);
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
        meshCells.clear();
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
        std::string head =
            "#version 330 core\n#define TEXTURED " + std::to_string(int(f.textured)) +
            "\n#define SHADOWS " + std::to_string(int(f.shadows)) + "\n#define FOG " +
            std::to_string(f.fog) + "\n#define LIGHTS " + std::to_string(f.lights) + "\n";
        auto program = std::make_unique<GlShader>();
        std::string vs = head + shaders::kLitVertex, fs = head + shaders::kLitFragment;
        if (auto built = program->build("lit", vs.c_str(), fs.c_str()); !built)
            return built.failure();
        return litPrograms.emplace(f.key(), std::move(program)).first->second.get();
    }

    // The lit program for a draw, with this frame's uniforms set on first use.
    GlShader* useLit(const BatchKey& key) {
        LitFeatures f = frameFeatures;
        f.textured = key.texture != white.id;
        f.shadows = f.shadows && key.shadowed;
        auto program = litProgram(f);
        if (!program) {
            reportOnce("lit:" + std::to_string(f.key()), "render: " + program.error());
            return nullptr;
        }
        GlShader* p = *program;
        p->use();
        if (litSetUp[f.key()] != frameNumber) {
            litSetUp[f.key()] = frameNumber;
            frameUniforms(*p);
        }
        return p;
    }

    void reportOnce(const std::string& key, const std::string& text) {
        if (reported.insert(key).second) logError(text);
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
                reportOnce("texture:" + name,
                           "render: texture \"" + name +
                               "\" is neither a procedural texture nor a readable file (" +
                               file.error() + "); drawing the material untextured");
                return textures.emplace(name, white).first->second;
            }
        }
        return textures.emplace(name, makeTexture(*img, false)).first->second;
    }

    const MeshCells& cellsOf(const MeshData& m) {
        auto it = meshCells.find(&m);
        if (it == meshCells.end()) it = meshCells.emplace(&m, cutIntoCells(m, kCellSize)).first;
        return it->second;
    }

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

    void drawPart(const BatchKey& key, GLsizei count) {
        const MeshPart& p = cellsOf(*key.mesh).cells[key.cell].parts[key.part];
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(p.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(size_t(p.firstIndex) * sizeof(uint32_t)),
                                count);
        ++stats.drawCalls;
        stats.instances += count;
        stats.triangles += int(p.indexCount / 3) * count;
    }

    // shadowBox: the light's frustum planes, or none when nothing casts shadows this frame.
    // What the fog hides wholly (beyond hiddenBeyond metres) is not drawn, though it may still
    // cast a shadow onto what is.
    // casting: collect the shadow casters too (the main view; a mirror casts no shadows).
    void gather(const World& world, const std::array<Vec4, 6>& view, const Vec3& cameraPos,
                const std::array<Vec4, 6>* shadowBox, float hiddenBeyond, bool casting = true) {
        opaque.clear();
        casters.clear();
        movingCasters.clear();
        nextCasterModels.clear();
        transparent.clear();
        for (MeshRenderer* r : EnabledList<MeshRenderer>::of(world)) {
            const MeshData* mesh = proceduralMesh(world, r->mesh);
            if (!mesh) {
                reportOnce("mesh:" + r->mesh, "render: '" + r->gameObject()->path() +
                                                  "' names the mesh \"" + r->mesh +
                                                  "\", which is not a procedural mesh");
                continue;
            }
            Mat4 model = r->transform().worldMatrix();
            float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                    glm::length(Vec3(model[2]))});
            Instance base;
            base.model = model;
            bool casts = casting && r->castShadows && !mesh->flat;
            bool still = false;
            if (casts) {
                auto last = casterModels.find(r);
                int frames = last != casterModels.end() && last->second.model == model
                                 ? last->second.stillFrames + 1
                                 : 0;
                still = frames >= kStillFrames;
                nextCasterModels.emplace(r, CasterState{model, std::min(frames, kStillFrames)});
            }
            const std::vector<MeshCell>& cells = cellsOf(*mesh).cells;
            for (uint32_t c = 0; c < cells.size(); ++c) {
                const MeshCell& cell = cells[c];
                Vec3 center = Vec3(model * Vec4(cell.center, 1));
                float radius = cell.radius * scale;
                float distance = glm::length(center - cameraPos);
                if (casts && distance < kShadowDistance * 2 + radius)
                    (still ? casters : movingCasters)[{mesh, c}].push_back(base);
                if (distance - radius > hiddenBeyond || !sphereVisible(view, center, radius))
                    continue;
                // What lies outside the shadow map's box is lit by the sun all over, so it
                // is drawn without looking up the map.
                bool shadowed =
                    r->receiveShadows && shadowBox && sphereVisible(*shadowBox, center, radius);
                addDraws(*r, base, {mesh, c, 0, 0, shadowed, distanceBand(distance)}, distance);
            }
        }
    }

    // The draws of each part of a mesh's cell that has triangles.
    void addDraws(const MeshRenderer& r, const Instance& base, BatchKey key, float distance) {
        static const Material kDefault;
        const MeshCell& cell = cellsOf(*key.mesh).cells[key.cell];
        for (key.part = 0; key.part < key.mesh->parts.size(); ++key.part) {
            if (cell.parts[key.part].indexCount == 0) continue;
            const Material& mat = key.part < r.materials.size() ? r.materials[key.part] : kDefault;
            const GpuTexture& tex = texture(mat.texture);
            Instance in = base;
            in.color = Vec4(mat.color.r, mat.color.g, mat.color.b, mat.color.a);
            in.emission = Vec4(toVec3(mat.emission), mat.unlit ? 1.0f : 0.0f);
            in.uvTransform = Vec4(mat.mainTextureScale, mat.mainTextureOffset);
            in.extra = Vec4(r.receiveShadows ? 1 : 0, std::clamp(mat.smoothness, 0.0f, 1.0f), 0, 0);
            key.texture = tex.id;
            if (mat.color.a < 0.999f || tex.alpha) {
                transparent.push_back({key, in, distance});
            } else {
                opaque[key].push_back(in);
            }
        }
    }

    // The light's view-projection for a shadow box in front of the camera. The box moves in
    // steps of kShadowStep metres, not with every texel the camera moves, and is that much
    // larger: while it stands, the map of what stands still is drawn once and kept.
    Mat4 shadowMatrix(const Vec3& toSun, const Vec3& camPos, const Vec3& camForward) {
        float radius = kShadowDistance * 0.5f + kShadowStep;
        Vec3 center = camPos + camForward * kShadowDistance * 0.4f;
        Vec3 up = std::abs(toSun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        Mat4 view = glm::lookAtLH(Vec3(0), -toSun, up);
        Vec3 c = Vec3(view * Vec4(center, 1));
        c = glm::floor(c / Vec3(kShadowStep, kShadowStep, kShadowDepthStep)) *
            Vec3(kShadowStep, kShadowStep, kShadowDepthStep);
        Mat4 proj = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                    c.z - radius * 4, c.z + radius * 2);
        return proj * view;
    }

    // The casters of a list inside the light's box, as runs of the upload buffer.
    using CasterRuns = std::vector<std::pair<CellKey, std::pair<size_t, size_t>>>;
    CasterRuns cullCasters(std::map<CellKey, std::vector<Instance>>& list,
                           const std::array<Vec4, 6>& planes) {
        CasterRuns runs;
        for (auto& [where, instances] : list) {
            size_t first = upload.size();
            const MeshCell& cell = cellsOf(*where.first).cells[where.second];
            Vec3 centerLocal = cell.center;
            float r0 = cell.radius;
            for (const auto& in : instances) {
                Vec3 c = Vec3(in.model * Vec4(centerLocal, 1));
                float s = std::max({glm::length(Vec3(in.model[0])), glm::length(Vec3(in.model[1])),
                                    glm::length(Vec3(in.model[2]))});
                if (sphereVisible(planes, c, r0 * s)) upload.push_back(in);
            }
            if (upload.size() > first) runs.push_back({where, {first, upload.size() - first}});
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
        std::array<Vec4, 6> planes = frustumPlanes(lightViewProj);
        upload.clear();
        CasterRuns still = cullCasters(casters, planes);
        CasterRuns moving = cullCasters(movingCasters, planes);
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

    std::vector<Vec4> lightPos, lightCol, lightDir;

    void gatherLights(const World& world, const Vec3& camPos) {
        std::vector<const Light*> locals;
        for (const Light* l : EnabledList<Light>::of(world)) {
            if (l->type != LightType::Directional && l->intensity > 0 && l->range > 0)
                locals.push_back(l);
        }
        std::sort(locals.begin(), locals.end(), [&](const Light* a, const Light* b) {
            return glm::length(a->transform().position() - camPos) - a->range <
                   glm::length(b->transform().position() - camPos) - b->range;
        });
        int n = std::min(int(locals.size()), shaders::kMaxLights);
        lightPos.assign(size_t(n), Vec4(0));
        lightCol.assign(size_t(n), Vec4(0));
        lightDir.assign(size_t(n), Vec4(0));
        for (int i = 0; i < n; ++i) {
            const Light* l = locals[size_t(i)];
            lightPos[size_t(i)] = Vec4(l->transform().position(), l->range);
            float half = glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f);
            bool spot = l->type == LightType::Spot;
            lightCol[size_t(i)] =
                Vec4(toVec3(l->color) * l->intensity, spot ? std::cos(half) : -2.0f);
            lightDir[size_t(i)] =
                Vec4(l->transform().forward(), spot ? std::cos(half * 0.75f) : 1.0f);
        }
        stats.lights = n;
    }

    void drawParticles(const World& world, const Mat4& view, const Mat4& proj) {
        for (bool additive : {false, true}) {
            particles.clear();
            for (const ParticleSystem* ps : EnabledList<ParticleSystem>::of(world)) {
                if (ps->additive() != additive) continue;
                float shape = float(int(ps->shape()));
                for (const Particle& p : ps->particles()) {
                    float life = std::clamp(p.age / std::max(p.lifetime, 1e-3f), 0.0f, 1.0f);
                    float fade = additive ? 1 - life * life : std::min(1.0f, (1 - life) * 4);
                    float streak = glm::length(p.velocity) * 0.045f;
                    particles.push_back({Vec4(p.position, p.size),
                                         Vec4(p.color.r, p.color.g, p.color.b, p.color.a * fade),
                                         Vec4(p.velocity, p.angle), Vec4(shape, streak, 0, 0)});
                }
            }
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
            particle.set("uView", view);
            particle.set("uProjection", proj);
            particle.set("uTexture", 0);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, particleDot.id);
            glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glBindVertexArray(particleVao);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(particles.size()));
            ++stats.drawCalls;
        }
    }

    // Where a pass looks from: the main camera, or a mirror.
    struct ViewSpec {
        Mat4 view, proj;
        Vec3 position, forward;
        CameraClearFlags clearFlags = CameraClearFlags::Skybox;
        Color background;
        bool main = true;       // the window's view: shadows, and the casters' frame count
        bool mirrored = false;  // the image reversed: front faces wind the other way
    };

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
            ViewSpec v;
            v.view = m.viewMatrix();
            v.proj = m.projectionMatrix();
            v.position = m.transform().position();
            v.forward = m.transform().forward();
            v.main = false;
            v.mirrored = true;
            drawView(world, v, w, h, t.fbo);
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
        Camera* cam = Camera::mainOf(world);
        if (!cam || width <= 0 || height <= 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
            glViewport(0, 0, width, height);
            glDepthMask(GL_TRUE);
            glClearColor(0.07f, 0.08f, 0.1f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            return;
        }
        renderMirrors(world);
        ViewSpec v;
        v.view = cam->viewMatrix();
        v.proj = cam->projectionMatrix(float(width) / float(height));
        v.position = cam->transform().position();
        v.forward = cam->transform().forward();
        v.clearFlags = cam->clearFlags;
        v.background = cam->backgroundColor;
        drawView(world, v, width, height, GLuint(target));
    }

    void drawView(const World& world, const ViewSpec& cam, int width, int height, GLuint target) {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        glDepthMask(GL_TRUE);
        const RenderSettings& look = RenderSettings::activeOf(world);
        Mat4 view = cam.view;
        Mat4 proj = cam.proj;
        Mat4 viewProj = proj * view;
        Vec3 camPos = cam.position;

        float flash = 0;
        for (const ParticleSystem* ps : EnabledList<ParticleSystem>::of(world)) {
            flash = std::max(flash, ps->flashIntensity());
        }
        const Light* sun = nullptr;
        for (const Light* l : EnabledList<Light>::of(world)) {
            if (l->type == LightType::Directional && (!sun || l->intensity > sun->intensity))
                sun = l;
        }
        Vec3 toSun = sun ? -sun->transform().forward() : glm::normalize(Vec3(0.3f, 1, -0.4f));
        Vec3 sunColor =
            sun ? toVec3(sun->color) * sun->intensity * std::max(0.0f, look.sunIntensityScale)
                : Vec3(0);

        bool shadows = cam.main && sun && sun->shadows != LightShadows::None && toSun.y > 0.02f;
        Mat4 lightViewProj(1.0f);
        std::array<Vec4, 6> shadowBox{};
        if (shadows) {
            lightViewProj = shadowMatrix(toSun, camPos, cam.forward);
            shadowBox = frustumPlanes(lightViewProj);
        }
        // Wholly fogged, a surface is the fog's colour; it may go undrawn only where what is
        // behind it has that colour too: the sky's horizon, or a clear colour the same.
        Vec3 fogShade = look.fogColor.a > 0 ? toVec3(look.fogColor) : toVec3(look.skyHorizonColor);
        bool fogIsBackground = false;
        if (cam.clearFlags == CameraClearFlags::Skybox) {
            fogIsBackground = sameShade(fogShade, toVec3(look.skyHorizonColor));
        } else if (cam.clearFlags == CameraClearFlags::SolidColor) {
            fogIsBackground = sameShade(fogShade, toVec3(cam.background));
        }
        gather(world, frustumPlanes(viewProj), camPos, shadows ? &shadowBox : nullptr,
               fogIsBackground ? look.fogHidesBeyond() : std::numeric_limits<float>::infinity(),
               cam.main);
        if (cam.main) casterModels.swap(nextCasterModels);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        if (shadows) {
            shadowPass(lightViewProj, sun->shadows == LightShadows::Soft);
            glBindFramebuffer(GL_FRAMEBUFFER, target);
            glViewport(0, 0, width, height);
        }

        Color bg = cam.background;
        glClearColor(bg.r, bg.g, bg.b, 1);
        GLbitfield clear = GL_DEPTH_BUFFER_BIT;
        if (cam.clearFlags == CameraClearFlags::SolidColor) clear |= GL_COLOR_BUFFER_BIT;
        if (cam.clearFlags != CameraClearFlags::Nothing) glClear(clear);
        // The sky in place of a colour clear, before everything else and with no depth test:
        // on a CPU rasterizer one plain pass over the screen costs less than a depth-tested
        // one after the opaque geometry (which reads the depth of every pixel to find the
        // few it may still colour), and what is drawn next covers it all the same.
        if (cam.clearFlags == CameraClearFlags::Skybox) {
            sky.use();
            sky.set("uInverseViewProj", glm::inverse(viewProj));
            sky.set("uTop", toVec3(look.skyTopColor));
            sky.set("uHorizon", toVec3(look.skyHorizonColor));
            sky.set("uGround", toVec3(look.groundColor));
            sky.set("uSunDirection", toSun);
            sky.set("uSunColor", sun ? toVec3(sun->color) : Vec3(0));
            sky.set("uSunDisc", look.sunDisc && sun ? 1.0f : 0.0f);
            sky.set("uFlash", flash);
            glDepthMask(GL_FALSE);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glBindVertexArray(skyVao);
            glDrawElements(GL_TRIANGLES, skyIndices, GL_UNSIGNED_SHORT, nullptr);
            ++stats.drawCalls;
            glDepthMask(GL_TRUE);
            glEnable(GL_DEPTH_TEST);
        }

        // Opaque: one instanced draw per mesh part and texture.
        // Near to far, and what lies flat on the ground last: hidden pixels then fail the depth
        // test before they are shaded.
        upload.clear();
        std::vector<std::pair<const BatchKey*, std::pair<size_t, size_t>>> runs;
        auto distance = [&](const Instance& in) { return glm::length(Vec3(in.model[3]) - camPos); };
        for (auto& [key, list] : opaque) {
            std::sort(list.begin(), list.end(), [&](const Instance& a, const Instance& b) {
                return distance(a) < distance(b);
            });
        }
        // A run is as near as its nearest instance's cell (a cut mesh's cells lie apart).
        struct Run {
            const BatchKey* key;
            std::vector<Instance>* list;
            float distance;
        };
        std::vector<Run> ordered;
        for (auto& [key, list] : opaque) {
            Vec3 center = cellsOf(*key.mesh).cells[key.cell].center;
            ordered.push_back(
                {&key, &list, glm::length(Vec3(list.front().model * Vec4(center, 1)) - camPos)});
        }
        std::stable_sort(ordered.begin(), ordered.end(), [&](const Run& a, const Run& b) {
            if (a.key->mesh->flat != b.key->mesh->flat) return !a.key->mesh->flat;
            return a.distance < b.distance;
        });
        for (const Run& run : ordered) {
            runs.push_back({run.key, {upload.size(), run.list->size()}});
            upload.insert(upload.end(), run.list->begin(), run.list->end());
        }
        std::sort(transparent.begin(), transparent.end(),
                  [](const TransparentDraw& a, const TransparentDraw& b) {
                      return a.distance > b.distance;
                  });
        size_t transparentFirst = upload.size();
        for (const auto& t : transparent)
            upload.push_back(t.instance);
        uploadInstances();

        ++frameNumber;
        gatherLights(world, camPos);
        frameFeatures = {};
        frameFeatures.shadows = shadows;
        frameFeatures.fog = look.fog ? std::clamp(int(look.fogMode), 1, 3) : 0;
        frameFeatures.lights = int(lightPos.size());
        float amb = std::max(0.0f, look.ambientIntensity) + flash * 1.5f;
        frameUniforms = [&, shadows, amb, fogShade](GlShader& lit) {
            lit.set("uViewProj", viewProj);
            lit.set("uTexture", 0);
            lit.set("uShadowMap", 1);
            lit.set("uShadowStrength", sun ? std::clamp(sun->shadowStrength, 0.0f, 1.0f) : 0.0f);
            lit.set("uShadowMatrix", lightViewProj);
            lit.set("uShadowBias", 1.5f * kShadowDistance / float(shadowSize));
            lit.set("uSunDirection", toSun);
            lit.set("uSunColor", sunColor);
            lit.set("uAmbientSky", toVec3(look.ambientSkyColor) * amb);
            lit.set("uAmbientGround", toVec3(look.groundColor) * amb * 0.6f);
            lit.set("uCameraPosition", camPos);
            lit.set("uFog", Vec4(0, look.fogStartDistance, look.fogEndDistance, look.fogDensity));
            lit.set("uFogColor", fogShade);
            int n = int(lightPos.size());
            if (n > 0) {
                lit.setArray("uLightPosition[0]", lightPos.data(), n);
                lit.setArray("uLightColor[0]", lightCol.data(), n);
                lit.setArray("uLightDirection[0]", lightDir.data(), n);
            }
            (void)shadows;
        };
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows ? frameShadowTexture : 0);
        glActiveTexture(GL_TEXTURE0);

        // The view mirrors x (left-handed), so front faces wind clockwise on screen.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(cam.mirrored ? GL_CCW : GL_CW);
        // A software rasterizer starts on what it was given only when it is flushed, and the
        // thread that submits also works out the vertices: handed over in parts, the first
        // parts are shaded on its threads while the rest are still being submitted, instead
        // of all of it after the whole frame's submission.
        const size_t parts = std::min<size_t>(kOpaqueParts, std::max<size_t>(1, runs.size() / 4));
        for (size_t i = 0; i < runs.size(); ++i) {
            if (i > 0 && i * parts / runs.size() != (i - 1) * parts / runs.size()) glFlush();
            auto& [key, range] = runs[i];
            GpuMesh& g = gpuMesh(*key->mesh);
            if (!useLit(*key)) continue;
            bindInstances(g, range.first);
            glBindTexture(GL_TEXTURE_2D, key->texture);
            drawPart(*key, GLsizei(range.second));
        }

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (size_t i = 0; i < transparent.size(); ++i) {
            const BatchKey& key = transparent[i].key;
            if (!useLit(key)) continue;
            GpuMesh& g = gpuMesh(*key.mesh);
            bindInstances(g, transparentFirst + i);
            glBindTexture(GL_TEXTURE_2D, key.texture);
            drawPart(key, 1);
        }
        glDisable(GL_CULL_FACE);
        if (cam.main) drawParticles(world, view, proj);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glBindVertexArray(0);
        glFrontFace(GL_CCW);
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
