#pragma once
// A triangle-mesh collider for roads, kerbs and buildings. The triangles come from a built-in
// mesh shaped like the renderer's mesh of the same name ("plane": 10 x 10 m on the ground;
// "quad": 1 x 1 m facing -z; "box": a 1 m cube) or from the vertices and triangles lists
// (three vertex indices per triangle). A mesh is a static
// shape; under a moving rigidbody, or as a trigger, its convex hull is used instead.
#include <string>
#include <vector>

#include "platform/physics/Collider.h"

namespace bw {

class MeshCollider : public Collider {
  public:
    const std::string& mesh() const { return mesh_; }
    void setMesh(std::string name);
    void setTriangles(std::vector<Vec3> vertices, std::vector<int> triangles);
    bool convex() const { return convex_; }
    void setConvex(bool convex);
    ShapeDesc shape() const override;
    void awake() override;
    static void reflect(ClassBuilder<MeshCollider>& c);

    // The vertices and triangles of a built-in mesh; false when the name is unknown.
    static bool builtInMesh(const std::string& name, std::vector<Vec3>& vertices,
                            std::vector<int>& triangles);

  private:
    void resolveMesh();
    std::string mesh_;
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    bool convex_ = false;
};

}  // namespace bw
