/*
 * Turns a finished ride into stored stars and on-screen text. Each update asks for the score; once
 * the game manager reports the level finished and a recorder exists, the first such call grades
 * the ride, raises the stored best if beaten, logs one line and fills the panel. The result is
 * cached, so later calls from update or the script command return it without storing or filling
 * again.
 */
#include "level/score/RideReport.h"

#include <cstdio>

#include "level/GameManager.h"
#include "level/LevelSelection.h"
#include "level/score/RideRecorder.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"
#include "shell/StarKeys.h"

namespace bw {

namespace {

// Leaves the text alone when the reference is empty or it already shows the string.
void write(const Ref<Text>& ref, const std::string& s) {
    if (Text* t = ref.get(); t && t->text != s) t->setText(s);
}

// A missing row or child gives null, so a list with fewer rows than parts is filled as far as it
// goes.
Text* textAt(Object* row, const char* child) {
    Object* o = row ? row->findChild(child) : nullptr;
    return o ? o->getComponent<Text>() : nullptr;
}

std::string momentLine(const score::RoughMoment& m) {
    char buf[80];
    if (m.sideways)
        std::snprintf(buf, sizeof buf, "%s  %.1f m/s\u00b2 sideways", score::clockText(m.t).c_str(),
                      double(m.value));
    else
        std::snprintf(buf, sizeof buf, "%s  a jolt of %.1f m/s\u00b3",
                      score::clockText(m.t).c_str(), double(m.value));
    return buf;
}

}  // namespace

std::string RideReport::starsLine(int stars) {
    std::string s;
    // The line has three symbols whatever the count: 2 gives two full stars and one hollow.
    for (int i = 0; i < 3; ++i)
        s += i < stars ? "\u2605" : "\u2606";
    return s;
}

void RideReport::awake() {
    Instance = self<RideReport>();
}

const score::RideScore* RideReport::score() {
    if (score_) return &*score_;
    auto& gm = GameManager::Instance;
    RideRecorder* rec = RideRecorder::Instance.get();
    // Nothing is cached on this path, so callers can keep asking until the level is finished.
    if (!gm || !gm->finished() || !rec) return nullptr;
    score_ = score::gradeRide(rec->ride());
    const int level = playedLevel();
    const std::string key = PrefKeys::levelStars(level);
    best_ = store().getInt(key);
    // best_ must be settled before fill, which prints it; 2 stars against a stored 3 leave the
    // store untouched.
    if (score_->stars > best_) {
        best_ = score_->stars;
        store().setInt(key, best_);
    }
    std::string parts;
    for (const score::RidePart& p : score_->parts) {
        parts += (parts.empty() ? "" : ", ") + p.name + " " + std::to_string(p.points) + "/" +
                 std::to_string(p.of) + " (" + p.figure + ")";
    }
    char head[96];
    std::snprintf(head, sizeof head, "ride report: level %d, %d stars, %d of %d points: ", level,
                  score_->stars, score_->points, score_->of);
    logInfo(head + parts);
    fill(*score_);
    return &*score_;
}

void RideReport::fill(const score::RideScore& s) {
    write(starsText, starsLine(s.stars));
    write(totalText, std::to_string(s.points) + " of " + std::to_string(s.of) + " points");
    write(bestText, "Best " + starsLine(best_));
    Object* list = rows.get();
    for (size_t i = 0; list && i < s.parts.size(); ++i) {
        Object* row = list->findChild("Row" + std::to_string(i + 1));
        const score::RidePart& p = s.parts[i];
        if (Text* t = textAt(row, "Name")) t->setText(p.name);
        if (Text* t = textAt(row, "Figure")) t->setText(p.figure);
        if (Text* t = textAt(row, "Points"))
            t->setText(std::to_string(p.points) + "/" + std::to_string(p.of));
    }
    std::string worst;
    for (const score::RoughMoment& m : s.worst)
        worst += (worst.empty() ? "" : "\n") + momentLine(m);
    write(worstText, worst.empty() ? "No rough moments" : "Roughest: " + worst);
}

void RideReport::update() {
    // Without a view this returns before score, so update then grades nothing, though another
    // caller of score still can.
    Object* v = view.get();
    if (!v) return;
    bool up = score() != nullptr;
    if (v->activeSelf() != up) v->setActive(up);
}

void RideReport::reflect(ClassBuilder<RideReport>& c) {
    c.field("view", &RideReport::view)
        .field("starsText", &RideReport::starsText)
        .field("totalText", &RideReport::totalText)
        .field("rows", &RideReport::rows)
        .field("worstText", &RideReport::worstText)
        .field("bestText", &RideReport::bestText);
}

}  // namespace bw
