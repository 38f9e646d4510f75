/*
 * Builds two demo scenes by hand: small helpers each create an object, place it, add its
 * components and return it or its main component, and the two public builders call them with fixed
 * coordinates. World objects are placed in metres relative to their parent, screen elements in
 * reference units from their parent's top-left corner. In the showroom, key and slider events
 * reach one DemoPad by published method name, and it records them and echoes the typed text to its
 * display. The busy store runs the same helpers in loops to raise the object count, and its
 * buttons are bound to nothing.
 */
#include "examples/DemoScene.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/Animator.h"
#include "platform/Joystick.h"
#include "platform/PathFollower.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "platform/Visual.h"

namespace demo {

using namespace platform;

// The bindings in buildShowroom name these methods by string, so a rename has to change both
// places.
MINIMART_METHODS(DemoPad, {"Type", &DemoPad::Type}, {"Delete", &DemoPad::Delete},
                 {"Equals", &DemoPad::Equals}, {"SetVolume", &DemoPad::SetVolume})

void DemoPad::Type(const std::string& key) {
  // The record lives in typed and is copied whole to the display, so it works with no display
  // wired. Pressing 1, 2, DEL, 3 shows 1, 12, 1, 13.
  typed += key;
  if (display) display->setText(typed);
}
void DemoPad::Delete() {
  // pop_back on an empty string is undefined behaviour, hence the test. One char goes per press,
  // which matches the one-character keys.
  if (!typed.empty()) typed.pop_back();
  if (display) display->setText(typed);
}
void DemoPad::Equals() {
  ++equals;
}
void DemoPad::SetVolume() {
  // Counted before slider is looked at, so the count rises on each call even with no slider wired,
  // while volume keeps its last value.
  ++volumeChanges;
  if (slider) volume = slider->value();
}

namespace {

// The size goes to the Visual and no scale is set on the object, so a child's position is in
// metres from its parent, not a fraction of the parent's size.
GameObject& shape(Scene& s, const std::string& name, Shape sh, glm::vec3 pos, glm::vec3 size,
                  glm::vec4 colour, GameObject* parent = nullptr, std::string look = {},
                  bool active = true) {
  GameObject& o = s.create(name, parent, active);
  o.setLocalPosition(pos);
  o.addComponent<Visual>(sh, size, colour, std::move(look));
  return o;
}

// Zero anchor and pivot make pos the offset between the top-left corners of parent and child, with
// y growing downwards.
GameObject& rect(Scene& s, const std::string& name, GameObject* parent, glm::vec2 pos,
                 glm::vec2 size, bool active = true) {
  GameObject& o = s.create(name, parent, active);
  auto& r = o.addComponent<RectTransform>();
  r.anchor = r.pivot = glm::vec2(0.0f);
  r.anchoredPosition = pos;
  r.size = size;
  return o;
}

GameObject& panel(Scene& s, const std::string& name, GameObject* parent, glm::vec2 pos,
                  glm::vec2 size, glm::vec4 colour, bool active = true) {
  GameObject& o = rect(s, name, parent, pos, size, active);
  o.addComponent<Image>().colour = colour;
  return o;
}

// Returns the Text rather than its object, so a caller can colour it or keep its address, as the
// showroom does for the keypad display.
Text& label(Scene& s, const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
            const std::string& text, float fontSize) {
  Text& t = rect(s, name, parent, pos, size).addComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  return t;
}

Button& button(Scene& s, const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
               const std::string& caption) {
  GameObject& o = panel(s, name, parent, pos, size, glm::vec4(0.2f, 0.45f, 0.75f, 1.0f));
  Button& b = o.addComponent<Button>();
  b.label = caption;
  return b;
}

// The Animator added here is what lets walker, player and the posing loop fetch one without a null
// check.
GameObject& figure(Scene& s, const std::string& name, glm::vec3 pos, glm::vec4 shirt,
                   GameObject* parent = nullptr) {
  GameObject& o = shape(s, name, Shape::Figure, pos, {0.5f, 1.75f, 0.35f}, shirt, parent);
  o.addComponent<Animator>();
  return o;
}

GameObject& walker(Scene& s, const std::string& name, std::vector<glm::vec3> path, float speed,
                   glm::vec4 shirt) {
  // The path needs at least one point, because the figure starts at its first. That point must be
  // read before the vector is moved into the follower below.
  GameObject& o = figure(s, name, path.front(), shirt);
  o.getComponent<Animator>()->SetBool("walk", true);
  auto& f = o.addComponent<PathFollower>();
  f.waypoints = std::move(path);
  f.speed = speed;
  f.loop = true;
  o.addComponent<Rigidbody>().isKinematic = true;
  return o;
}

// The mover keeps the address of stick, so the joystick has to be built first and must last as
// long as the player.
GameObject& player(Scene& s, Joystick& stick, glm::vec3 pos) {
  GameObject& o = figure(s, "Cashier", pos, {0.15f, 0.55f, 0.35f, 1.0f});
  o.getComponent<Visual>()->look = "cashier";
  o.setTag("Player");
  o.addComponent<Rigidbody>();
  // The centre is raised by half the height, 0.875 of 1.75, so the capsule's bottom sits at the
  // object's origin, level with the feet.
  Collider::capsule(o, 0.3f, 1.75f, false, {0, 0.875f, 0});
  o.addComponent<ThirdPersonMover>().joystick = &stick;
  return o;
}

}  // namespace

void buildShowroom(Scene& s) {
  // The world: a tiled floor, a back wall, crates and balls at known places.
  shape(s, "Floor", Shape::Box, {0, -0.05f, 4}, {16, 0.1f, 18}, {0.86f, 0.84f, 0.78f, 1}, nullptr,
        "floor");
  shape(s, "Road", Shape::Box, {0, -0.06f, -9}, {40, 0.1f, 6}, {0.25f, 0.26f, 0.28f, 1}, nullptr,
        "road");
  shape(s, "WallBack", Shape::Box, {0, 1.6f, 13}, {16, 3.2f, 0.3f}, {0.93f, 0.9f, 0.82f, 1});
  GameObject& crate = shape(s, "RedCrate", Shape::Box, kRedCrate, {1, 1, 1}, kRed);
  auto& tag = s.create("PriceTag", &crate).addComponent<WorldText>();
  // Relative to the crate's centre at y 0.5, so the tag hangs at 1.5, half a metre above the
  // crate's top.
  tag.gameObject().setLocalPosition({0, 1.0f, 0});
  tag.text = "Rs 40";
  tag.fontSize = 26.0f;
  shape(s, "BlueBall", Shape::Sphere, kBlueBall, {1.2f, 1.2f, 1.2f}, kBlue);
  shape(s, "HiddenCrate", Shape::Box, kHiddenCrate, {1, 1, 1}, kGreen, nullptr, {}, false);
  shape(s, "Drum", Shape::Cylinder, {4.5f, 0.5f, 4}, {0.8f, 1.0f, 0.8f}, {0.3f, 0.6f, 0.55f, 1});
  shape(s, "Bollard", Shape::Capsule, {-4.5f, 0.6f, 3}, {0.4f, 1.2f, 0.4f}, {0.9f, 0.6f, 0.1f, 1});
  // An alpha of 0.35 on a pane spanning x -1.5 to 1.5, which puts it in front of the two middle
  // posers at x -0.75 and 0.75.
  shape(s, "Glass", Shape::Box, {0, 1.0f, 9}, {3, 2, 0.1f}, {0.6f, 0.8f, 0.95f, 0.35f});
  GameObject& shelf = shape(s, "Shelf", Shape::Box, {-5.5f, 0.9f, 7}, {1.0f, 1.8f, 2.4f},
                            {0.55f, 0.4f, 0.28f, 1}, nullptr, "shelf");
  // Apples sit at z -0.8, -0.3, 0.2 and 0.7 from the shelf's centre, inside its half depth of 1.2.
  for (int i = 0; i < 4; ++i)
    shape(s, "Apple" + std::to_string(i), Shape::Sphere,
          {0.25f, -0.45f, -0.8f + 0.5f * static_cast<float>(i)}, {0.28f, 0.28f, 0.28f},
          {0.85f, 0.1f, 0.12f, 1}, &shelf);
  shape(s, "Van", Shape::Box, {6.0f, 1.0f, 9.0f}, {2.0f, 1.8f, 4.4f}, {0.95f, 0.95f, 0.97f, 1},
        nullptr, "van");
  // The quarter turn lays the 3.8 m length along x, the way the road runs.
  shape(s, "Car", Shape::Box, {-6.5f, 0.7f, -7.5f}, {1.8f, 1.4f, 3.8f}, {0.2f, 0.5f, 0.85f, 1},
        nullptr, "car")
      .setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  shape(s, "Robot", Shape::Capsule, {4.0f, 0.0f, 1.5f}, {0.6f, 1.2f, 0.6f}, {0.55f, 0.7f, 0.85f, 1},
        nullptr, "robot");
  shape(s, "Sweeper", Shape::Cylinder, {5.2f, 0.0f, 0.5f}, {0.7f, 0.35f, 0.7f},
        {0.85f, 0.3f, 0.25f, 1}, nullptr, "sweeper");
  shape(s, "Basket", Shape::Box, {-3.2f, 0.2f, 0.5f}, {0.6f, 0.35f, 0.4f}, {0.3f, 0.5f, 0.8f, 1},
        nullptr, "basket");
  shape(s, "Bag", Shape::Box, {-2.3f, 0.15f, 0.2f}, {0.35f, 0.3f, 0.2f}, {0.85f, 0.75f, 0.55f, 1},
        nullptr, "bag");
  shape(s, "Sparkles", Shape::Sphere, {-0.8f, 1.3f, 0.5f}, {0.8f, 0.8f, 0.8f},
        {1.0f, 0.95f, 0.5f, 0.7f}, nullptr, "sparkles");

  // People: poses for each action, walkers on a loop.
  const char* actions[] = {"pick", "tokri", "pack", "cash", "type", "packing"};
  // Each action string serves as both the object's name suffix and the Animator flag, so the loop
  // count must match the array. The row is centred on x 0, from -3.75 to 3.75.
  for (int i = 0; i < 6; ++i) {
    GameObject& f = figure(s, std::string("Poser_") + actions[i],
                           {-3.75f + 1.5f * static_cast<float>(i), 0, 10.5f},
                           {0.3f + 0.1f * static_cast<float>(i), 0.3f, 0.7f, 1});
    f.setLocalRotation(
        glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));  // facing the camera
    f.getComponent<Animator>()->SetBool(actions[i], true);
  }
  walker(s, "Shopper1", {{-6, 0, 0}, {-6, 0, 8}, {6, 0, 8}, {6, 0, 0}}, 1.4f,
         {0.8f, 0.3f, 0.5f, 1});
  walker(s, "Passerby", {{-12, 0, -8}, {12, 0, -8}}, 1.0f, {0.4f, 0.4f, 0.9f, 1});

  // The player and its on-screen joystick.
  GameObject& canvas = rect(s, "Canvas", nullptr, {0, 0}, {kReferenceWidth, kReferenceHeight});
  // Alpha 0 leaves the panel's rectangle in place for the joystick with no visible fill.
  GameObject& stickObject = panel(s, "jystick", &canvas, {60, 470}, {190, 190}, {0, 0, 0, 0.0f});
  Joystick& stick = stickObject.addComponent<Joystick>();
  player(s, stick, kPlayerStart);

  // The screen: a money panel, a keypad with its display, a slider, a hidden notice.
  GameObject& money =
      panel(s, "MoneyPanel", &canvas, kMoneyPanelPos, kMoneyPanelSize, kMoneyPanelColour);
  label(s, "MoneyText", &money, {0, 0}, kMoneyPanelSize, "Rs 123", 30.0f).colour = {0.1f, 0.1f,
                                                                                    0.1f, 1};
  GameObject& pad = panel(s, "Keypad", &canvas, kPadPos, kPadSize, kPadColour);
  DemoPad& logic = pad.addComponent<DemoPad>();
  logic.display = &label(s, "Display", &pad, {10, 10}, {240, 50}, "", 30.0f);
  const char* keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "DEL", "0", "="};
  for (int i = 0; i < 12; ++i) {
    // Three columns 82 apart and rows 70 apart leave 8 between keys. The row uses integer division
    // before the cast: DEL, i = 9, lands in column 0, row 3, at (10, 280).
    const glm::vec2 at(10.0f + 82.0f * static_cast<float>(i % 3),
                       70.0f + 70.0f * static_cast<float>(i / 3));
    Button& b = button(s, std::string("Key") + keys[i], &pad, at, {74, 62}, keys[i]);
    // A std::string makes the tests below compare text; on the raw pointers == would compare
    // addresses.
    const std::string k = keys[i];
    if (k == "DEL")
      b.bind(pad, "Delete");
    else if (k == "=")
      b.bind(pad, "Equals");
    else
      b.bind(pad, "Type", k);
  }
  Slider& volume = s.create("Volume", &canvas).addComponent<Slider>();
  {
    // The slider is not made through rect(), so it gets the same top-left layout by hand.
    auto& r = volume.gameObject().addComponent<RectTransform>();
    r.anchor = r.pivot = {0, 0};
    r.anchoredPosition = {330, 24};
    r.size = {300, 40};
  }
  volume.minValue = 0;
  volume.maxValue = 10;
  volume.wholeNumbers = true;
  // Set without notifying, so building the scene does not count as a volume change: volumeChanges
  // and the pad's volume stay 0 until the slider is moved.
  volume.setValueWithoutNotify(3);
  volume.bind(pad, "SetVolume");
  logic.slider = &volume;
  // Created inactive, so the notice and the button under it stay hidden until something activates
  // the panel.
  GameObject& notice =
      panel(s, "Notice", &canvas, {440, 300}, {400, 120}, {0.55f, 0.12f, 0.1f, 0.95f}, false);
  // Bound to the pad, not the notice: a click types 9 just as the keypad's own key does, and does
  // not close the notice.
  button(s, "NoticeOk", &notice, {300, 70}, {90, 40}, "9").bind(pad, "Type", "9");
}

void buildBusyStore(Scene& s) {
  // The ground steps up from street to shop so the surfaces differ in height: the road's top is at
  // -0.01, the pavement's at 0.01 and the floor's at 0.03.
  shape(s, "Road", Shape::Box, {0, -0.06f, -13}, {120, 0.1f, 10}, {0.25f, 0.26f, 0.28f, 1}, nullptr,
        "road");
  shape(s, "Pavement", Shape::Box, {0, -0.04f, -5}, {120, 0.1f, 6}, {0.62f, 0.62f, 0.6f, 1});
  shape(s, "Floor", Shape::Box, {0.25f, -0.02f, 7.5f}, {21.5f, 0.1f, 19}, {0.86f, 0.84f, 0.78f, 1},
        nullptr, "floor");
  const glm::vec4 wall{0.93f, 0.9f, 0.82f, 1};
  shape(s, "WallBack", Shape::Box, {0.25f, 1.6f, 17}, {21.5f, 3.2f, 0.3f}, wall);
  shape(s, "WallLeft", Shape::Box, {-10.5f, 1.6f, 7.5f}, {0.3f, 3.2f, 19}, wall);
  shape(s, "WallRight", Shape::Box, {11, 1.6f, 7.5f}, {0.3f, 3.2f, 19}, wall);
  // The left piece ends at x -1.2 and the right one starts at 1.2, which leaves a doorway 2.4 m
  // wide. Moving or resizing either changes the gap.
  shape(s, "WallFrontLeft", Shape::Box, {-5.85f, 1.6f, -2}, {9.3f, 3.2f, 0.3f}, wall);
  shape(s, "WallFrontRight", Shape::Box, {6.1f, 1.6f, -2}, {9.8f, 3.2f, 0.3f}, wall);
  shape(s, "Desk", Shape::Box, {6.25f, 0.5f, 2.3f}, {6.5f, 1.0f, 0.9f}, {0.5f, 0.35f, 0.25f, 1});
  const glm::vec4 kinds[] = {{0.98f, 0.85f, 0.2f, 1}, {0.85f, 0.1f, 0.12f, 1},
                             {0.9f, 0.65f, 0.15f, 1}, {0.2f, 0.6f, 0.2f, 1},
                             {0.95f, 0.9f, 0.95f, 1}, {0.9f, 0.5f, 0.6f, 1},
                             {0.7f, 0.45f, 0.2f, 1},  {0.85f, 0.55f, 0.35f, 1},
                             {0.5f, 0.85f, 0.2f, 1},  {1.0f, 0.55f, 0.05f, 1}};
  for (int k = 0; k < 10; ++k) {
    // Two columns of five shelves: k = 7 gives x -3.2 and z 2 + 3 * 2 = 8. At 2.2 m deep and 3 m
    // apart, neighbours leave 0.8 m between them.
    const float x = k < 5 ? -9.2f : -3.2f;
    const float z = 2.0f + 3.0f * static_cast<float>(k % 5);
    GameObject& shelf = shape(s, "Shelf" + std::to_string(k), Shape::Box, {x, 0.9f, z},
                              {1.0f, 1.8f, 2.2f}, {0.55f, 0.42f, 0.3f, 1}, nullptr, "shelf");
    // 24 units a shelf, 240 in all, numbered across the rows so names stay unique: shelf 2, row 1,
    // i = 3 is Unit2_11.
    for (int row = 0; row < 3; ++row)
      for (int i = 0; i < 8; ++i)
        shape(s, "Unit" + std::to_string(k) + "_" + std::to_string(row * 8 + i),
              i % 2 ? Shape::Sphere : Shape::Box,
              {0.25f, -0.72f + 0.6f * static_cast<float>(row),
               -0.95f + 0.27f * static_cast<float>(i)},
              {0.22f, 0.22f, 0.22f}, kinds[k], &shelf);
    auto& price = s.create("Price" + std::to_string(k), &shelf).addComponent<WorldText>();
    // 0.1 m out from the shelf's face at x 0.5 and 0.2 m above its top at 0.9, so the shelf does
    // not cover the text.
    price.gameObject().setLocalPosition({0.6f, 1.1f, 0});
    price.text = "Rs " + std::to_string(10 + 5 * k);
  }
  for (int i = 0; i < 12; ++i) {
    // Even shoppers walk at x -1.2, right of the second shelf column, and odd ones at -6.8,
    // between the columns. Starts are staggered by i, so those sharing a lane begin 2 m apart.
    const float lane = i % 2 ? -6.8f : -1.2f;
    walker(s, "Shopper" + std::to_string(i),
           {{lane, 0, 0.6f + static_cast<float>(i)},
            {lane, 0, 15.6f},
            {4.0f, 0, 1.0f},
            {8.6f, 0, 1.0f}},
           1.3f, kinds[i % 10]);
  }
  // Starts are 10 m apart, from x -30 to 20, and all share the end at x 30, so none begins on its
  // last waypoint.
  for (int i = 0; i < 6; ++i)
    walker(s, "Passerby" + std::to_string(i),
           {{-30.0f + 10.0f * static_cast<float>(i), 0, -15}, {30, 0, -15}}, 1.0f,
           {0.4f, 0.4f, 0.9f, 1});
  shape(s, "Van", Shape::Box, {-6.0f, 1.0f, -11.0f}, {2.0f, 1.8f, 4.4f}, {0.95f, 0.95f, 0.97f, 1},
        nullptr, "van")
      .setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  for (int i = 0; i < 3; ++i)
    shape(s, "Sweeper" + std::to_string(i), Shape::Cylinder,
          {2.5f + 1.2f * static_cast<float>(i), 0.0f, 6.0f}, {0.7f, 0.35f, 0.7f},
          {0.85f, 0.3f, 0.25f, 1}, nullptr, "sweeper");

  GameObject& canvas = rect(s, "Canvas", nullptr, {0, 0}, {kReferenceWidth, kReferenceHeight});
  GameObject& stickObject = panel(s, "jystick", &canvas, {60, 470}, {190, 190}, {0, 0, 0, 0.0f});
  GameObject& cashier = player(s, stickObject.addComponent<Joystick>(), {0, 0, -1});
  cashier.getComponent<Animator>()->SetFloat("Speed", 1.0f);
  GameObject& bar = panel(s, "TopBar", &canvas, {0, 0}, {1280, 70}, {0.1f, 0.12f, 0.16f, 0.92f});
  label(s, "Money", &bar, {20, 10}, {240, 50}, "Rs 12345", 30.0f);
  label(s, "Bill", &bar, {280, 10}, {240, 50}, "Bill 230", 30.0f);
  // Captions only, with no bind call. The column runs from y 100 to 404, between the bar's bottom
  // at 70 and the joystick's top at 470.
  for (int i = 0; i < 4; ++i)
    button(s, "Side" + std::to_string(i), &canvas, {20, 100.0f + 80.0f * static_cast<float>(i)},
           {180, 64},
           i == 0   ? "STORE"
           : i == 1 ? "PRICES"
           : i == 2 ? "SHOP"
                    : "AD");
  // Buttons 140 wide at a step of 150, so x is 430, 580 and 730 with gaps of 10.
  for (int i = 0; i < 3; ++i)
    button(s, "Check" + std::to_string(i), &canvas, {430.0f + 150.0f * static_cast<float>(i), 630},
           {140, 70},
           i == 0   ? "SCAN"
           : i == 1 ? "CASH"
                    : "OK");
}

}  // namespace demo
