#pragma once
// A material a scene may leave out: the bus paints of ChangeTexture are used only when set.
#include <optional>

#include "platform/core/FieldCodec.h"
#include "platform/render/Material.h"

namespace bw {

template <>
struct FieldCodec<std::optional<Material>> {
    static Status read(std::optional<Material>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return {};
        }
        Material m;
        if (auto read = FieldCodec<Material>::read(m, j, ctx); !read) return read;
        out = m;
        return {};
    }
    static void remap(std::optional<Material>&, const CloneMap&) {}
};

}  // namespace bw
