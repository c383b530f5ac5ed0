#pragma once
// Reads scene and prefab files (docs/scenes.md) into detached object trees, which the world
// then attaches (and so runs their lifecycle calls). Nothing here calls game code except
// component constructors.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
    // Reads and parses a scene file. Error text ("" on success) names the file and where.
    static std::string parse(const std::filesystem::path& file, SceneData& out);
    // Builds the parsed scene into detached objects; error text names file, object path, field.
    static std::string build(World& world, SceneData& data);
    // Builds one prefab instance (detached, no parent) with the instance node's overrides.
    static std::shared_ptr<Object> buildPrefab(World& world, const std::string& prefabName,
                                               const nlohmann::json* instanceNode,
                                               std::string& error);
    // True for a name that stays inside the folder it is joined to (no "/", no "..").
    static bool isPlainAssetName(const std::string& name);
    // Reads a JSON file with a line:column in parse errors; never throws, bounds nesting.
    static std::string readJson(const std::filesystem::path& file, nlohmann::json& out);
};

}  // namespace bw
