// The unit shapes every scene object is drawn with: a box of side 1, a
// sphere of diameter 1 and a cylinder of diameter 1 and height 1 along y,
// all centred on the origin. Faces wind so that cross(b - a, c - a) points
// out of the shape.
#pragma once

#include <cstdint>
#include <vector>

namespace frontend {

struct MeshData {
  std::vector<float> vertices;  ///< position xyz, normal xyz per vertex
  std::vector<std::uint16_t> indices;
};

MeshData makeBox();
/// Low-poly sphere: `slices` around y, `stacks` from pole to pole.
MeshData makeSphere(int slices, int stacks);
/// Cylinder with flat caps, `slices` around y.
MeshData makeCylinder(int slices);

}  // namespace frontend
