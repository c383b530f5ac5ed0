/*
 * Declares the shader texts and the grid and light limits shared with them; the two lit sources
 * carry no #version line, so their compiler must prepend one along with the defines.
 */
#pragma once
// GLSL 3.30 sources of the scene renderer.
namespace bw::shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

inline constexpr int kMaxLights = 8;
inline constexpr int kSkyColumns = 8;
inline constexpr int kSkyRows = 24;

}  // namespace bw::shaders
