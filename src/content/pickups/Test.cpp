/*
 * Logs one warning per renderer on start, looking each mesh up by name.
 */
#include "content/pickups/Test.h"

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"

namespace bw {

void Test::start() {
    logWarning("hello");
    for (auto* renderer : gameObject()->getComponentsInChildren<MeshRenderer>(true)) {
        const MeshData* mesh = proceduralMesh(gameObject()->world(), renderer->mesh);
        // A name that finds no mesh counts as 0 parts, so its line is still logged.
        size_t parts = mesh ? mesh->parts.size() : 0;
        logWarning(renderer->gameObject()->path() + ": " + renderer->mesh + " (" +
                   std::to_string(parts) + " parts)");
    }
}

}  // namespace bw
