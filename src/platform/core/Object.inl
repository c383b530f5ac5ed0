#pragma once
// Template members of Object (included from Object.h).
#include "platform/core/Object.h"

namespace bw {

template <class T>
T* Object::getComponent() const {
    for (const auto& c : components_) {
        if (c->destroyed()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
T* Object::getComponentInChildren(bool includeHidden) const {
    if (!includeHidden && !activeInHierarchy_ && attached_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (const auto& child : children_) {
        if (auto* t = child->getComponentInChildren<T>(includeHidden)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::getComponentsInChildren(bool includeHidden) const {
    std::vector<Component*> all;
    collectComponents(all, includeHidden);
    std::vector<T*> out;
    for (auto* c : all) {
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

template <class T, class... Args>
T* Object::addComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attachComponent(std::move(c));
    return raw;
}

}  // namespace bw
