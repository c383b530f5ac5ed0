/*
 * Collects the references met while a file is read and resolves them in one pass afterwards. Each
 * is keyed by component and slot, so a later read can replace or drop what an earlier one queued.
 * Failures are gathered as text and do not stop the pass.
 */
#include "platform/core/LoadContext.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace bw {

std::string LoadContext::where() const {
    std::string w = file;
    if (!objectPath.empty()) w += ": " + objectPath;
    if (!field.empty()) w += ": " + field;
    return w;
}

void LoadContext::defer(std::function<Status(LoadContext&)> resolveFn) {
    std::string slot = field + valuePath;
    std::erase_if(fixups,
                  [&](const Fixup& f) { return f.component == component && f.slot == slot; });
    fixups.push_back({where(), holder, std::move(resolveFn), component, std::move(slot)});
}

void LoadContext::dropFixupsInside() {
    // The closing slash keeps item 1 from matching item 10: "/1/" is no prefix of "/10/target".
    std::string inside = field + valuePath + "/";
    std::erase_if(fixups, [&](const Fixup& f) {
        return f.component == component && f.slot.starts_with(inside);
    });
}

void LoadContext::runFixups() {
    for (auto& f : fixups) {
        // Relative paths start at the holder, so the one saved by defer is put back before each
        // resolve.
        holder = f.holder;
        if (auto resolved = f.resolve(*this); !resolved)
            errors.push_back(f.where + ": " + resolved.error());
    }
    fixups.clear();
}

Object* LoadContext::resolve(const std::string& path) const {
    if (path.empty() || path == ".") return holder;
    if (path.starts_with("./") || path.starts_with("../")) {
        return holder ? holder->find(path) : nullptr;
    }
    std::string_view p = path;
    while (!p.empty() && p.front() == '/')
        p.remove_prefix(1);
    size_t slash = p.find('/');
    std::string_view rootName = p.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
    for (Object* r : roots) {
        if (r->name() != rootName) continue;
        // Roots may share a name: one that lacks the rest of the path is passed over for the next.
        if (Object* o = r->find(rest)) return o;
    }
    return world ? world->findPath(path) : nullptr;
}

}  // namespace bw
