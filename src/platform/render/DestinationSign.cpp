/*
 * Keeps a sign's mesh in step with its text, rebuilding it in update() when the wanted text
 * differs from the one last drawn. The game's destination is one static string, which signs
 * without their own text read again at each update.
 */
#include "platform/render/DestinationSign.h"

#include "platform/render/DotMatrix.h"
#include "platform/render/MeshRenderer.h"

namespace bw {

namespace {
std::string& gameDestination() {
    static std::string d = "NOT IN SERVICE";
    return d;
}
}  // namespace

void DestinationSign::setDestination(std::string text) {
    gameDestination() = std::move(text);
}

const std::string& DestinationSign::destination() {
    return gameDestination();
}

void DestinationSign::update() {
    const std::string& want = text.empty() ? gameDestination() : text;
    // drawn_ lets the first pass through even when the wanted text equals the still empty shown_.
    if (drawn_ && want == shown_) return;
    auto* r = getComponent<MeshRenderer>();
    // Nothing is recorded as drawn, so the next update tries again.
    if (!r) return;
    r->mesh = dotMatrixMesh(gameObject()->world(), want, maxWidth);
    shown_ = want;
    drawn_ = true;
}

void DestinationSign::reflect(ClassBuilder<DestinationSign>& c) {
    c.field("text", &DestinationSign::text).field("maxWidth", &DestinationSign::maxWidth);
}

}  // namespace bw
