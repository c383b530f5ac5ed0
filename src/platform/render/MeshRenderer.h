#pragma once
// Draws a procedural mesh ("box", "cylinder", "plane", "road", "tree", "house", ... see
// ProceduralMesh.h) with the object's transform. Material i paints part i of the mesh; parts
// without a material are painted white, so their vertex colours show.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/render/Material.h"

namespace bw {

class MeshRenderer : public Component {
  public:
    std::string mesh = "box";
    std::vector<Material> materials;
    bool castShadows = true;
    bool receiveShadows = true;

    Material& material();  // the first material, made when there is none
    // Scrolls the first material's texture (arrows on the road, a conveyor).
    void setMainTextureOffset(Vec2 offset) { material().mainTextureOffset = offset; }
    void setColor(Color c) { material().color = c; }

    void onEnable() override;
    void onDisable() override;
    static void reflect(ClassBuilder<MeshRenderer>& c);
};

}  // namespace bw
