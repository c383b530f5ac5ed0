/*
 * Moves a keyboard and gamepad focus over a frame's nodes and presses or adjusts what it lands on.
 * onKey and onStick turn input into a direction, reachable lists the candidates by hit-testing
 * their centres, and target picks one of them. The focus is kept as an object reference and looked
 * up again in each frame given, because node indices hold for one frame only. Left and right go to
 * a focused slider first and move the focus only when there is none.
 */
#include "platform/ui/UiNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Widgets.h"
#include "platform/input/KeyBindings.h"

namespace bw {

namespace {

// The pad's buttons are offsets from JoystickButton0; the four d-pad codes must stay the highest
// of these, since onKey tests for them with key >= kPadUp.
constexpr int kPadA = int(KeyCode::JoystickButton0);
constexpr int kPadB = kPadA + 1;
constexpr int kPadStart = kPadA + 6;
constexpr int kPadUp = kPadA + 11;
constexpr int kPadDown = kPadA + 12;
constexpr int kPadLeft = kPadA + 13;
constexpr int kPadRight = kPadA + 14;
constexpr double kStickRepeat = 0.3;

Vec2 centre(const UiNode& n) {
    Vec2 c = n.rect.min + n.rect.size * 0.5f;
    return n.toScreen.isIdentity() ? c : n.toScreen.apply(c);
}

bool isControl(const Object& o) {
    // The first widget found decides: a disabled Button makes the object no control, even if it
    // also has a Slider.
    if (auto* b = o.getComponent<Button>()) return b->interactable && b->isActiveAndEnabled();
    if (auto* s = o.getComponent<Slider>()) return s->interactable && s->isActiveAndEnabled();
    if (auto* f = o.getComponent<InputField>()) return f->interactable && f->isActiveAndEnabled();
    return false;
}

// The widget a click at the node's centre would reach: the node itself when nothing covers it.
bool clickReaches(const UiFrame& f, int node) {
    // Starts at the node hit and climbs its parents, so a label lying on a button still leads to
    // the button. Meeting another widget first means that one would take the click. A miss gives
    // -1 and skips the loop.
    for (int i = f.hitTest(centre(f.nodes[size_t(node)])); i >= 0; i = f.nodes[size_t(i)].parent) {
        if (i == node) return true;
        Object* o = f.nodes[size_t(i)].object;
        if (o->getComponent<Button>() || o->getComponent<Slider>() ||
            o->getComponent<InputField>() || o->getComponent<PointerEventReceiver>())
            return false;
    }
    return false;
}

UiNavigation::Move moveOf(int key, bool shift) {
    using M = UiNavigation::Move;
    switch (key) {
        case int(KeyCode::UpArrow):
        case kPadUp:
            return M::Up;
        case int(KeyCode::DownArrow):
        case kPadDown:
            return M::Down;
        case int(KeyCode::LeftArrow):
        case kPadLeft:
            return M::Left;
        case int(KeyCode::RightArrow):
        case kPadRight:
            return M::Right;
        case int(KeyCode::Tab):
            return shift ? M::Previous : M::Next;
        default:
            return M::None;
    }
}

}  // namespace

std::vector<int> UiNavigation::reachable(const UiFrame& f) {
    std::vector<int> out;
    for (size_t i = 0; i < f.nodes.size(); ++i) {
        const UiNode& n = f.nodes[i];
        if (!n.interactable || !n.raycasts || n.alpha <= 0.01f || !isControl(*n.object)) continue;
        if (n.rect.size.x <= 0 || n.rect.size.y <= 0) continue;
        if (clickReaches(f, int(i))) out.push_back(int(i));
    }
    // Reading order: rows from the top, each row from the left. An element whose centre lies
    // within the first element's height of a row belongs to that row.
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
        return centre(f.nodes[size_t(a)]).y > centre(f.nodes[size_t(b)]).y;
    });
    // Parallel to out. A row spans half the height of its first element downwards: if that one is
    // 40 high with its centre at y 500, a centre at 485 joins the row and one at 475 starts the
    // next.
    std::vector<std::pair<int, float>> rows;  // row number, x
    float rowY = 0, rowHalf = -1;
    int row = -1;
    for (int n : out) {
        Vec2 c = centre(f.nodes[size_t(n)]);
        if (row < 0 || c.y < rowY - rowHalf) {
            ++row;
            rowY = c.y;
            rowHalf = f.nodes[size_t(n)].rect.size.y * 0.5f;
        }
        rows.emplace_back(row, c.x);
    }
    // Sorts positions rather than nodes, because rows is indexed by position; the pairs compare by
    // row first, then by x.
    std::vector<size_t> order(out.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return rows[a] < rows[b]; });
    std::vector<int> sorted;
    sorted.reserve(order.size());
    for (size_t i : order)
        sorted.push_back(out[i]);
    out = std::move(sorted);
    return out;
}

int UiNavigation::target(const UiFrame& f, const std::vector<int>& nodes, int from, Move m) {
    if (nodes.empty() || m == Move::None) return -1;
    auto at = std::find(nodes.begin(), nodes.end(), from);
    // With no focus yet, or one that can no longer be reached, a move in whatever direction enters
    // at the first element, and Previous at the last.
    if (at == nodes.end()) return m == Move::Previous ? nodes.back() : nodes.front();
    if (m == Move::Next) return at + 1 == nodes.end() ? nodes.front() : *(at + 1);
    if (m == Move::Previous) return at == nodes.begin() ? nodes.back() : *(at - 1);
    Vec2 dir = m == Move::Up     ? Vec2(0, 1)
               : m == Move::Down ? Vec2(0, -1)
               : m == Move::Left ? Vec2(-1, 0)
                                 : Vec2(1, 0);
    Vec2 c = centre(f.nodes[size_t(from)]);
    // A neighbour must lie beyond the element's own edge: one a few pixels lower in the
    // same row is not "below".
    Vec2 half = f.nodes[size_t(from)].rect.size * 0.5f;
    // dir lies along one axis, so this is half the width for left and right and half the height
    // for up and down.
    float edge = std::abs(dir.x) * half.x + std::abs(dir.y) * half.y;
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (int n : nodes) {
        if (n == from) continue;
        Vec2 d = centre(f.nodes[size_t(n)]) - c;
        float along = glm::dot(d, dir);
        if (along <= std::max(1.0f, edge)) continue;
        // Straight ahead beats nearer but off to the side.
        float aside = std::abs(dir.x * d.y - dir.y * d.x);
        // Lower wins: a node 100 ahead and level scores 100, while one 60 ahead and 20 aside
        // scores 110. Equal scores keep the earlier node in reading order.
        float score = along + 2.5f * aside;
        if (score < bestScore) {
            bestScore = score;
            best = n;
        }
    }
    return best;
}

void UiNavigation::move(const UiFrame& f, Move m) {
    auto nodes = reachable(f);
    int to = target(f, nodes, f.find(focus_.get()), m);
    // Without a target the focus stays where it was.
    if (to >= 0) focus_ = ObjectRef(f.nodes[size_t(to)].object);
}

bool UiNavigation::activate(const UiFrame& f) {
    Object* o = focus_.get();
    int n = f.find(o);
    // The focus may have left the frame or been covered since it was set, so it is checked again
    // before the press.
    if (!o || n < 0 || !clickReaches(f, n)) return false;
    if (auto* b = o->getComponent<Button>()) return b->press();
    return false;
}

bool UiNavigation::pressFlagged(const UiFrame& f, bool cancel) {
    // The last reachable one in drawing order is the topmost.
    for (size_t i = f.nodes.size(); i-- > 0;) {
        auto* b = f.nodes[i].object->getComponent<Button>();
        if (!b || !(cancel ? b->cancel : b->submit)) continue;
        if (!f.nodes[i].interactable || !isControl(*f.nodes[i].object)) continue;
        if (clickReaches(f, int(i))) return b->press();
    }
    return false;
}

bool UiNavigation::nudgeSlider(const UiFrame& f, int direction) {
    Object* o = focus_.get();
    auto* s = o && f.find(o) >= 0 ? o->getComponent<Slider>() : nullptr;
    if (!s) return false;
    // A twentieth of the range, so a slider from 0 to 10 moves by 0.5; whole-number sliders move
    // by 1.
    float step = s->wholeNumbers ? 1.0f : (s->maxValue - s->minValue) / 20.0f;
    s->setValue(s->value() + float(direction) * step);
    return true;
}

bool UiNavigation::onKey(const UiFrame& f, const InputEvent& e) {
    int key = int(e.key);
    // Esc, B and Start always go back; a key the player bound to "pause" does too.
    const auto pauseKeys = KeyBindings::keys(Action::Pause);
    const bool boundToPause =
        e.key != KeyCode::None && (e.key == pauseKeys[0] || e.key == pauseKeys[1]);
    if (key == int(KeyCode::Escape) || key == kPadB || key == kPadStart || boundToPause)
        return pressFlagged(f, true);
    if (key == int(KeyCode::Return) || key == int(KeyCode::KeypadEnter) ||
        key == int(KeyCode::Space) || key == kPadA) {
        // A focus present in the frame settles the key: when activate returns false, the submit
        // button is not tried instead.
        if (focus_ && f.find(focus_.get()) >= 0) return activate(f);
        // Space drives (the handbrake); only Enter and A reach the panel's main button.
        return key != int(KeyCode::Space) && pressFlagged(f, false);
    }
    Move m = moveOf(key, e.shift);
    if (m == Move::None) return false;
    if ((m == Move::Left || m == Move::Right) && nudgeSlider(f, m == Move::Left ? -1 : 1))
        return true;
    // While the player drives, the arrows steer until Tab or the d-pad starts navigating.
    bool startsNavigation =
        key == int(KeyCode::Tab) || key >= kPadUp || !Input::drivingClaimsArrows();
    // moveOf has left only arrows, Tab and the d-pad here. A focus that is already set lets the
    // arrows navigate even while driving claims them.
    if (!focus_ && !startsNavigation) return false;
    move(f, m);
    return true;
}

void UiNavigation::onStick(const std::function<const UiFrame&()>& frame, Vec2 stick, double now) {
    Move m = Move::None;
    if (std::max(std::abs(stick.x), std::abs(stick.y)) > 0.5f) {
        // The axis pushed further wins and a tie goes to the vertical one, so (0.6, 0.6) is Up.
        m = std::abs(stick.x) > std::abs(stick.y) ? (stick.x > 0 ? Move::Right : Move::Left)
                                                  : (stick.y > 0 ? Move::Up : Move::Down);
    }
    // Clearing stickMove_ lets the next push act at once instead of waiting out the rest of the
    // repeat time.
    if (m == Move::None || (!focus_ && Input::drivingClaimsArrows())) {
        stickMove_ = Move::None;
        return;
    }
    // Only the same direction waits; a changed one acts immediately and restarts the interval.
    if (m == stickMove_ && now < stickNext_) return;
    stickNext_ = now + kStickRepeat;
    stickMove_ = m;
    const UiFrame& f = frame();
    if ((m == Move::Left || m == Move::Right) && nudgeSlider(f, m == Move::Left ? -1 : 1)) return;
    move(f, m);
}

}  // namespace bw
