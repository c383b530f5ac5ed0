#pragma once
// A linked OpenGL shader program with cached uniform locations. Needs a current GL context.
#include <string>
#include <unordered_map>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace bw {

class GlShader {
  public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // Compiles and links; the failure is the compiler's log, prefixed by name.
    [[nodiscard]] Status build(const std::string& name, const char* vertex, const char* fragment);
    void use() const;
    unsigned id() const { return program_; }

    int location(const char* uniform);
    void set(const char* uniform, int v);
    void set(const char* uniform, float v);
    void set(const char* uniform, const Vec2& v);
    void set(const char* uniform, const Vec3& v);
    void set(const char* uniform, const Vec4& v);
    void set(const char* uniform, const Mat4& m);
    void setArray(const char* uniform, const Vec4* v, int count);

  private:
    unsigned program_ = 0;
    std::unordered_map<std::string, int> locations_;
};

}  // namespace bw
