#pragma once
// Reads scene and prefab files (docs/scenes.md) into detached object trees, which the world
// then attaches (and so runs their lifecycle calls). Nothing here calls game code except
// component constructors.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace bw {

class Object;
class Scene;
class World;

struct SceneData {
    std::string name;
    int buildIndex = -1;
    std::string file;
    nlohmann::json doc;
    std::unique_ptr<Scene> scene;  // built, detached
};

class SceneBuilder {
  public:
    // Reads and parses a scene file. The error names the file and where.
    [[nodiscard]] static Status parse(const std::filesystem::path& file, SceneData& out);
    // Builds the parsed scene into detached objects; the error names file, object path, field.
    [[nodiscard]] static Status build(World& world, SceneData& data);
    // Builds one prefab instance (detached, no parent) with the instance node's overrides.
    [[nodiscard]] static Result<std::shared_ptr<Object>> buildPrefab(
        World& world, const std::string& prefabName, const nlohmann::json* instanceNode);
    // True for a name that stays inside the folder it is joined to (no "/", no "..").
    static bool isPlainAssetName(const std::string& name);
    // Reads a JSON file with a line:column in parse errors; never throws, bounds nesting.
    [[nodiscard]] static Status readJson(const std::filesystem::path& file, nlohmann::json& out);
};

}  // namespace bw
