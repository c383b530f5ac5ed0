#pragma once
// A loaded scene: its name, build index (-1 for scenes loaded by name only) and roots.
#include <memory>
#include <string>
#include <vector>

namespace bw {

class Object;

class Scene {
  public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const std::vector<std::shared_ptr<Object>>& roots() const { return roots_; }
    Object* findRoot(std::string_view name) const;

  private:
    friend class World;
    friend class Object;
    friend class SceneBuilder;
    std::string name_;
    int buildIndex_;
    std::vector<std::shared_ptr<Object>> roots_;
};

}  // namespace bw
