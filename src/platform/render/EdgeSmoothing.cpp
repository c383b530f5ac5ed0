/*
 * Runs a full-screen filter over a finished scene texture. The first draw() builds the shader and
 * the vertex array, and later calls reuse them; a failed build is remembered, so draw() returns
 * false at once until shutdown() resets it.
 */
#include "platform/render/EdgeSmoothing.h"

#include <epoxy/gl.h>

#include "platform/core/Log.h"
#include "platform/render/GlShader.h"

namespace bw {

namespace {

// One triangle that covers the screen, from the vertex index alone.
const char* kVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A pixel counts as an edge when the brightness range of it and its four diagonal neighbours
// reaches 12.5% of the brightest, or 0.0312 in dark places: at 0.8 the step must be 0.1. The
// centre is kept one texel inside the border because texelFetch outside the texture is undefined.
// Blend a takes two taps near the centre, b adds two further out; if b's brightness leaves the
// local range, it has reached past the edge and a is used.
const char* kFragment = R"(#version 330 core
uniform sampler2D uScene;
uniform vec2 uTexel;
in vec2 vUv;
out vec4 oColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
// Unfiltered fetches for the taps every pixel makes: a software rasterizer spends most of a
// filtered fetch on the filter.
vec3 at(ivec2 p) { return texelFetch(uScene, p, 0).rgb; }
void main() {
    ivec2 size = textureSize(uScene, 0);
    ivec2 p = clamp(ivec2(vUv * vec2(size)), ivec2(1), size - 2);
    vec3 m = at(p);
    float lM = luma(m);
    float lNW = luma(at(p + ivec2(-1, -1)));
    float lNE = luma(at(p + ivec2(1, -1)));
    float lSW = luma(at(p + ivec2(-1, 1)));
    float lSE = luma(at(p + ivec2(1, 1)));
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.0312, lMax * 0.125)) {
        oColor = vec4(m, 1.0);
        return;
    }
    // Across the step is where the brightness changes most; blend along it.
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec2 uv = (vec2(p) + 0.5) * uTexel;
    vec3 a = 0.5 * (texture(uScene, uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(uScene, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, uv - dir * 0.5).rgb +
                               texture(uScene, uv + dir * 0.5).rgb);
    float lB = luma(b);
    oColor = vec4((lB < lMin || lB > lMax) ? a : b, 1.0);
}
)";

}  // namespace

bool EdgeSmoothing::build() {
    if (auto built = shader_.build("edge smoothing", kVertex, kFragment); !built) {
        logError("render: " + built.error() + " (edges drawn unsmoothed)");
        failed_ = true;
        return false;
    }
    // A uniform is set on the program in use, so use() comes first. The sampler's unit stays with
    // the program and need not be set for each draw.
    shader_.use();
    shader_.set("uScene", 0);
    // Holds no attributes, but a core profile context does not draw without a vertex array bound.
    // A nonzero vao_ also marks the pass as built.
    glGenVertexArrays(1, &vao_);
    return true;
}

bool EdgeSmoothing::draw(unsigned texture, int texWidth, int texHeight, int width, int height) {
    if (failed_ || (!vao_ && !build())) return false;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    shader_.use();
    shader_.set("uTexel", Vec2(1.0f / float(texWidth), 1.0f / float(texHeight)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(vao_);
    // Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), so the screen lies wholly inside one
    // triangle, with no diagonal seam.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Depth writes come back on because the mask also governs depth clears. Depth test, blending
    // and culling stay off, so later drawing must enable what it needs.
    glDepthMask(GL_TRUE);
    return true;
}

// Needs the context still current. With both members reset, a later draw() builds the pass anew.
void EdgeSmoothing::shutdown() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = 0;
    failed_ = false;
}

}  // namespace bw
