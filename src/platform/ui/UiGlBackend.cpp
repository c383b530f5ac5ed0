/*
 * Draws ImGui's draw lists into the window's framebuffer with two programs that share a vertex
 * shader: one samples a texture, the other outputs the vertex colour alone. init builds both, a
 * one-pixel white texture and a vertex array over two streamed buffers. render uploads each list
 * in turn and draws its commands under their scissor rectangles, choosing the program by whether a
 * command uses the white texture. The GL context must be current for all of it, and init must
 * succeed before render.
 */
#include "platform/ui/UiGlBackend.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include <epoxy/gl.h>
#include <imgui.h>

#include "platform/core/Log.h"
#include "platform/render/GlTexture.h"

namespace bw {

namespace {

// The attribute locations 0, 1 and 2 must match the pointers set in init.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// Panels, fills and outlines: most of the interface's pixels need no texture fetch.
const char* kPlainFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Returns the shader even when it does not compile; the error is logged here, and build then
// reports failure because the program cannot link.
GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        logError(std::string("ui: shader does not compile: ") + log);
    }
    return s;
}

}  // namespace

bool UiGlBackend::build(Program& p, const char* fragment) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, fragment);
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // An attached shader is only marked for deletion, so it lives until its program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    p.projection = glGetUniformLocation(p.id, "uProjection");
    // The plain program has no uTexture, so its location is -1, which glUniform1i silently ignores
    // in render.
    p.sampler = glGetUniformLocation(p.id, "uTexture");
    return ok != 0;
}

bool UiGlBackend::init() {
    // After a failure here, the programs already created keep their ids, and shutdown can still
    // release them.
    if (!build(textured_, kFragment) || !build(plain_, kPlainFragment)) return false;
    const uint8_t white[4] = {255, 255, 255, 255};
    // White leaves a vertex colour unchanged when multiplied, so a solid fill looks the same
    // through either program.
    solid_ = createRgbaTexture(white, 1, 1, false);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array must be bound first: it records the index buffer binding and, through each
    // attribute pointer, the vertex buffer.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // Normalised, so the packed colour bytes reach the shader as 0 to 1, with 255 becoming 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    return true;
}

void UiGlBackend::shutdown() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    for (Program* p : {&textured_, &plain_}) {
        if (p->id) glDeleteProgram(p->id);
        p->id = 0;
    }
    deleteTexture(solid_);
    // Cleared ids make a second call do nothing.
    vao_ = vbo_ = ibo_ = solid_ = 0;
}

void UiGlBackend::render(const ImDrawData& data, int fbWidth, int fbHeight) {
    // A minimised window can have a framebuffer of size zero, which leaves nothing to draw.
    if (fbWidth <= 0 || fbHeight <= 0 || data.CmdListsCount == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, fbWidth, fbHeight);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that the framebuffer stays opaque: half-transparent over opaque
    // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    float l = data.DisplayPos.x, r = l + data.DisplaySize.x, t = data.DisplayPos.y,
          b = t + data.DisplaySize.y;
    // Stored column by column. It maps the display's left edge to -1 and right edge to 1, and its
    // top to 1 and bottom to -1, because ImGui's y runs down.
    const float ortho[16] = {2 / (r - l), 0, 0, 0,  0, 2 / (t - b),       0,
                             0,           0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t),
                             0,           1};
    // The textured program comes last and so stays bound, which is what the initial value of
    // current assumes.
    for (const Program* p : {&plain_, &textured_}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->projection, 1, GL_FALSE, ortho);
        glUniform1i(p->sampler, 0);
    }
    const Program* current = &textured_;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    // Framebuffer pixels per display unit, for example 2 on a high-density screen. Clip rectangles
    // need it because glScissor works in framebuffer pixels.
    float sx = float(fbWidth) / data.DisplaySize.x, sy = float(fbHeight) / data.DisplaySize.y;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        // Respecifying the whole buffer for each list lets the driver hand out fresh storage
        // instead of waiting for earlier draws to finish with the old contents.
        glBufferData(GL_ARRAY_BUFFER,
                     GLsizeiptr(list->VtxBuffer.Size) * GLsizeiptr(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     GLsizeiptr(list->IdxBuffer.Size) * GLsizeiptr(sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                // ImDrawCallback_ResetRenderState is a marker value and not a real function, so it
                // must not be called.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    cmd.UserCallback(list, &cmd);
                continue;
            }
            float x0 = (cmd.ClipRect.x - l) * sx, y0 = (cmd.ClipRect.y - t) * sy;
            float x1 = (cmd.ClipRect.z - l) * sx, y1 = (cmd.ClipRect.w - t) * sy;
            // An empty rectangle shows nothing, and glScissor rejects negative sizes.
            if (x1 <= x0 || y1 <= y0) continue;
            // GL counts scissor rows from the bottom: with a framebuffer 600 high, a clip whose
            // lower edge is at 200 from the top starts at 400.
            glScissor(GLint(x0), GLint(float(fbHeight) - y1), GLsizei(x1 - x0), GLsizei(y1 - y0));
            GLuint tex = GLuint(reinterpret_cast<intptr_t>(cmd.GetTexID()));
            const Program* want = tex == solid_ ? &plain_ : &textured_;
            if (want != current) {
                current = want;
                glUseProgram(current->id);
            }
            glBindTexture(GL_TEXTURE_2D, tex);
            // The base vertex is added to each index, so a list with 16-bit indices can still
            // address more than 65,536 vertices.
            glDrawElementsBaseVertex(
                GL_TRIANGLES, GLsizei(cmd.ElemCount),
                sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                reinterpret_cast<void*>(size_t(cmd.IdxOffset) * sizeof(ImDrawIdx)),
                GLint(cmd.VtxOffset));
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

unsigned UiGlBackend::createAlphaTexture(const uint8_t* pixels, int width, int height) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows of single bytes are tightly packed. With the default alignment of 4, a width that is
    // not a multiple of 4 would be read skewed; the default is restored after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Sampling gives white with the stored byte as alpha, so glyphs and RGBA sprites can share one
    // fragment shader.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

unsigned UiGlBackend::createRgbaTexture(const uint8_t* pixels, int width, int height,
                                        bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    if (mipmaps) {
        uploadMipmapped(pixels, width, height);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
    }
    // Without mipmaps the filter must not ask for them, or the texture would be incomplete and
    // sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

void UiGlBackend::deleteTexture(unsigned id) {
    GLuint t = id;
    if (t) glDeleteTextures(1, &t);
}

}  // namespace bw
