/*
 * Compiles and links a vertex and fragment shader pair into an OpenGL program and sets its
 * uniforms by name. build replaces the held program only after the new one has linked, so a failed
 * build leaves the previous one usable. The setters write to whichever program is current, so
 * use() has to come before them. Building, setting and destroying all need a current GL context.
 */
#include "platform/render/GlShader.h"

#include <algorithm>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

namespace bw {

namespace {

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating null and is 0 when there is no log; one character
    // is kept as a minimum.
    std::string log(size_t(std::max(length, 1)), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, log.data())
            : glGetShaderInfoLog(object, length, nullptr, log.data());
    // Drops the terminator that GL wrote into the string, and trailing newlines, so the log fits
    // at the end of a message.
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    return log;
}

Result<GLuint> compile(GLenum type, const char* source, const std::string& name) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log belongs to the shader object, so it is read before the delete.
        Error failed{name + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                     " shader: " + infoLog(s, false)};
        glDeleteShader(s);
        return failed;
    }
    return s;
}

}  // namespace

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

Status GlShader::build(const std::string& name, const char* vertex, const char* fragment) {
    auto vertexShader = compile(GL_VERTEX_SHADER, vertex, name);
    if (!vertexShader) return vertexShader.failure();
    GLuint vs = *vertexShader;
    auto fragmentShader = compile(GL_FRAGMENT_SHADER, fragment, name);
    if (!fragmentShader) {
        glDeleteShader(vs);
        return fragmentShader.failure();
    }
    GLuint fs = *fragmentShader;
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL only marks an attached shader for deletion and frees it along with the program, so this
    // covers a failed link too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        Error failed{name + " program: " + infoLog(p, true)};
        glDeleteProgram(p);
        return failed;
    }
    if (program_) glDeleteProgram(program_);
    program_ = p;
    // Locations hold for one linked program only; the new one may number its uniforms differently.
    locations_.clear();
    return {};
}

void GlShader::use() const {
    glUseProgram(program_);
}

int GlShader::location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    // A name the program does not use gives -1, which is cached as well; glUniform calls silently
    // ignore that location.
    int loc = glGetUniformLocation(program_, uniform);
    locations_.emplace(uniform, loc);
    return loc;
}

void GlShader::set(const char* u, int v) {
    glUniform1i(location(u), v);
}
void GlShader::set(const char* u, float v) {
    glUniform1f(location(u), v);
}
void GlShader::set(const char* u, const Vec2& v) {
    glUniform2fv(location(u), 1, glm::value_ptr(v));
}
void GlShader::set(const char* u, const Vec3& v) {
    glUniform3fv(location(u), 1, glm::value_ptr(v));
}
void GlShader::set(const char* u, const Vec4& v) {
    glUniform4fv(location(u), 1, glm::value_ptr(v));
}
void GlShader::set(const char* u, const Mat4& m) {
    // GL_FALSE means no transpose: glm stores matrices by column, as GL expects.
    glUniformMatrix4fv(location(u), 1, GL_FALSE, glm::value_ptr(m));
}
void GlShader::setArray(const char* u, const Vec4* v, int count) {
    // count is in vectors, not floats, and v must hold at least that many. The plain array name
    // gives the location of element 0, where writing starts.
    glUniform4fv(location(u), count, glm::value_ptr(v[0]));
}

}  // namespace bw
