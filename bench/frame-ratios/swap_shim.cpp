// Swap timestamps for any GL program, preloaded into it (LD_PRELOAD=libswap_shim.so): each
// glXSwapBuffers or SDL_GL_SwapWindow the program calls is timed when it returns, so two
// programs with different renderers, loops and logs are measured by the same clock at the same
// point. Until one frame is not blank (its back buffer not all one colour), the back buffer is
// read before the swap; that frame's time is written as "nonblank NS". BUSWAY_SWAP_LOG names
// the file (appended to): one line per swap, CLOCK_MONOTONIC nanoseconds.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

using GLenum = unsigned int;
using GLint = int;
using GLuint = unsigned int;

constexpr GLenum kReadBuffer = 0x0C02, kBack = 0x0405;
constexpr GLenum kReadFramebuffer = 0x8CA8, kReadFramebufferBinding = 0x8CAA;
constexpr GLenum kPixelPackBuffer = 0x88EB, kPixelPackBufferBinding = 0x88ED;
constexpr GLenum kPackRowLength = 0x0D02, kPackSkipRows = 0x0D03, kPackSkipPixels = 0x0D04,
                 kPackAlignment = 0x0D05;
constexpr GLenum kRgba = 0x1908, kUnsignedByte = 0x1401;
constexpr int kGlxWidth = 0x801D, kGlxHeight = 0x801E;

struct Gl {
    void (*getIntegerv)(GLenum, GLint*) = nullptr;
    void (*readPixels)(GLint, GLint, GLint, GLint, GLenum, GLenum, void*) = nullptr;
    void (*readBuffer)(GLenum) = nullptr;
    void (*bindFramebuffer)(GLenum, GLuint) = nullptr;
    void (*bindBuffer)(GLenum, GLuint) = nullptr;
    void (*pixelStorei)(GLenum, GLint) = nullptr;
    bool ok() const {
        return getIntegerv && readPixels && readBuffer && bindFramebuffer && bindBuffer &&
               pixelStorei;
    }
};

int g_fd = -2;
bool g_seenNonBlank = false;
thread_local int t_depth = 0;  // SDL's swap may call GLX's: one frame, one line

uint64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

void writeLine(const char* prefix, uint64_t ns) {
    if (g_fd == -2) {
        const char* path = std::getenv("BUSWAY_SWAP_LOG");
        g_fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (g_fd < 0) return;
    char line[64];
    int n = std::snprintf(line, sizeof line, "%s%llu\n", prefix, (unsigned long long)ns);
    if (n > 0) (void)!write(g_fd, line, size_t(n));
}

void* glSymbol(const char* name) {
    static void* lib = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
    static auto getProc =
        lib ? reinterpret_cast<void* (*)(const unsigned char*)>(dlsym(lib, "glXGetProcAddressARB"))
            : nullptr;
    void* f = lib ? dlsym(lib, name) : nullptr;
    if (!f && getProc) f = getProc(reinterpret_cast<const unsigned char*>(name));
    return f;
}

const Gl& gl() {
    static Gl g = [] {
        Gl r;
        r.getIntegerv = reinterpret_cast<decltype(r.getIntegerv)>(glSymbol("glGetIntegerv"));
        r.readPixels = reinterpret_cast<decltype(r.readPixels)>(glSymbol("glReadPixels"));
        r.readBuffer = reinterpret_cast<decltype(r.readBuffer)>(glSymbol("glReadBuffer"));
        r.bindFramebuffer =
            reinterpret_cast<decltype(r.bindFramebuffer)>(glSymbol("glBindFramebuffer"));
        r.bindBuffer = reinterpret_cast<decltype(r.bindBuffer)>(glSymbol("glBindBuffer"));
        r.pixelStorei = reinterpret_cast<decltype(r.pixelStorei)>(glSymbol("glPixelStorei"));
        return r;
    }();
    return g;
}

// Whether the back buffer (w x h) holds more than one colour, the program's read state put
// back as it was.
bool backBufferNonBlank(int w, int h) {
    const Gl& g = gl();
    if (!g.ok() || w <= 0 || h <= 0) return false;
    GLint fb = 0, readBuf = 0, pack = 0, rowLength = 0, skipRows = 0, skipPixels = 0, align = 4;
    g.getIntegerv(kReadFramebufferBinding, &fb);
    g.getIntegerv(kReadBuffer, &readBuf);
    g.getIntegerv(kPixelPackBufferBinding, &pack);
    g.getIntegerv(kPackRowLength, &rowLength);
    g.getIntegerv(kPackSkipRows, &skipRows);
    g.getIntegerv(kPackSkipPixels, &skipPixels);
    g.getIntegerv(kPackAlignment, &align);
    g.bindFramebuffer(kReadFramebuffer, 0);
    g.readBuffer(kBack);
    g.bindBuffer(kPixelPackBuffer, 0);
    g.pixelStorei(kPackRowLength, 0);
    g.pixelStorei(kPackSkipRows, 0);
    g.pixelStorei(kPackSkipPixels, 0);
    g.pixelStorei(kPackAlignment, 4);
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    g.readPixels(0, 0, w, h, kRgba, kUnsignedByte, pixels.data());
    g.bindFramebuffer(kReadFramebuffer, GLuint(fb));
    g.readBuffer(GLenum(readBuf));
    g.bindBuffer(kPixelPackBuffer, GLuint(pack));
    g.pixelStorei(kPackRowLength, rowLength);
    g.pixelStorei(kPackSkipRows, skipRows);
    g.pixelStorei(kPackSkipPixels, skipPixels);
    g.pixelStorei(kPackAlignment, align);
    for (uint32_t p : pixels) {
        if (p != pixels[0]) return true;
    }
    return false;
}

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Times one swap: the blank check before it (until a frame is not blank), the line after.
template <class Swap>
void timedSwap(Swap swap, int w, int h) {
    ++t_depth;
    bool first = false;
    if (t_depth == 1 && !g_seenNonBlank && backBufferNonBlank(w, h)) first = g_seenNonBlank = true;
    swap();
    --t_depth;
    if (t_depth > 0) return;
    uint64_t ns = nowNs();
    writeLine("", ns);
    if (first) writeLine("nonblank ", ns);
}

}  // namespace

extern "C" {

void glXSwapBuffers(void* display, unsigned long drawable) {
    // GL's own, not this one: looked up in the library, which a preload does not shadow.
    static auto real = reinterpret_cast<void (*)(void*, unsigned long)>(glSymbol("glXSwapBuffers"));
    static auto query = reinterpret_cast<void (*)(void*, unsigned long, int, unsigned int*)>(
        glSymbol("glXQueryDrawable"));
    unsigned int w = 0, h = 0;
    if (t_depth == 0 && !g_seenNonBlank && query) {
        query(display, drawable, kGlxWidth, &w);
        query(display, drawable, kGlxHeight, &h);
    }
    timedSwap([&] { real(display, drawable); }, int(w), int(h));
}

void SDL_GL_SwapWindow(void* window) {
    static auto real = next<void (*)(void*)>("SDL_GL_SwapWindow");
    static auto size = next<void (*)(void*, int*, int*)>("SDL_GL_GetDrawableSize");
    int w = 0, h = 0;
    if (!g_seenNonBlank && size) size(window, &w, &h);
    timedSwap([&] { real(window); }, w, h);
}

}  // extern "C"
