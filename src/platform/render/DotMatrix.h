#pragma once
// The lit dots of a bus's destination display: text in a 5 x 7 dot font (capitals, digits and
// a few signs; small letters show as capitals, anything else as a space), as a mesh of one
// part, one small square per lit dot, facing -z like a quad, centred, `height` tall, or
// smaller where the text would be wider than maxWidth (0: no limit).
#include <string>
#include <string_view>

#include "platform/render/ProceduralMesh.h"

namespace bw {

class World;

MeshData buildDotMatrix(std::string_view text, float height, float maxWidth = 0);
// The mesh of that text (1 unit tall at most), made once in world; its name.
std::string dotMatrixMesh(World& world, std::string_view text, float maxWidth = 0);

}  // namespace bw
