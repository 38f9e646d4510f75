// The store's shell: street, pavement, floor, walls with the door opening,
// the island, and the root of the screen elements.
#include "scenes/SceneKit.h"
#include "scenes/StoreLayout.h"
#include "scenes/StorePieces.h"

namespace scenes {

using namespace platform;
namespace L = layout;

void buildStoreWorld(StoreContext& ctx) {
  Scene& s = ctx.scene;
  const glm::vec4 floor{0.86f, 0.84f, 0.78f, 1.0f};
  const glm::vec4 road{0.25f, 0.26f, 0.28f, 1.0f};
  const glm::vec4 pavement{0.62f, 0.62f, 0.60f, 1.0f};
  const glm::vec4 wallColour{0.93f, 0.90f, 0.82f, 1.0f};

  GameObject& world = kit::node(s, "World");
  // Fields round the town, far enough to meet the sky in the distance.
  kit::shape(s, "Ground", Shape::Box, {0, -0.12f, 0}, {520, 0.1f, 520}, {0.42f, 0.55f, 0.34f, 1.0f},
             &world);
  kit::shape(s, "Road", Shape::Box, {0, -0.06f, -13.0f}, {120, 0.1f, 10}, road, &world, true,
             "road");
  kit::shape(s, "Pavement", Shape::Box, {0, -0.04f, -5.0f}, {120, 0.1f, 6}, pavement, &world);
  kit::shape(s, "Floor", Shape::Box, {0.25f, -0.02f, 7.5f}, {21.5f, 0.1f, 19.0f}, floor, &world,
             true, "floor");

  // Walls: back, left, right, and the front on both sides of the door.
  const float h = L::kWallHeight, y = h / 2;
  const float frontLeftW = (L::kDoor.x - L::kDoorWidth / 2) - L::kLeftX;
  const float frontRightW = L::kRightX - (L::kDoor.x + L::kDoorWidth / 2);
  kit::wall(s, "WallBack", {0.25f, y, L::kBackZ}, {21.5f, h, 0.3f}, wallColour, &world);
  kit::wall(s, "WallLeft", {L::kLeftX, y, 7.5f}, {0.3f, h, 19.0f}, wallColour, &world);
  kit::wall(s, "WallRight", {L::kRightX, y, 7.5f}, {0.3f, h, 19.0f}, wallColour, &world);
  kit::wall(s, "WallFrontLeft", {L::kLeftX + frontLeftW / 2, y, L::kFrontZ}, {frontLeftW, h, 0.3f},
            wallColour, &world);
  kit::wall(s, "WallFrontRight", {L::kRightX - frontRightW / 2, y, L::kFrontZ},
            {frontRightW, h, 0.3f}, wallColour, &world);
  // The island between the aisles (its shelves are added by the stock piece).
  kit::wall(s, "Island", {L::kIslandX, 0.5f, 8.0f}, {1.2f, 1.0f, 14.0f},
            {0.55f, 0.42f, 0.30f, 1.0f}, &world);

  // Screen elements hang under one canvas in the 1280x720 reference frame.
  GameObject& canvas =
      kit::rect(s, "Canvas", nullptr, {0, 0}, {0, 0}, {kReferenceWidth, kReferenceHeight});
  ctx.canvas = &canvas;
}

}  // namespace scenes
