#!/usr/bin/env python3
"""Rebuilds the people of the stop and boarding prefabs as figures with limbs.

Every object whose children are a `Legs`, a `Torso` and a `Head` made of primitives is a
person; this keeps its name, place and colours (trousers from the legs, top from the torso,
skin from the head) and gives it two legs and two arms on pivots at the hips and shoulders, a
`WalkCycle` that swings them while it moves, and a height of its own (from its index, so the
file stays the same on every run). Run it again after editing a prefab's people by hand:

    tools/figures.py assets/prefabs/passengers_boarding.json assets/prefabs/zone_pick.json ...
"""
import json
import sys

HEIGHTS = [1.0, 0.94, 1.05, 0.97, 1.08, 0.91, 1.02]


def colour(node):
    for c in node.get("components", []):
        if c.get("type") == "MeshRenderer":
            return c["materials"][0]["color"]
    return "#808080"


def part(name, mesh, position, scale, color):
    return {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshRenderer", "mesh": mesh,
                            "materials": [{"color": color}]}]}


def limb(name, position, piece):
    return {"name": name, "position": position, "children": piece}


def figure(legs, top, skin):
    return [
        {"name": "Legs", "children": [
            limb("LegL", [-0.1, 0.84, 0], [
                part("Leg", "box", [0, -0.4, 0], [0.14, 0.8, 0.16], legs),
                part("Shoe", "box", [0, -0.8, 0.04], [0.15, 0.08, 0.26], "#2b2b2b")]),
            limb("LegR", [0.1, 0.84, 0], [
                part("Leg", "box", [0, -0.4, 0], [0.14, 0.8, 0.16], legs),
                part("Shoe", "box", [0, -0.8, 0.04], [0.15, 0.08, 0.26], "#2b2b2b")])]},
        part("Torso", "cylinder", [0, 1.14, 0], [0.4, 0.31, 0.26], top),
        limb("ArmL", [-0.25, 1.4, 0], [
            part("Sleeve", "box", [0, -0.28, 0], [0.1, 0.56, 0.12], top),
            part("Hand", "sphere", [0, -0.6, 0], [0.1, 0.1, 0.1], skin)]),
        limb("ArmR", [0.25, 1.4, 0], [
            part("Sleeve", "box", [0, -0.28, 0], [0.1, 0.56, 0.12], top),
            part("Hand", "sphere", [0, -0.6, 0], [0.1, 0.1, 0.1], skin)]),
        part("Neck", "cylinder", [0, 1.49, 0], [0.1, 0.04, 0.1], skin),
        part("Head", "sphere", [0, 1.64, 0], [0.25, 0.27, 0.25], skin),
    ]


def is_person(node):
    names = {c.get("name") for c in node.get("children", [])}
    return {"Legs", "Torso", "Head"} <= names


def rebuild(node, counter):
    if is_person(node):
        kids = {c["name"]: c for c in node["children"]}
        legs, top, skin = colour(kids["Legs"]), colour(kids["Torso"]), colour(kids["Head"])
        if "LegL" in {c.get("name") for c in kids["Legs"].get("children", [])}:
            legs = colour(kids["Legs"]["children"][0]["children"][0])
        others = [c for c in node["children"]
                  if c.get("name") not in ("Legs", "Torso", "Head", "ArmL", "ArmR", "Neck")]
        node["children"] = figure(legs, top, skin) + others
        h = HEIGHTS[counter[0] % len(HEIGHTS)]
        counter[0] += 1
        node["scale"] = [h, h, h]
        comps = [c for c in node.get("components", []) if c.get("type") != "WalkCycle"]
        comps.append({"type": "WalkCycle", "legLeft": "./Legs/LegL", "legRight": "./Legs/LegR",
                      "armLeft": "./ArmL", "armRight": "./ArmR"})
        node["components"] = comps
        return
    for c in node.get("children", []):
        rebuild(c, counter)


def main(paths):
    for path in paths:
        src = open(path).read()
        doc = json.loads(src)
        counter = [0]
        for root in (doc["objects"] if "objects" in doc else [doc]):
            rebuild(root, counter)
        out = json.dumps(doc, indent=1, ensure_ascii=False)
        if src.endswith("\n"):
            out += "\n"
        open(path, "w").write(out)
        print(f"{path}: {counter[0]} figures")


if __name__ == "__main__":
    main(sys.argv[1:])
