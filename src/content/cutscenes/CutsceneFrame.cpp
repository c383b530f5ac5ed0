/*
 * Hides the driving interface while the cutscene bars show, and restores it afterwards. The
 * opening pass gives each listed object a canvas group and, for a level without an intro, starts a
 * routine that raises the bars itself. From then on the per-frame pass only polls whether the bars
 * are visible, so an intro and the title card drive the fade by the same path.
 */
#include "content/cutscenes/CutsceneFrame.h"

#include "content/cutscenes/CutScenesController.h"
#include "content/levels/LevelSpecs.h"
#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"

namespace bw {

namespace {

void setShown(const ObjectRef& o, bool shown) {
    // An object already in the wanted state is left alone, and an empty reference is skipped.
    if (Object* obj = o.get(); obj && obj->activeSelf() != shown) obj->setActive(shown);
}

}  // namespace

bool CutsceneFrame::framed() const {
    Object* bars = letterbox.get();
    if (!bars || !bars->activeInHierarchy()) return false;
    // One visible object in this list is enough to end the frame, which brings the interface back
    // even though the bars are still up.
    for (const ObjectRef& ref : above) {
        if (Object* o = ref.get(); o && o->activeInHierarchy()) return false;
    }
    return true;
}

void CutsceneFrame::start() {
    faded_.clear();
    auto fadeAll = [this](const std::vector<ObjectRef>& list, bool reachable) {
        for (const ObjectRef& ref : list) {
            Object* o = ref.get();
            if (!o) continue;
            CanvasGroup* g = o->getComponent<CanvasGroup>();
            // Remembered because it decides the restore: a group added here has no earlier state
            // worth keeping.
            const bool own = !g;
            if (own) g = o->addComponent<CanvasGroup>();
            faded_.push_back({Ref<CanvasGroup>(g), own, reachable, {}});
        }
    };
    fadeAll(hidden, false);
    fadeAll(hiddenReachable, true);
    wasOn_ = false;
    int lvl = CutScenesController::level();
    auto spec = levels::levelSpecFor(gameObject()->world(), lvl);
    if (spec && !spec->intro && handOverSeconds > 0) startRoutine(HandOver());
}

// The hand-over's title card: the level's own bars and caption, as an intro shows them.
Routine CutsceneFrame::HandOver() {
    int lvl = CutScenesController::level();
    auto spec = levels::levelSpecFor(gameObject()->world(), lvl);
    if (Text* t = caption.get()) {
        std::string line = "Level " + std::to_string(lvl);
        if (spec && !spec->title.empty()) line += ": " + spec->title;
        t->setText(line);
    }
    handOver_ = true;
    setShown(letterbox, true);
    setShown(captionPanel, true);
    co_await WaitForSeconds(handOverSeconds);
    setShown(captionPanel, false);
    setShown(letterbox, false);
    handOver_ = false;
}

// Kept at zero every frame while the frame is up: the device layout may fade a part in.
void CutsceneFrame::fadeOut(bool first) {
    for (Faded& f : faded_) {
        CanvasGroup* g = f.group.get();
        if (!g) continue;
        // Recorded on the first frame only. A later frame would read back the zero alpha written
        // below and restore the object as invisible.
        if (first && !f.own) f.before = {g->alpha, g->interactable, g->blocksRaycasts};
        g->alpha = 0;
        if (f.reachable) continue;
        g->interactable = false;
        g->blocksRaycasts = false;
    }
}

void CutsceneFrame::fadeIn() {
    for (Faded& f : faded_) {
        CanvasGroup* g = f.group.get();
        if (!g) continue;
        const Faded::Was was = f.own ? Faded::Was{} : f.before;
        g->alpha = was.alpha;
        g->interactable = was.interactable;
        g->blocksRaycasts = was.blocksRaycasts;
    }
}

// After the intro's own after-update pass, which shows and hides its bars.
void CutsceneFrame::lateUpdate() {
    const bool on = framed();
    // wasOn_ still holds the previous frame's answer here, so the argument is true just on the
    // frame where the bars appear. It must be updated last, or neither edge would be seen.
    if (on) fadeOut(!wasOn_);
    if (!on && wasOn_) fadeIn();
    wasOn_ = on;
}

void CutsceneFrame::reflect(ClassBuilder<CutsceneFrame>& c) {
    c.field("letterbox", &CutsceneFrame::letterbox)
        .field("captionPanel", &CutsceneFrame::captionPanel)
        .field("caption", &CutsceneFrame::caption)
        .field("hidden", &CutsceneFrame::hidden)
        .field("hiddenReachable", &CutsceneFrame::hiddenReachable)
        .field("above", &CutsceneFrame::above)
        .field("handOverSeconds", &CutsceneFrame::handOverSeconds);
}

}  // namespace bw
