/*
 * Grades a recorded ride in seven independent parts and adds them up to a total and stars. Each
 * grader reads the samples, visits or events of the same ride, changes nothing in it, and returns
 * clamped points with a short figure for the report. Samples are taken to be in time order, and
 * frozen stretches add no driving time and break the acceleration windows. Where a ride offers
 * nothing to grade, such as no turns or no timetable, the part gives full points, so the total is
 * always out of 100.
 */
#include "level/score/RideRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bw::score {

namespace {

Vec2 rightOf(Vec2 forward) {
    // The game's ground coordinates are left-handed: the right of (x, z) is (z, -x).
    return Vec2(forward.y, -forward.x);
}

// Rounds to the nearest point before clamping, so 11.25 of 15 becomes 11 and a negative result
// becomes 0.
int clampPoints(float points, int of) {
    return std::clamp(int(std::lround(points)), 0, of);
}

// A pattern with a single placeholder ignores b, which is why one helper serves both one and two
// numbers.
std::string format(const char* fmt, double a, double b = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

// Seconds since the sample before, when both were driven.
double stepOf(const std::vector<RideSample>& s, size_t i) {
    // The step into or out of a frozen stretch counts as 0, so a pause never adds to speeding or
    // leg time.
    if (i == 0 || s[i].frozen || s[i - 1].frozen) return 0;
    return s[i].t - s[i - 1].t;
}

}  // namespace

std::string clockText(double seconds) {
    // Rounding to whole seconds comes before the split into minutes, so 59.6 gives 1:00 and not
    // 0:60.
    int whole = int(std::lround(std::max(0.0, seconds)));
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d:%02d", whole / 60, whole % 60);
    return buf;
}

std::vector<RoughMoment> roughMoments(const std::vector<RideSample>& s) {
    std::vector<RoughMoment> out;
    const size_t n = s.size();
    // NAN marks samples without a full window behind them; the jerk search below skips these.
    std::vector<float> forwardAccel(n, NAN);
    size_t runStart = 0, back = 0, backAccel = 0;
    bool inMoment = false;
    double lastOver = 0;
    RoughMoment peak;
    auto close = [&] {
        if (inMoment) out.push_back(peak);
        inMoment = false;
    };
    for (size_t i = 0; i < n; ++i) {
        if (s[i].frozen) {
            close();
            // Both windows restart after the frozen sample, so no velocity or acceleration is
            // compared across a pause.
            runStart = back = backAccel = i + 1;
            continue;
        }
        const double t = s[i].t;
        if (t - s[runStart].t < rules::feltWindow) continue;
        // The felt acceleration: the velocity change over the last half second.
        while (back + 1 < i && s[back + 1].t <= t - rules::feltWindow)
            ++back;
        Vec2 accel = (s[i].velocity - s[back].velocity) / float(t - s[back].t);
        forwardAccel[i] = glm::dot(accel, s[i].forward);
        float sideways = std::abs(glm::dot(accel, rightOf(s[i].forward)));
        float jerk = 0;
        // Steps over the NAN entries at the start of a run. It stops at i at the latest, because
        // that entry has just been set.
        while (backAccel < i && std::isnan(forwardAccel[backAccel]))
            ++backAccel;
        while (backAccel + 1 < i && s[backAccel + 1].t <= t - rules::feltWindow)
            ++backAccel;
        // Jerk needs a second window on top of the first, so about one second of unbroken driving.
        // The 0.99 accepts a span slightly short of the window. Example: forward acceleration
        // going from 0 to 3 m/s² in 0.5 s is a jerk of 6 m/s³.
        if (backAccel < i && t - s[backAccel].t >= rules::feltWindow * 0.99) {
            jerk = float((forwardAccel[i] - forwardAccel[backAccel]) / (t - s[backAccel].t));
        }
        // Dividing by the limits makes the two comparable: 3 m/s² sideways gives 1.2 and a jerk of
        // 6 gives 1.5, so that moment is reported as a jolt.
        float sideOver = sideways / rules::sidewaysLimit;
        float jerkOver = std::abs(jerk) / rules::jerkLimit;
        float over = std::max(sideOver, jerkOver);
        if (over > 1) {
            if (!inMoment || over > peak.over) {
                bool side = sideOver >= jerkOver;
                peak = {t, side, side ? sideways : std::abs(jerk), over};
            }
            inMoment = true;
            // The gap is measured from the last sample over a limit, so two peaks 0.6 s apart stay
            // one moment and only the higher is kept.
            lastOver = t;
        } else if (inMoment && t - lastOver >= rules::momentGap) {
            close();
        }
    }
    // A moment still open when the samples end would otherwise be lost.
    close();
    return out;
}

RidePart gradeComfort(const Ride& ride, std::vector<RoughMoment>* worst) {
    std::vector<RoughMoment> moments = roughMoments(ride.samples);
    RidePart part{"Comfort", "", 0, rules::comfortOf};
    int n = int(moments.size());
    // Each moment costs 5 of 25 points, so two leave 15 and five or more leave 0.
    part.points = clampPoints(float(rules::comfortOf - rules::comfortPerMoment * n), part.of);
    if (n == 0) {
        part.figure = "smooth all the way";
    } else {
        part.figure = std::to_string(n) + (n == 1 ? " rough moment" : " rough moments");
    }
    if (worst) {
        // Sorting and cutting to three come after the count, so they affect the report but not the
        // points.
        std::sort(moments.begin(), moments.end(),
                  [](const RoughMoment& a, const RoughMoment& b) { return a.over > b.over; });
        if (moments.size() > 3) moments.resize(3);
        *worst = moments;
    }
    return part;
}

float doorFromMark(const Course& course, const CourseStop& stop, const RideSample& s) {
    Vec2 door =
        s.position + s.forward * course.doorOffset.y + rightOf(s.forward) * course.doorOffset.x;
    Vec2 place = stop.marker + stop.forward * course.doorOffset.y +
                 rightOf(stop.forward) * course.doorOffset.x;
    // Only the distance along the stop's direction counts; a sideways offset from the kerb does
    // not change the result.
    return glm::dot(door - place, stop.forward);
}

RidePart gradeBay(const Ride& ride) {
    RidePart part{"Bay", "", 0, rules::bayOf};
    const Course& c = ride.course;
    float sum = 0;
    int graded = 0;
    // Starts above the highest possible fraction, 1, so the first graded stop always supplies a
    // text, even a perfect one.
    float worstFraction = 2;
    std::string worstText;
    // The search for a standstill begins after the previous visit's arrival, so a halt made for
    // one stop is not credited to the next. Visits to stops without passengers move it on too.
    size_t from = 0;
    for (size_t k = 0; k < c.stops.size(); ++k) {
        const CourseStop& stop = c.stops[k];
        const StopVisit* visit = nullptr;
        for (const StopVisit& v : ride.visits)
            if (v.stop == int(k)) visit = &v;
        if (!stop.passenger) {
            if (visit) from = visit->arrival + 1;
            continue;
        }
        ++graded;
        float fraction = 0;
        std::string text = stop.name + " missed";
        if (visit && visit->arrival < ride.samples.size()) {
            // Where the bus came to rest: its first standstill near the mark, or where the stop
            // took it over.
            size_t at = visit->arrival;
            // The first matching standstill decides, so creeping closer to the mark afterwards
            // earns nothing. If none matches, the arrival sample is graded, and there the bus may
            // still be moving.
            for (size_t i = from; i < visit->arrival; ++i) {
                const RideSample& s = ride.samples[i];
                if (s.frozen || s.speed() >= rules::standstill) continue;
                if (std::abs(doorFromMark(c, stop, s)) <= rules::bayApproach &&
                    glm::length(s.position - stop.marker) <= rules::bayApproach + 2) {
                    at = i;
                    break;
                }
            }
            const RideSample& s = ride.samples[at];
            float d = doorFromMark(c, stop, s);
            float off = std::abs(d);
            if (s.speed() > rules::bayTooFast) {
                text = "too fast into " + stop.name;
            } else {
                // Full marks up to 2 m, none from 4 m, linear between: a door 3 m off gives (4 -
                // 3) / (4 - 2) = 0.5.
                fraction = std::clamp((rules::bayNone - off) / (rules::bayNone - rules::bayFull),
                                      0.0f, 1.0f);
                text = format("door %.1f m ", off) + (d < 0 ? "short" : "past");
            }
            from = visit->arrival + 1;
        }
        sum += fraction;
        if (fraction < worstFraction) {
            worstFraction = fraction;
            worstText = text;
        }
    }
    if (graded == 0) {
        part.points = part.of;
        part.figure = "no stops";
        return part;
    }
    // The average over passenger stops, missed ones counting 0: fractions 1 and 0.5 give 20 * 1.5
    // / 2 = 15.
    part.points = clampPoints(rules::bayOf * sum / float(graded), part.of);
    part.figure = (graded > 1 ? "worst: " : "") + worstText;
    return part;
}

RidePart gradeDoors(const Ride& ride) {
    RidePart part{"Doors", "", 0, rules::doorsOf};
    int rolling = 0;
    for (const RideEvent& e : ride.doorOpenings)
        if (e.speed > rules::standstill) ++rolling;
    part.points = clampPoints(float(rules::doorsOf - rules::doorsPerRolling * rolling), part.of);
    part.figure =
        rolling == 0 ? "opened at a standstill" : std::to_string(rolling) + " opened while rolling";
    return part;
}

RidePart gradeIndicators(const Ride& ride) {
    RidePart part{"Indicators", "", 0, rules::indicatorsOf};
    const auto& s = ride.samples;
    int occasions = 0, signalled = 0;
    for (const CourseTurn& turn : ride.course.turns) {
        bool reached = false, shown = false;
        for (const RideSample& x : s) {
            // A turn the bus never got to is not held against the driver, so reaching it is
            // tracked apart from signalling.
            if (x.routeAt >= turn.at) reached = true;
            // One sample with the right indicator inside the window is enough. For a turn at 200 m
            // the window runs from 140 m to 205 m.
            if (x.signal == turn.side && x.routeAt >= turn.at - rules::turnBefore &&
                x.routeAt <= turn.at + rules::turnAfter)
                shown = true;
        }
        if (!reached) continue;
        ++occasions;
        if (shown) ++signalled;
    }
    for (const StopVisit& v : ride.visits) {
        if (v.stop < 0 || size_t(v.stop) >= ride.course.stops.size()) continue;
        const CourseStop& stop = ride.course.stops[size_t(v.stop)];
        // Pulling out is graded only at pick-up stops with a recorded end of boarding; a negative
        // time means there is none.
        if (!stop.pickUp || v.boardedAt < 0) continue;
        ++occasions;
        for (const RideSample& x : s) {
            if (x.t < v.boardedAt) continue;
            // The chance to signal ends once the bus is more than 15 m from the mark, so a later
            // indicator does not count.
            if (glm::length(x.position - stop.marker) > rules::pullOutDistance) break;
            if (x.signal == stop.pullOutSide) {
                ++signalled;
                break;
            }
        }
    }
    if (occasions == 0) {
        part.points = part.of;
        part.figure = "no turns";
        return part;
    }
    part.points = clampPoints(rules::indicatorsOf * float(signalled) / float(occasions), part.of);
    part.figure = std::to_string(signalled) + " of " + std::to_string(occasions) + " signalled";
    return part;
}

RidePart gradeSpeed(const Ride& ride) {
    RidePart part{"Speed", "", 0, rules::speedOf};
    const float limit = ride.course.speedLimitKmh;
    double over = 0, far = 0;
    float top = 0;
    for (size_t i = 0; i < ride.samples.size(); ++i) {
        const RideSample& x = ride.samples[i];
        if (x.frozen) continue;
        float kmh = x.speed() * 3.6f;
        top = std::max(top, kmh);
        double dt = stepOf(ride.samples, i);
        if (kmh > limit) over += dt;
        // Time above 110% of the limit is in both sums and so costs double: 4 s at 60 km/h under a
        // limit of 50 leaves 10 - 4 - 4 = 2 points.
        if (kmh > limit * rules::farOver) far += dt;
    }
    part.points = clampPoints(float(rules::speedOf - over - far), part.of);
    if (over <= 0) {
        part.figure = format("top %.0f km/h, limit %.0f", double(top), double(limit));
    } else {
        part.figure = format("%.1f s over %.0f km/h", over, double(limit)) +
                      format(", top %.0f", double(top));
    }
    return part;
}

int distinctImpacts(const std::vector<RideEvent>& events) {
    int n = 0;
    double last = -1e9;
    for (const RideEvent& e : events) {
        if (e.t - last >= rules::impactGap) ++n;
        // Moves on with every event, counted or not, so a long scrape with hits at 0, 0.8 and 1.6
        // s is one impact. The events must be in time order.
        last = e.t;
    }
    return n;
}

RidePart gradeKerbs(const Ride& ride) {
    RidePart part{"Kerbs", "", 0, rules::kerbsOf};
    int kerbs = distinctImpacts(ride.kerbStrikes);
    int hits = distinctImpacts(ride.collisions);
    // One kerb and one collision leave 10 - 2 - 5 = 3 points; anything below zero is clamped.
    part.points = clampPoints(
        float(rules::kerbsOf - rules::perKerb * kerbs - rules::perCollision * hits), part.of);
    auto count = [](int n, const char* one, const char* many) {
        return n == 0 ? std::string("no ") + many : std::to_string(n) + " " + (n == 1 ? one : many);
    };
    part.figure = count(kerbs, "kerb", "kerbs") + ", " + count(hits, "collision", "collisions");
    return part;
}

RidePart gradeTimetable(const Ride& ride) {
    RidePart part{"Timetable", "", 0, rules::timetableOf};
    const auto& table = ride.course.timetableMinutes;
    if (table.empty()) {
        part.points = part.of;
        part.figure = "no timetable";
        return part;
    }
    std::vector<double> driven(table.size(), 0);
    for (size_t i = 0; i < ride.samples.size(); ++i) {
        const RideSample& x = ride.samples[i];
        // Time counts towards a leg only while the clock runs, and legs beyond the timetable are
        // ignored.
        if (x.clockRuns && x.leg >= 0 && size_t(x.leg) < driven.size())
            driven[size_t(x.leg)] += stepOf(ride.samples, i);
    }
    float sum = 0;
    int legs = 0;
    double worstLate = 0;
    int worstLeg = -1;
    for (const StopVisit& v : ride.visits) {
        if (v.stop < 0 || size_t(v.stop) >= table.size()) continue;
        size_t k = size_t(v.stop);
        double allowed = double(table[k]) * 60;
        double late = driven[k] - allowed;
        ++legs;
        // Also keeps an allowed time of zero out of the division below; such a leg scores nothing
        // once any time was driven.
        if (late <= 0 || allowed <= 0) {
            sum += late <= 0 ? 1.0f : 0.0f;
        } else {
            // With 120 s allowed and 150 s driven, the leg is 30 s late and gets 1 - 30 / (0.5 *
            // 120) = 0.5.
            sum += std::clamp(float(1 - late / (rules::lateNone * allowed)), 0.0f, 1.0f);
        }
        if (late > worstLate) {
            worstLate = late;
            worstLeg = int(k);
        }
    }
    if (legs == 0) {
        part.points = part.of;
        part.figure = "no legs driven";
        return part;
    }
    part.points = clampPoints(rules::timetableOf * sum / float(legs), part.of);
    part.figure =
        worstLeg < 0 ? "every leg on time"
                     : "leg " + std::to_string(worstLeg + 1) + " " + clockText(worstLate) + " late";
    return part;
}

int starsFor(int points, int of) {
    // Avoids dividing by zero, and still gives the one star a completed ride earns.
    if (of <= 0) return 1;
    float percent = 100.0f * float(points) / float(of);
    if (percent >= float(rules::threeStars)) return 3;
    if (percent >= float(rules::twoStars)) return 2;
    return 1;
}

RideScore gradeRide(const Ride& ride) {
    RideScore score;
    // The order matters: the report puts the first part in Row1, the second in Row2 and so on.
    score.parts = {gradeComfort(ride, &score.worst),
                   gradeBay(ride),
                   gradeDoors(ride),
                   gradeIndicators(ride),
                   gradeSpeed(ride),
                   gradeKerbs(ride),
                   gradeTimetable(ride)};
    for (const RidePart& p : score.parts) {
        score.points += p.points;
        score.of += p.of;
    }
    score.stars = starsFor(score.points, score.of);
    return score;
}

}  // namespace bw::score
