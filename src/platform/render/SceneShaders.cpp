#include "platform/render/SceneShaders.h"

namespace bw::shaders {

// The lit program comes in variants, chosen by #defines put in front of these sources:
// TEXTURED, SHADOWS, FOG (1 linear, 2 exponential, 3 exponential squared), LIGHTS (the
// number of point and spot lights that reach the draw and are worked out per pixel, 0..8),
// SPOTS (how many of them, first in the list, are spot lights) and VERTEX_LIGHTS (point
// lights worked out per vertex instead, on dense ground). A CPU rasterizer runs both sides
// of every branch and pays for a loop even when it runs no times, so what a scene does not
// use is not compiled in.
//
// Per instance: model matrix (locations 4-7), colour (8), emission rgb + unlit flag (9),
// texture scale and offset (10), receives-shadow, smoothness and wet sheen (11). The meshes are
// flat-shaded, so sun, ambient light and fog are worked out per vertex, which is the same per
// face; the shadow map coordinates too (the light's projection is orthographic, so they
// interpolate exactly). A fragment fetches its texture and one shadow sample.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
layout(location = 10) in vec4 iUvTransform;
layout(location = 11) in vec4 iExtra;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec4 uFog;  // unused, start, end, density
uniform vec3 uFogColor;
#if VERTEX_LIGHTS > 0
// Point lights worked out at the vertices: a dense ground (a road) where a lamp's pool, smooth
// over metres, needs no more.
uniform vec4 uVertexLightPosition[VERTEX_LIGHTS];  // xyz, 1 / range
uniform vec4 uVertexLightColor[VERTEX_LIGHTS];     // rgb * intensity
#endif
uniform float uWetness;
// The fragment's colour is vBase + texture * (vLit + vShadowed * sunlight reaching it):
// everything else is folded in here, once a vertex.
out vec3 vBase;      // fog's share
out vec3 vLit;       // surface colour times the light shadows do not touch, after fog
out float vAlpha;
#if TEXTURED
out vec2 vUv;
#endif
#if SHADOWS
out vec3 vShadowed;  // surface colour times the sunlight a shadow takes away, after fog
out vec3 vShadow;    // shadow map position
#endif
#if LIGHTS > 0
out vec3 vWorld;
out vec3 vNormal;
out vec3 vSurface;   // for the local lights, after fog
#endif
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    mat3 m = mat3(iModel);
    // The cofactor matrix turns normals the right way under any scale, without an inverse.
    vec3 n = normalize(cross(m[1], m[2]) * aNormal.x + cross(m[2], m[0]) * aNormal.y +
                       cross(m[0], m[1]) * aNormal.z);
    vec4 color = aColor * iColor;
    vAlpha = color.a;
    // Wet: darker, glossier, and mirroring the haze more the lower the eye looks along it
    // (a per-vertex Fresnel term: the road's vertices are close enough for its gradient).
    float wet = uWetness * iExtra.z;
    color.rgb *= 1.0 - 0.35 * wet;
#if TEXTURED
    vUv = aUv * iUvTransform.xy + iUvTransform.zw;
#endif
    float ndl = dot(n, uSunDirection);
    vec3 toEye = normalize(uCameraPosition - world.xyz);
    float ndh = max(dot(n, normalize(uSunDirection + toEye)), 0.0);
    float gloss = mix(iExtra.y, 0.9, wet);
    vec3 sun = uSunColor * (max(ndl, 0.0) + (ndl > 0.0 ? gloss * 0.5 * pow(ndh, mix(8.0, 96.0, gloss)) : 0.0));
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    bool unlit = iEmission.a > 0.5;
    float shadowWeight = (!unlit && iExtra.x > 0.5 && ndl > 0.0) ? uShadowStrength : 0.0;
#if !SHADOWS
    shadowWeight = 0.0;
#endif
    vec3 lit = unlit ? vec3(1.0) : ambient + sun * (1.0 - shadowWeight);
    float grazing = 1.0 - max(dot(n, toEye), 0.0);
    vec3 emission = iEmission.rgb + uFogColor * (wet * 0.85 * grazing * grazing * grazing);
    float f = 1.0;
#if FOG
    float dist = length(world.xyz - uCameraPosition);
#if FOG == 1
    f = clamp((uFog.z - dist) / max(uFog.z - uFog.y, 1e-3), 0.0, 1.0);
#elif FOG == 2
    f = exp(-uFog.w * dist);
#else
    f = exp(-(uFog.w * dist) * (uFog.w * dist));
#endif
#endif
    vBase = uFogColor * (1.0 - f) + emission * f;
    vLit = color.rgb * lit * f;
#if VERTEX_LIGHTS > 0
    vec3 local = vec3(0.0);
    for (int i = 0; i < VERTEX_LIGHTS; ++i) {
        vec3 d = uVertexLightPosition[i].xyz - world.xyz;
        float inv = inversesqrt(max(dot(d, d), 1e-8));
        float fall = clamp(1.0 - dot(d, d) * inv * uVertexLightPosition[i].w, 0.0, 1.0);
        local += uVertexLightColor[i].rgb * (fall * fall * max(dot(n, d), 0.0) * inv);
    }
    if (!unlit) vLit += color.rgb * f * local;
#endif
#if SHADOWS
    vShadowed = unlit ? vec3(0.0) : color.rgb * sun * shadowWeight * f;
    vec4 s = uShadowMatrix * vec4(world.xyz + n * uShadowBias, 1.0);
    vShadow = min(s.xyz * 0.5 + 0.5, vec3(2.0, 2.0, 1.0));
#endif
#if LIGHTS > 0
    vWorld = world.xyz;
    vNormal = n;
    vSurface = unlit ? vec3(0.0) : color.rgb * f;
#endif
    gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = R"(
in vec3 vBase;
in vec3 vLit;
in float vAlpha;
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#if SHADOWS
in vec3 vShadowed;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
#if LIGHTS > 0
in vec3 vWorld;
in vec3 vNormal;
in vec3 vSurface;
// The draw's own lights (those that reach it), its SPOTS spot lights first.
uniform vec4 uLightPosition[LIGHTS];  // xyz, 1 / range
uniform vec4 uLightColor[LIGHTS];     // rgb * intensity, cos of the outer cone (spots)
uniform vec4 uLightDirection[LIGHTS]; // xyz, cos of the inner cone (spots)
#endif
out vec4 fragColor;
void main() {
    vec3 light = vLit;
#if SHADOWS
    light += vShadowed * texture(uShadowMap, vShadow);
#endif
#if LIGHTS > 0
    vec3 n = normalize(vNormal);
    vec3 local = vec3(0.0);
    for (int i = 0; i < LIGHTS; ++i) {  // a constant count: unrolled by the compiler
        vec3 d = uLightPosition[i].xyz - vWorld;
        float inv = inversesqrt(max(dot(d, d), 1e-8));  // 1 / distance
        float fall = clamp(1.0 - dot(d, d) * inv * uLightPosition[i].w, 0.0, 1.0);
        float k = fall * fall * max(dot(n, d), 0.0) * inv;
#if SPOTS > 0
        // Unrolled, the test is the compiler's: point lights pay nothing for the cone.
        if (i < SPOTS) k *= smoothstep(uLightColor[i].w, uLightDirection[i].w, dot(d, uLightDirection[i].xyz) * -inv);
#endif
        local += uLightColor[i].rgb * k;
    }
    light += vSurface * local;
#endif
#if TEXTURED
    vec4 t = texture(uTexture, vUv);
    fragColor = vec4(vBase + t.rgb * light, vAlpha * t.a);
#else
    fragColor = vec4(vBase + light, vAlpha);
#endif
}
)";

const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 iModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (iModel * vec4(aPosition, 1.0)); }
)";

const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// A grid over the whole screen at the far plane, coloured per vertex by the direction it looks
// along; drawn first, in place of the colour clear, and its pixels only pass on their
// interpolated colour. Vertex k of row r sits at (k / kSkyColumns, r / kSkyRows).
const char* const kSkyVertex = R"(#version 330 core
layout(location = 0) in vec2 aGrid;
uniform mat4 uInverseViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uSunDisc;
uniform float uFlash;
out vec3 vColor;
void main() {
    vec2 p = aGrid * 2.0 - 1.0;
    vec4 farPoint = uInverseViewProj * vec4(p, 1.0, 1.0);
    vec4 nearPoint = uInverseViewProj * vec4(p, -1.0, 1.0);
    vec3 d = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    vec3 sky = d.y >= 0.0 ? mix(uHorizon, uTop, pow(d.y, 0.55)) : mix(uHorizon, uGround, pow(-d.y, 0.35));
    float s = max(dot(d, uSunDirection), 0.0);
    sky += uSunColor * uSunDisc * pow(s, 24.0) * 0.3;
    vColor = mix(sky, vec3(0.92, 0.94, 1.0), uFlash * 0.8);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Per particle: position and size (location 1), colour (2), velocity and angle (3), shape
// and streak length (4). Corners come from gl_VertexID.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iVelocityAngle;
layout(location = 4) in vec4 iShape;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
flat out float vShape;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) - 0.5;
    vUv = corner + 0.5;
    vColor = iColor;
    vShape = iShape.x;
    vec4 center = uView * vec4(iPositionSize.xyz, 1.0);
    vec2 offset;
    if (iShape.x > 1.5) {
        // A streak: stretched along the velocity as seen on screen.
        vec3 v = mat3(uView) * iVelocityAngle.xyz;
        vec2 axis = length(v.xy) > 1e-4 ? normalize(v.xy) : vec2(0.0, 1.0);
        vec2 side = vec2(-axis.y, axis.x);
        offset = side * corner.x * iPositionSize.w + axis * corner.y * iShape.y;
    } else {
        float c = cos(iVelocityAngle.w), s = sin(iVelocityAngle.w);
        offset = mat2(c, s, -s, c) * corner * iPositionSize.w;
    }
    gl_Position = uProjection * (center + vec4(offset, 0.0, 0.0));
}
)";

const char* const kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in float vShape;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    float a;
    if (vShape < 0.5) a = texture(uTexture, vUv).a;
    else if (vShape < 1.5) a = 1.0;
    else a = 1.0 - abs(vUv.x - 0.5) * 2.0;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

}  // namespace bw::shaders
