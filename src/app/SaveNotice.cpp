#include "app/SaveNotice.h"

#include "platform/core/Widgets.h"
#include "platform/core/World.h"

namespace bw {

namespace {

// Above the ads' layers (banners 30000, full-screen 32000, the consent form 32500): a
// full-screen ad must not hide that the coins it pays are not being kept.
constexpr int kNoticeOrder = 33000;
constexpr float kStripWidth = 900;
constexpr float kPadding = 8;

Object* rectObject(World& world, const char* name, Object* parent) {
    Object* o = world.createObject(name, parent);
    o->addComponent<RectTransform>();
    return o;
}

Object* build(World& world) {
    Object* root = world.createObject("SaveNotice");
    world.keepAlive(root);
    auto* canvas = root->addComponent<Canvas>();
    canvas->sortingOrder = kNoticeOrder;

    // A strip against the top edge, narrower than the screen, over whatever is there.
    Object* strip = rectObject(world, "Strip", root);
    auto* rect = strip->getComponent<RectTransform>();
    rect->anchorMin = {0.5f, 1};
    rect->anchorMax = {0.5f, 1};
    rect->pivot = {0.5f, 1};
    rect->anchoredPosition = {0, -4};
    rect->sizeDelta = {kStripWidth, 24};
    auto* back = strip->addComponent<Image>();
    back->color = Color{0.45f, 0.08f, 0.06f, 0.85f};
    back->cornerRadius = 6;
    back->raycastTarget = false;  // clicks go to what lies under it

    Object* label = rectObject(world, "Text", strip);
    auto* fill = label->getComponent<RectTransform>();
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    fill->sizeDelta = {-2 * kPadding, 0};
    auto* text = label->addComponent<Text>();
    text->fontSize = 14;
    text->color = Color{1, 1, 1, 1};
    text->richText = false;  // the path is the player's, shown as it is
    text->wordWrap = true;
    text->alignment = TextAlign::MiddleCenter;
    return root;
}

}  // namespace

std::string saveNoticeText(const std::string& failure) {
    return "Progress is not being saved (" + failure + "). Busway keeps trying.";
}

void SaveNotice::update(World& world, const std::optional<std::string>& failure) {
    Object* notice = notice_.get();
    if (!failure) {
        if (notice) world.destroy(notice);
        notice_.reset();
        shown_.clear();
        return;
    }
    if (!notice || notice->pendingDestroy()) {
        notice = build(world);
        notice_ = ObjectRef(notice);
        shown_.clear();
    }
    if (*failure == shown_) return;
    shown_ = *failure;
    Object* label = notice->find("Strip/Text");
    if (!label) return;
    auto* text = label->getComponent<Text>();
    text->text = saveNoticeText(*failure);
    // A long path takes a second line rather than running past the strip.
    auto* strip = notice->find("Strip")->getComponent<RectTransform>();
    strip->sizeDelta.y = text->preferredHeight(kStripWidth - 2 * kPadding) + 8;
}

}  // namespace bw
