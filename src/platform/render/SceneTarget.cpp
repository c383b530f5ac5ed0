/*
 * Keeps one framebuffer with a colour and a depth renderbuffer, whose storage is remade only when
 * the requested size changes. A frame runs begin, the drawing, then present, which reads the size
 * begin stored and ends with framebuffer 0 bound.
 */
#include "platform/render/SceneTarget.h"

#include <epoxy/gl.h>

namespace bw {

void SceneTarget::begin(int width, int height) {
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    if (width != width_ || height != height_) {
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        width_ = width;
        height_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void SceneTarget::present(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor test clips blits as well, so a rectangle left enabled would cut the stretched
    // picture. It stays off afterwards.
    glDisable(GL_SCISSOR_TEST);
    // Depth is left out because GL_LINEAR is only allowed for colour. A 640 x 360 target on a 1280
    // x 720 window is doubled each way.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneTarget::shutdown() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names and sizes make a later begin create and size everything again.
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

}  // namespace bw
