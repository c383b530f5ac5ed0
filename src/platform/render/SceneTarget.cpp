/*
 * Draws the scene into an off-screen framebuffer and copies the result to the window. Each frame
 * goes through begin, the caller's drawing, then present; begin rebuilds the buffers through make
 * when the size, sample count or smoothing choice differs from the stored one. With samples,
 * present first resolves into a second framebuffer, and the smoothing pass or a plain blit then
 * reads from that one. A zero GL name means the object does not exist, which both begin and the
 * cleanup rely on.
 */
#include "platform/render/SceneTarget.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "platform/render/EdgeSmoothing.h"

namespace bw {

namespace {

unsigned colourTexture(int width, int height) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 is allocated, and GL's default minifying filter expects mipmaps, so without
    // this the texture would be incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

}  // namespace

SceneTarget::SceneTarget() = default;
SceneTarget::~SceneTarget() = default;

// Caps the wish at the driver's limit: 8 wanted with a limit of 4 gives 4. The limit starts at 0,
// so a query that writes nothing yields no multisampling.
int SceneTarget::supportedSamples(int wanted) {
    if (wanted <= 1) return 0;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    return most > 1 ? std::min(wanted, int(most)) : 0;
}

void SceneTarget::make(int width, int height, int samples, bool sampled) {
    shutdownBuffers();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // A sample count of 0 gives ordinary single-sample storage, so one call serves both cases.
    // Depth and colour must use the same count or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (samples > 0 || !sampled) {
        glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    } else {
        colorTexture_ = colourTexture(width, height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_,
                               0);
    }
    if (samples > 0) {
        // A multisampled target resolves only into one of its own size and format; the
        // stretch onto the window is a second, ordinary step.
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        if (sampled) {
            resolveTexture_ = colourTexture(width, height);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   resolveTexture_, 0);
        } else {
            glGenRenderbuffers(1, &resolveColor_);
            glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      resolveColor_);
        }
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    width_ = width;
    height_ = height;
    samples_ = samples;
    sampled_ = sampled;
}

void SceneTarget::begin(int width, int height, int samples, bool smoothEdges) {
    // Clamped before the comparison, so a negative count matches a stored 0 instead of forcing a
    // rebuild every frame.
    samples = std::max(0, samples);
    if (!fbo_ || width != width_ || height != height_ || samples != samples_ ||
        smoothEdges != sampled_)
        make(width, height, samples, smoothEdges);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void SceneTarget::present(int width, int height) {
    // Blits to the window obey the scissor rectangle, so one left on by the scene would crop the
    // picture. It stays off afterwards.
    glDisable(GL_SCISSOR_TEST);
    unsigned fromFbo = fbo_, fromTexture = colorTexture_;
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        fromFbo = resolveFbo_;
        fromTexture = resolveTexture_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (sampled_) {
        if (!smoothing_) smoothing_ = std::make_unique<EdgeSmoothing>();
        // A false return falls through to the plain blit, so the frame still appears, unsmoothed.
        if (smoothing_->draw(fromTexture, width_, height_, width, height)) return;
    }
    // Binding GL_FRAMEBUFFER to 0 above also replaced the read binding, so the source has to be
    // bound again.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fromFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    bool same = width == width_ && height == height_;
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneTarget::shutdownBuffers() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (colorTexture_) glDeleteTextures(1, &colorTexture_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
    if (resolveTexture_) glDeleteTextures(1, &resolveTexture_);
    // Zeroed names make a repeated call harmless and make the next begin build everything anew.
    fbo_ = color_ = depth_ = colorTexture_ = resolveFbo_ = resolveColor_ = resolveTexture_ = 0;
    width_ = height_ = samples_ = 0;
    sampled_ = false;
}

// The smoothing pass is released only here, so it survives the rebuilds that make does through
// shutdownBuffers.
void SceneTarget::shutdown() {
    shutdownBuffers();
    if (smoothing_) smoothing_->shutdown();
    smoothing_.reset();
}

}  // namespace bw
