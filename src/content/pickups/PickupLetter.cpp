/*
 * Builds a pickup's letter out of box meshes, from a table of rows that mark the filled cells. On
 * waking, the pickup hands its first child to buildGlyph, which gets the rows from glyphRows and
 * makes one box per marked cell under a new Glyph object. That object doubles as the sign that the
 * model is already built.
 */
#include "content/pickups/PickupLetter.h"

#include <cctype>

#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace bw {

namespace {

// A 5 x 7 block alphabet, top row first.
const char* const kGlyphs[26][7] = {
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."},  // B
    {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."},  // C
    {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."},  // D
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#####", "#....", "#....", "####.", "#....", "#....", "#...."},  // F
    {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."},  // G
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // H
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"},  // I
    {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."},  // J
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"},  // K
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
    {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"},  // M
    {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"},  // N
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
    {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."},  // P
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"},  // Q
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},  // R
    {".####", "#....", "#....", ".###.", "....#", "....#", "####."},  // S
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},  // T
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // U
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."},  // V
    {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"},  // W
    {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"},  // X
    {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."},  // Y
    {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"},  // Z
};

}  // namespace

// Folds lower case to upper, then indexes the table by distance from 'A': 'c' becomes 'C' and
// picks entry 2. Anything outside A to Z gives null, so callers must check before reading rows.
const char* const* PickupLetter::glyphRows(char c) {
    // The cast matters because toupper is undefined for negative values other than EOF, which a
    // plain char can hold.
    c = char(std::toupper(static_cast<unsigned char>(c)));
    if (c < 'A' || c > 'Z') return nullptr;
    return kGlyphs[c - 'A'];
}

void PickupLetter::awake() {
    Object* model = gameObject()->child(0);
    // A copy of a pickup already carries its glyph.
    if (model && !model->findChild("Glyph")) buildGlyph(*model);
}

void PickupLetter::buildGlyph(Object& model) {
    World& world = gameObject()->world();
    Object* glyph = world.createObject("Glyph", &model);
    // Only the first character counts. An empty letter becomes '?', which has no rows and so ends
    // up as the solid block.
    const char* const* rows = glyphRows(letter.empty() ? '?' : letter[0]);
    static const char* const kBlock[7] = {"#####", "#####", "#####", "#####",
                                          "#####", "#####", "#####"};
    if (!rows) rows = kBlock;
    float half = blockSize * 0.5f;
    for (int r = 0; r < kRows; ++r) {
        for (int col = 0; col < kColumns; ++col) {
            if (rows[r][col] != '#') continue;
            Object* block = world.createObject("Block", glyph);
            // Columns are centred on x, and rows stand on the model's origin. With blockSize 0.32,
            // columns 0 and 4 sit at x = -0.64 and 0.64; the top row is at y = 6 * 0.32 + 0.16 =
            // 2.08 and the bottom row at 0.16.
            block->transform().setLocalPosition(Vec3((col - (kColumns - 1) * 0.5f) * blockSize,
                                                     (kRows - 1 - r) * blockSize + half, 0));
            // Scaled a little below the cell size, 0.32 * 0.94 being about 0.30, so that unit
            // boxes would show a narrow gap between neighbours.
            block->transform().setLocalScale(
                Vec3(blockSize * 0.94f, blockSize * 0.94f, blockSize * 0.9f));
            auto* mesh = block->addComponent<MeshRenderer>();
            mesh->mesh = "box";
            Material& m = mesh->material();
            m.color = color;
            // The glow is derived from the colour, so a recoloured letter glows in its own hue.
            m.emission = {color.r * 0.35f, color.g * 0.35f, color.b * 0.35f, 1};
            m.smoothness = 0.7f;
        }
    }
}

void PickupLetter::reflect(ClassBuilder<PickupLetter>& c) {
    c.field("letter", &PickupLetter::letter)
        .field("blockSize", &PickupLetter::blockSize)
        .field("color", &PickupLetter::color);
}

}  // namespace bw
