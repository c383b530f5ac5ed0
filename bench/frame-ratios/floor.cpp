// The floor: what a 1280x720 frame of lit, depth-tested shading costs at least on this machine,
// with no game around it. Three full-screen layers, each a 64x36 grid of gently curved
// surface, drawn far to near so that each passes the depth test and every pixel is shaded three
// times by a per-pixel Lambert sun plus ambient; the colour and depth cleared, the buffers
// swapped with no vsync, as fast as it goes. Runs for SECONDS (default 20) and exits.
//   floor [SECONDS]
// It stands apart from the game on purpose (SDL2 and GL straight, no platform layer): it is the
// yardstick the game's frame is measured against, in the same run, on the same cores.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kColumns = 64, kRows = 36;

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 corner;
uniform float depth;
uniform float phase;
out vec3 normal;
void main() {
    // A shallow swell across the layer: its normal turns with x and y, so the light varies.
    float a = 3.0 * corner.x + phase, b = 2.0 * corner.y - phase;
    normal = normalize(vec3(0.35 * cos(a), 0.35 * cos(b), 1.0));
    gl_Position = vec4(corner, depth, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec3 normal;
uniform vec3 albedo;
uniform vec3 sunDirection;
out vec4 colour;
void main() {
    vec3 n = normalize(normal);
    float lambert = max(dot(n, sunDirection), 0.0);
    colour = vec4(albedo * (0.25 + 0.75 * lambert), 1.0);
}
)";

GLuint compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "floor: shader: %s\n", log);
        std::exit(1);
    }
    return s;
}

// The grid's triangles, corners in clip space from -1 to 1.
std::vector<float> gridTriangles() {
    std::vector<float> v;
    auto corner = [&](int c, int r) {
        v.push_back(-1.0f + 2.0f * float(c) / kColumns);
        v.push_back(-1.0f + 2.0f * float(r) / kRows);
    };
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            corner(c, r), corner(c + 1, r), corner(c + 1, r + 1);
            corner(c, r), corner(c + 1, r + 1), corner(c, r + 1);
        }
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    glUseProgram(program);
    const std::vector<float> grid = gridTriangles();
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(grid.size() * sizeof(float)), grid.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    const GLint depth = glGetUniformLocation(program, "depth");
    const GLint phase = glGetUniformLocation(program, "phase");
    const GLint albedo = glGetUniformLocation(program, "albedo");
    glUniform3f(glGetUniformLocation(program, "sunDirection"), 0.3f, 0.5f, 0.81f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.55f, 0.7f, 0.9f, 1.0f);

    const struct {
        float depth;
        float r, g, b;
    } layers[] = {
        {0.6f, 0.35f, 0.55f, 0.3f}, {0.2f, 0.6f, 0.6f, 0.62f}, {-0.2f, 0.8f, 0.5f, 0.35f}};
    const Uint64 start = SDL_GetPerformanceCounter();
    const double frequency = double(SDL_GetPerformanceFrequency());
    long frames = 0;
    for (bool running = true; running; ++frames) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            running = running && e.type != SDL_QUIT;
        const double t = double(SDL_GetPerformanceCounter() - start) / frequency;
        if (t >= seconds) break;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUniform1f(phase, float(t));
        for (const auto& l : layers) {  // far to near: every layer passes the depth test
            glUniform1f(depth, l.depth);
            glUniform3f(albedo, l.r, l.g, l.b);
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(grid.size() / 2));
        }
        SDL_GL_SwapWindow(window);
    }
    const double elapsed = double(SDL_GetPerformanceCounter() - start) / frequency;
    std::printf("floor: %ld frames in %.2f s, %.2f ms a frame\n", frames, elapsed,
                elapsed * 1000.0 / double(frames > 0 ? frames : 1));
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
