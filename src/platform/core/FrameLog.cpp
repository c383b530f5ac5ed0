/*
 * Writes one text line per frame, plus extra lines starting with #, to a file that a FrameLog owns
 * from open to close. While no file is open, the writing methods return at once, so callers need
 * no check. The script command finds its target through a file-scope pointer at each call, so it
 * can be registered before a log exists.
 */
#include "platform/core/FrameLog.h"

#include <cerrno>
#include <cstring>

#include "platform/core/ScriptCommands.h"

namespace bw {

namespace {
// Borrowed, not owned: close, and so the destructor, clears it when it names the log being closed.
FrameLog* g_active = nullptr;
}

FrameLog::~FrameLog() {
    close();
}

Status FrameLog::open(const std::string& path) {
    // Closing also clears the active log if it is this one, so setActive has to come after open.
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return Error{path + ": cannot write the frame log (" + std::strerror(errno) + ")"};
    // Lines reach the file as whole blocks; a killed run loses at most the last few frames.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    std::fputs(
        "# busway frame log: frame real_s interval_ms update_ms physics_ms render_ms "
        "present_ms wait_ms\n",
        file_);
    return {};
}

void FrameLog::record(const FrameRecord& r) {
    if (!file_) return;
    std::fprintf(file_, "%ld %.4f %.3f %.3f %.3f %.3f %.3f %.3f\n", r.frame, r.realSeconds,
                 r.intervalMs, r.updateMs, r.physicsMs, r.renderMs, r.presentMs, r.waitMs);
}

void FrameLog::mark(const std::string& text) {
    if (!file_) return;
    std::string line = text;
    // A line break in the text would start a new line without the leading #, which would read as a
    // frame.
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    std::fprintf(file_, "# mark %s\n", line.c_str());
}

void FrameLog::note(const std::string& text, double ms) {
    if (!file_) return;
    std::fprintf(file_, "# %s at %.1f ms\n", text.c_str(), ms);
    std::fflush(file_);
}

void FrameLog::close() {
    if (g_active == this) g_active = nullptr;
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

FrameLog* FrameLog::active() {
    return g_active;
}

void FrameLog::setActive(FrameLog* log) {
    g_active = log;
}

void registerFrameLogScriptCommands() {
    registerScriptCommand({"frame-log-mark", "frame-log-mark TEXT...", 1, 64,
                           [](World&, const std::vector<std::string>& a) -> Result<ScriptStep> {
                               std::string text;
                               for (const auto& w : a)
                                   text += (text.empty() ? "" : " ") + w;
                               if (FrameLog* log = FrameLog::active()) log->mark(text);
                               return ScriptStep{};
                           }});
}

}  // namespace bw
