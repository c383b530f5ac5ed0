#pragma once
// Button, slider and input-field events: persistent bindings from the scene file
// ({"target": "Path", "call": "Class.Operation", "arg": value}) plus listeners added by code.
// A binding without "arg" on an operation that takes the event's own value (a slider's float,
// an input field's text) receives that value.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace bw {

struct Binding {
    ObjectRef target;
    std::string className;  // "Object" for the object's own operations (SetActive)
    std::string operation;
    OpArg arg;
    bool hasArg = false;
    const OperationInfo* op = nullptr;  // nullptr for Object operations
    std::string describe() const { return className + "." + operation; }
    // Runs the bound operation; false (nothing done) when its target is gone.
    bool invoke(const OpArg* dynamicArg) const;
};

template <>
struct FieldCodec<Binding> {
    static Status read(Binding& out, const nlohmann::json& j, LoadContext& ctx);
    static void remap(Binding& b, const CloneMap& map) {
        FieldCodec<ObjectRef>::remap(b.target, map);
    }
};

template <class... A>
class UiEventOf {
  public:
    static_assert(sizeof...(A) <= 1, "events carry at most one value");
    std::vector<Binding> bindings;

    void addListener(std::function<void(A...)> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void invoke(A... a) const {
        // Copies: a binding may load a scene or change this event's listeners.
        auto bindingsCopy = bindings;
        auto listenersCopy = listeners_;
        if constexpr (sizeof...(A) == 1) {
            OpArg dyn{a...};
            for (const auto& b : bindingsCopy)
                b.invoke(&dyn);
        } else {
            for (const auto& b : bindingsCopy)
                b.invoke(nullptr);
        }
        for (const auto& l : listenersCopy)
            l(a...);
    }

  private:
    std::vector<std::function<void(A...)>> listeners_;
};

using UiEvent = UiEventOf<>;

template <class... A>
struct FieldCodec<UiEventOf<A...>> {
    static Status read(UiEventOf<A...>& out, const nlohmann::json& j, LoadContext& ctx) {
        return FieldCodec<std::vector<Binding>>::read(out.bindings, j, ctx);
    }
    static void remap(UiEventOf<A...>& e, const CloneMap& map) {
        FieldCodec<std::vector<Binding>>::remap(e.bindings, map);
    }
};

}  // namespace bw
