#pragma once
// What a mesh renderer paints one part of its mesh with. Colours multiply the mesh's own
// vertex colours (procedural meshes come coloured: a tree's trunk brown, its leaves green).
#include <string>

#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"

namespace bw {

struct Material {
    Color color{1, 1, 1, 1};       // alpha below 1 draws it see-through
    std::string texture;           // a procedural texture or assets/textures/<name>.png; "" none
    Vec2 mainTextureOffset{0, 0};  // scrolled by game code (moving arrows)
    Vec2 mainTextureScale{1, 1};
    Color emission{0, 0, 0, 1};  // added light: lamps, screens, lit windows
    float smoothness = 0.2f;     // 0 matte .. 1 glossy
    bool unlit = false;          // colour as it is, no light or shadow
    // How much of a wet scene's sheen it takes (RenderSettings.wetness): darker, glossier and
    // mirroring the haze at a low angle. 0 dry whatever the weather (grass, walls), 1 a road.
    float wetSheen = 0;

    static void reflect(RecordBuilder<Material>& r) {
        r.field("color", &Material::color)
            .field("texture", &Material::texture)
            .field("mainTextureOffset", &Material::mainTextureOffset)
            .field("mainTextureScale", &Material::mainTextureScale)
            .field("emission", &Material::emission)
            .field("smoothness", &Material::smoothness)
            .field("unlit", &Material::unlit)
            .field("wetSheen", &Material::wetSheen);
    }
};

}  // namespace bw
