/*
 * Supplies the vertex and index lists of a mesh collider, from a built-in name or from the caller.
 * A name that is set wins: awake and setMesh overwrite the lists with the named mesh, while
 * setTriangles clears the name first. The setters end in shapeChanged, after the new values are in
 * place.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Log.h"

namespace bw {

bool MeshCollider::builtInMesh(const std::string& name, std::vector<Vec3>& v, std::vector<int>& t) {
    // The same shapes as the renderer's meshes of these names, so that a MeshRenderer and a
    // MeshCollider side by side agree.
    if (name == "plane") {
        v = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        // Wound so that both triangles' normals, by the right-hand rule, point up (+y).
        t = {0, 2, 1, 0, 3, 2};
        return true;
    }
    if (name == "quad") {
        v = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        t = {0, 1, 2, 0, 2, 3};
        return true;
    }
    if (name == "box" || name == "cube") {
        v.clear();
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose the corner: bit 0 is x, bit 1 y, bit 2 z, so 5 is (0.5, -0.5,
            // 0.5).
            v.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
        }
        t = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
             2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
        return true;
    }
    return false;
}

void MeshCollider::awake() {
    resolveMesh();
}

void MeshCollider::resolveMesh() {
    if (mesh_.empty()) return;
    if (!builtInMesh(mesh_, vertices_, triangles_)) {
        logError("MeshCollider on '" + (gameObject() ? gameObject()->path() : std::string("?")) +
                 "': unknown mesh \"" + mesh_ + "\" (built-in meshes: plane, quad, box)");
        // builtInMesh leaves the lists alone for an unknown name, so the previous mesh would
        // remain without this.
        vertices_.clear();
        triangles_.clear();
    }
}

void MeshCollider::setMesh(std::string name) {
    mesh_ = std::move(name);
    resolveMesh();
    shapeChanged();
}

void MeshCollider::setTriangles(std::vector<Vec3> vertices, std::vector<int> triangles) {
    mesh_.clear();
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
    convex_ = convex;
    shapeChanged();
}

ShapeDesc MeshCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Mesh;
    // Points into this collider's own lists, so the description is valid only while the collider
    // lives and its lists are unchanged.
    d.vertices = &vertices_;
    d.triangles = &triangles_;
    d.convex = convex_;
    return d;
}

void MeshCollider::reflect(ClassBuilder<MeshCollider>& c) {
    reflectCollider(c);
    c.field("mesh", &MeshCollider::mesh_)
        .field("vertices", &MeshCollider::vertices_)
        .field("triangles", &MeshCollider::triangles_)
        .field("convex", &MeshCollider::convex_);
}

}  // namespace bw
