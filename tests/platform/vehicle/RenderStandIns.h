#pragma once
// Inert classes under the renderer's (and the bus paint's) class names, so that scenes made for the
// window (the test-drive scene, the bus prefabs) load in tests that do not link the renderer. Each
// accepts the renderer's field names and ignores their values.
#include <string>
#include <vector>

#include "platform/core/Registry.h"

namespace bw::test {

class RenderStandIn : public Component {};

inline void registerRenderStandIns(ComponentRegistry& registry) {
    struct Class {
        const char* name;
        std::vector<const char*> fields;
    };
    const std::vector<Class> classes = {
        {"MeshRenderer", {"mesh", "materials", "castShadows", "receiveShadows"}},
        {"Camera",
         {"fieldOfView", "nearClipPlane", "farClipPlane", "depth", "clearFlags", "backgroundColor",
          "orthographic", "orthographicSize"}},
        {"Light",
         {"lightType", "color", "intensity", "range", "spotAngle", "shadows", "shadowStrength"}},
        {"BusModel", {"shape"}},
        {"DestinationSign", {"text", "maxWidth"}},
        {"MirrorCamera",
         {"texture", "width", "height", "fieldOfView", "nearClipPlane", "farClipPlane",
          "interval"}},
        {"ChangeTexture", {"Bus1", "Bus2", "Bus3", "Bus4"}},
    };
    for (const auto& c : classes) {
        ClassInfo& info = registry.add<RenderStandIn>(c.name);
        for (const char* f : c.fields) {
            info.fields.push_back(
                {f, [](Component&, const nlohmann::json&, LoadContext&) { return Status(); },
                 [](const Component&, Component&, const CloneMap&) {}});
        }
    }
}

}  // namespace bw::test
