// The checkout pieces of the store: the cashier and its till, the door, the
// counter with its basket, scanner and price display, the checkout HUD and
// the panels of the counter.
//
// Checkout style of this store:
// - Billing: each product is billed once, by its scan press. The scan button
//   (ScannerBtns_) adds the product's price to "totalbill" and shows its name
//   and price at the till. The bill panel (BillPanel) is built with its lines
//   and strips, but its BillerChecker is bound to nothing in the checkout:
//   its routine adds every price to "totalbill" as well, so running it for a
//   scanned basket would bill that basket twice.
// - Paying: the take-cash button (CashReceiveb) opens the calculator, which
//   hangs under that button, so it closes with it when the cash is taken.
//   The player either presses the calculator's OK (OkBtn) or types the bill
//   and presses "=" (a correct answer runs the same BillBtn + PackingPack).
//   Keypad keys also hide the wrong-answer notice.
// - Scanning: the basket slides along the desk until it meets the "scanner"
//   volume, which shows the scan button. A scanned product's animation lifts
//   it through the scanner head ("prct"), which beeps; products carry the tag
//   "prct" for that.
#include <array>
#include <string>

#include "checkout/BillPanel.h"
#include "checkout/BtnController.h"
#include "checkout/BuyerProduct.h"
#include "checkout/CalculatorScript.h"
#include "checkout/CheckOut.h"
#include "checkout/CompleteTask.h"
#include "checkout/ManagerScript.h"
#include "checkout/PrctScript.h"
#include "checkout/Price.h"
#include "checkout/ProducPrices.h"
#include "customers/CustomerHandler.h"
#include "platform/Joystick.h"
#include "progress/Catalogue.h"
#include "progress/Hero.h"
#include "progress/Keys.h"
#include "progress/ObjectNames.h"
#include "scenes/AutoPress.h"
#include "scenes/CoinTicker.h"
#include "scenes/HintGuide.h"
#include "scenes/KeyLabel.h"
#include "scenes/LoadingDots.h"
#include "scenes/PauseButton.h"
#include "scenes/PlayerWords.h"
#include "scenes/ProductLooks.h"
#include "scenes/ReportScreens.h"
#include "scenes/SceneKit.h"
#include "scenes/ShiftEnd.h"
#include "scenes/StoreLayout.h"
#include "scenes/StorePieces.h"
#include "scenes/WayToTill.h"
#include "stock/AcOn.h"
#include "stock/AnimationProduct.h"

namespace scenes {

namespace names = progress::names;

using namespace platform;
namespace L = layout;

namespace {

constexpr glm::vec4 kDeskColour{0.45f, 0.32f, 0.22f, 1.0f};
constexpr glm::vec4 kMarkerColour{1.0f, 0.85f, 0.1f, 0.8f};
constexpr glm::vec4 kCashierColour{0.2f, 0.5f, 0.9f, 1.0f};
constexpr glm::vec4 kStampColour = kit::kGood;
/// The till's rows, in reference pixels: above the HUD's largest text (seen
/// from the till the table is drawn at no less than 0.7 of it).
constexpr float kTillText = 44.0f;

glm::quat facing(glm::vec3 dir) {
  return glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0, 1, 0));
}

/// Top-left corner on screen of a rect placed with kit::rect on the canvas.
glm::vec2 screenTopLeft(glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  return anchor * glm::vec2(kReferenceWidth, kReferenceHeight) + pos - anchor * size;
}

/// Makes `o` showable and hideable from bindings.
GameObject& switchable(GameObject& o) {
  if (!o.getComponent<ShowHide>()) o.addComponent<ShowHide>();
  return o;
}

/// A small "X" at the top right of `panel` that hides `target` (the panel by default).
Button& closeButton(Scene& s, std::string name, GameObject& panel, GameObject* target = nullptr) {
  GameObject& t = switchable(target ? *target : panel);
  Button& b = kit::button(s, std::move(name), &panel, {1, 0}, {-8, 8}, {40, 32}, "X");
  b.bind(t, "hide");
  return b;
}

/// A hidden notice with a message and a close button; the notice strip places it.
GameObject& notice(Scene& s, std::string name, GameObject* canvas, std::string message) {
  GameObject& n =
      kit::panel(s, name, canvas, {0.5f, 1}, {0, 0}, L::kNoticeSize, kit::kNotice, false);
  switchable(n);
  setLayer(n, Layer::Notice);
  // The message keeps clear of the close button at the right.
  kit::label(s, name + "Text", &n, {0.5f, 0.5f}, {0, 0}, L::kNoticeTextSize, std::move(message),
             kit::kSmallText);
  closeButton(s, name + "Close", n);
  return n;
}

Text& caption(Scene& s, std::string name, GameObject* parent, glm::vec2 pos, std::string text) {
  return kit::label(s, std::move(name), parent, {0, 0}, pos, {260, 40}, std::move(text), 22.0f);
}

// --- 3D: the till, the door, the cashier --------------------------------------

void buildTill(Scene& s, checkout::ManagerScript& cashier) {
  GameObject& till = kit::volume(s, names::kTillSpot, "positions", L::kTillSpot, L::kTillSpotSize);
  // The volume stands on the floor, since the cashier takes its pose.
  till.getComponent<Collider>()->center = {0, L::kTillSpotSize.y / 2, 0};
  till.setLocalRotation(facing({0, 0, -1}));  // towards the shoppers' lane
  // First child: the marker, hidden while the cashier stands in the volume.
  GameObject& marker = kit::shape(s, "TillMarker", Shape::Cylinder, {0, 0.02f, 0},
                                  {0.9f, 0.04f, 0.9f}, kMarkerColour, &till);
  // A sign over it that leads a new player there; it goes with the marker.
  kit::worldLabel(s, "TillSign", &marker, {0, 2.3f, 0}, "Till: stand here", 20.0f).colour =
      kit::kHighlight;

  GameObject& cashPoint = kit::node(s, "CashPoint", nullptr, L::kCashPoint);
  cashPoint.setLocalRotation(facing({0, 0, -1}));
  GameObject& chkPos = kit::node(s, "ChkPos", nullptr, L::kChkPos);
  chkPos.setLocalRotation(facing({0, 0, -1}));
  GameObject& bag = kit::shape(s, "Bag", Shape::Box, L::kBagOnDesk, {0.35f, 0.3f, 0.2f},
                               {0.85f, 0.75f, 0.55f, 1.0f}, nullptr, false, "bag");
  cashier.CashPoint = &cashPoint;
  cashier.ChkPos = &chkPos;
  cashier.Bag = &bag;
}

void buildDoor(Scene& s) {
  GameObject& door = kit::volume(s, "Door", "door", L::kDoor, L::kDoorVolumeSize);
  door.getComponent<Collider>()->center = {0, L::kDoorVolumeSize.y / 2, 0};
  // The leaf hangs on the left jamb; the door's clip swings it open and shut.
  const glm::vec3 hinge{-L::kDoorWidth / 2, 0, 0};
  GameObject& leaf = kit::node(s, "DoorLeaf", &door, hinge);
  kit::shape(s, "DoorPanel", Shape::Box, {L::kDoorWidth / 2, L::kDoorVolumeSize.y / 2, 0},
             {L::kDoorWidth, L::kDoorVolumeSize.y, 0.06f}, {0.6f, 0.8f, 0.9f, 0.5f}, &leaf, true,
             "door");
  Clip swing;
  swing.target = "DoorLeaf";
  swing.loop = true;
  const glm::quat shut{1, 0, 0, 0};
  const glm::quat open = glm::angleAxis(glm::radians(-L::kDoorSwingDegrees), glm::vec3(0, 1, 0));
  swing.keys = {{0.0f, hinge, shut},
                {L::kDoorSwingSeconds / 2, hinge, open},
                {L::kDoorSwingSeconds, hinge, shut}};
  swing.length = L::kDoorSwingSeconds;
  auto& animator = door.addComponent<Animator>();
  animator.setClip(std::move(swing));
  animator.setEnabled(false);  // still until someone passes
}

checkout::ManagerScript& buildCashier(Scene& s, Joystick& stick) {
  GameObject& o = kit::shape(s, "Cashier", Shape::Figure, L::kCashierStart,
                             {2 * L::kCashierRadius, L::kCashierHeight, 2 * L::kCashierRadius},
                             kCashierColour, nullptr, true, "cashier");
  o.setTag("Player");
  o.setLocalRotation(facing({0, 0, 1}));
  o.addComponent<Rigidbody>();
  Collider::capsule(o, L::kCashierRadius, L::kCashierHeight, false, {0, L::kCashierHeight / 2, 0});
  o.addComponent<Animator>();
  o.addComponent<ThirdPersonMover>().joystick = &stick;
  return o.addComponent<checkout::ManagerScript>();
}

// --- 3D: the counter -----------------------------------------------------------

/// The basket on the counter with the ten product objects, in catalogue order.
GameObject& buildBasket(Scene& s) {
  GameObject& basket = kit::shape(s, "BillTokri", Shape::Box, L::kBasketOnDesk, L::kBasketSize,
                                  {0.3f, 0.5f, 0.8f, 1.0f}, nullptr, false, "basket");
  basket.addComponent<Rigidbody>().isKinematic = true;
  Collider::box(basket, L::kBasketSize, true);
  basket.addComponent<Animator>().setClip(
      kit::route({L::kBasketOnDesk, L::kScanner}, L::kBasketSlideSpeed));
  auto& buyer = basket.addComponent<checkout::BuyerProduct>();
  buyer.scnrsound = &kit::sound(s, "scnrsound", "scanner", &basket);

  for (std::size_t i = 0; i < progress::kKindCount; ++i) {
    const auto& kind = progress::kCatalogue[i];
    // Two rows inside the basket.
    constexpr std::size_t kRow = (progress::kKindCount + 1) / 2;
    const glm::vec3 rest{-0.2f + 0.1f * static_cast<float>(i % kRow), 0.12f,
                         i < kRow ? -0.09f : 0.09f};
    const ProductLook look = productLook(i, 0.5f);
    GameObject& p = kit::shape(s, std::string(kind.productName), look.shape, rest, look.size,
                               look.colour, &basket, false);
    p.setTag("prct");
    Collider::box(p, {0.08f, 0.08f, 0.08f}, true);
    p.addComponent<checkout::Price>();
    // It pops into the basket with a click as the basket lands, and its scan
    // animation switches itself off at its end.
    p.addComponent<stock::AcOn>().Click = &p.addComponent<AudioSource>("pop click");
    p.addComponent<stock::AnimationProduct>();
    Clip scan;
    scan.keys = {{0.0f, rest, {1, 0, 0, 0}},
                 {L::kScanSeconds / 2, rest + glm::vec3(0, L::kScanLift, 0), {1, 0, 0, 0}},
                 {L::kScanSeconds, rest, {1, 0, 0, 0}}};
    auto& a = p.addComponent<Animator>();
    a.setClip(std::move(scan));
    a.addEvent(L::kScanSeconds, "Anof");
    a.setEnabled(false);  // the scan press switches it on
    buyer.Products.push_back(&p);
  }
  return basket;
}

void buildCounter(Scene& s, checkout::BtnController& counter) {
  const glm::vec3 deskCentre{(L::kDeskMinX + L::kDeskMaxX) / 2, L::kDeskHeight / 2, L::kDeskZ};
  kit::wall(s, "CounterDesk", deskCentre, L::kDeskSize, kDeskColour);
  kit::shape(s, "ScannerPad", Shape::Box, {L::kScanner.x, L::kDeskHeight + 0.01f, L::kDeskZ},
             {0.4f, 0.02f, 0.5f}, {0.1f, 0.1f, 0.1f, 1.0f}, nullptr, true, "scanner");
  kit::volume(s, "Scanner", "scanner", L::kScanner, L::kScannerVolumeSize);
  GameObject& head = kit::volume(s, "prct", "prct", L::kScannerHead, L::kScannerHeadSize);
  head.addComponent<checkout::PrctScript>().scan = &kit::sound(s, "scan", "beep", &head);

  counter.BillTokri = &buildBasket(s);

  // The till's display: a small screen of three captioned rows, the product
  // just scanned, its price and the bill so far. The window draws the rows
  // as one table (WorldBoard), so they stay in line whatever the view.
  GameObject& screen =
      kit::shape(s, "TillScreen", Shape::Box, L::kTillDisplay - glm::vec3(0, 0.05f, -0.1f),
                 {1.6f, 0.8f, 0.05f}, {0.05f, 0.08f, 0.1f, 1.0f});
  auto& till = kit::worldBoard(screen, "Till");
  constexpr float kRow = 0.24f;
  const glm::vec3 captionAt{0.5f, 0.05f, -0.1f};  // the cashier sees +x on the left
  const glm::vec3 valueAt{-0.3f, 0.05f, -0.1f};
  const char* captions[] = {"Item", "Price", "Bill"};
  Text** values[] = {&counter.pname, &counter.price, &counter.total};
  const char* valueNames[] = {"pname", "price", "total"};
  const char* startsAs[] = {"--", "--", "0"};
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 row(0, kRow * static_cast<float>(1 - i), 0);
    // The largest text of the till's view: what is being sold, for how much.
    WorldText& caption = kit::worldLabel(s, std::string("Till") + captions[i] + "Caption", &screen,
                                         captionAt + row, captions[i], kTillText);
    caption.colour = kit::kHighlight;
    WorldText& value =
        kit::worldLabel(s, valueNames[i], &screen, valueAt + row, startsAs[i], kTillText);
    *values[i] = &value;
    till.rows.push_back({&caption, &value});
  }

  // The price display: the ten selling prices and the bill, each name and
  // its price on one row of a board that faces the till.
  GameObject& board = kit::shape(s, "PriceDisplay", Shape::Box, L::kPriceBoard, {1.3f, 2.5f, 0.1f},
                                 {0.15f, 0.15f, 0.18f, 1.0f});
  auto& prices = board.addComponent<checkout::ProducPrices>();
  auto& table = kit::worldBoard(board, "Prices");
  // One row per kind in the till's own order, each label named as the
  // kind's stock text (BananaAvl, ...).
  const float rowStep = 2.0f / static_cast<float>(progress::kKindCount);
  for (std::size_t row = 0; row < progress::kKindCount; ++row) {
    const progress::KindInfo& k = progress::info(checkout::ProducPrices::kOrder[row]);
    const float y = 1.05f - rowStep * static_cast<float>(row);
    WorldText& name = kit::worldLabel(s, std::string(k.stockText) + "Name", &board,
                                      {0.25f, y, -0.1f}, std::string(k.displayName), 14.0f);
    WorldText& price =
        kit::worldLabel(s, std::string(k.stockText), &board, {-0.4f, y, -0.1f}, "0", 14.0f);
    prices.price[progress::index(k.kind)] = &price;
    table.rows.push_back({&name, &price});
  }
  WorldText& billName =
      kit::worldLabel(s, "totalbillName", &board, {0.25f, -1.05f, -0.1f}, "Bill", 16.0f);
  billName.colour = kit::kHighlight;
  WorldText& bill = kit::worldLabel(s, "totalbill", &board, {-0.4f, -1.05f, -0.1f}, "0", 16.0f);
  prices.totalbill = &bill;
  table.rows.push_back({&billName, &bill});

  counter.InitilParti =
      &kit::shape(s, "InitilParti", Shape::Sphere, L::kSparkles, {0.4f, 0.4f, 0.4f},
                  {1.0f, 0.95f, 0.5f, 0.7f}, nullptr, false, "sparkles");
  auto& sounds = kit::node(s, "CounterSounds");
  counter.Billon = &kit::sound(s, "Billon", "counter", &sounds);
  counter.Casho = &kit::sound(s, "Casho", "cash", &sounds);
}

// --- Screen: HUD and panels -----------------------------------------------------

Button& checkoutButton(Scene& s, std::string name, GameObject* canvas, float x, std::string caption,
                       bool active) {
  return kit::button(s, std::move(name), canvas, {0.5f, 1}, {x, -L::kCheckoutButtonsBottom},
                     L::kCheckoutButtonSize, std::move(caption), active);
}

/// The calculator, hung under the take-cash button: it opens from that button
/// and closes with it when the cash is taken.
void buildCalculator(Scene& s, Button& takeCash, GameObject& counterObject) {
  GameObject& parent = takeCash.gameObject();
  const glm::vec2 parentTopLeft = screenTopLeft(
      {0.5f, 1}, {L::kTakeCashButtonX, -L::kCheckoutButtonsBottom}, L::kCheckoutButtonSize);
  GameObject& calc =
      kit::panel(s, names::kCalculatorPnl, &parent, {0, 0}, L::kCalculatorPos - parentTopLeft,
                 L::kCalculatorSize, kit::kPanel, false);
  switchable(calc);
  setLayer(calc, Layer::Panel);
  takeCash.bind(calc, "show");
  auto& script = calc.addComponent<checkout::CalculatorScript>();
  // The bill it asks for, read again every frame, above what the player types.
  Text& title = kit::label(s, "CalculatorTitle", &calc, {0, 0}, {20, 8}, {200, 36}, "Bill to type",
                           kit::kBodyText);
  title.colour = kit::kHighlight;
  auto& bill = title.gameObject().addComponent<KeyLabel>();
  bill.text = &title;
  bill.key = std::string(progress::keys::kBill);
  bill.caption = "Bill to type: ";
  script.total = &kit::label(s, "total", &calc, {0, 0}, {20, 50}, {240, 50}, "", 32.0f);
  script.click = &kit::sound(s, "click", "click", &calc);
  GameObject& wrong =
      kit::panel(s, "Incorect", &calc, {0, 0}, {20, 428}, {240, 52}, kit::kNotice, false);
  kit::label(s, "IncorectText", &wrong, {0.5f, 0.5f}, {0, 0}, {220, 40}, "Wrong amount", 20.0f);
  switchable(wrong);
  setLayer(wrong, Layer::Notice);
  script.Incorect = &wrong;
  closeButton(s, "CalcClose", calc);

  const glm::vec2 key{70, 56};
  auto place = [](int col, int row) { return glm::vec2(20 + 80 * col, 106 + 64 * row); };
  const char* digits = "789456123";
  for (int i = 0; i < 9; ++i) {
    const std::string d(1, digits[i]);
    kit::button(s, "Key" + d, &calc, {0, 0}, place(i % 3, i / 3), key, d)
        .bind(calc, "OnNumberButtonClick", d)
        .bind(wrong, "hide");
  }
  kit::button(s, "KeyClear", &calc, {0, 0}, place(0, 3), key, "C")
      .bind(calc, "OnClearButtonClick")
      .bind(wrong, "hide");
  kit::button(s, "Key0", &calc, {0, 0}, place(1, 3), key, "0")
      .bind(calc, "OnNumberButtonClick", "0")
      .bind(wrong, "hide");
  kit::button(s, "KeyDel", &calc, {0, 0}, place(2, 3), key, "<")
      .bind(calc, "RemoveLastCharacter")
      .bind(wrong, "hide");
  kit::button(s, "KeyEquals", &calc, {0, 0}, {20, 364}, {110, 56}, "=")
      .bind(calc, "OnEqualsButtonClick");
  kit::button(s, names::kOkBtn, &calc, {0, 0}, {150, 364}, {110, 56}, "OK")
      .bind(counterObject, "OkBtn");
}

void buildBillPanel(Scene& s, GameObject* canvas) {
  GameObject& panel = kit::panel(s, "BillPanel", canvas, {0, 0}, L::kBillPanelPos,
                                 L::kBillPanelSize, kit::kPanel, false);
  switchable(panel);
  setLayer(panel, Layer::Panel);
  auto& bill = panel.addComponent<checkout::BillPanel>();
  bill.delay = 0.5f;
  // The strip moves up one line (110) per line added, so each new line comes
  // into view in the slot at the bottom of the panel and the earlier ones
  // move up.
  constexpr float kLine = 110.0f;
  constexpr float kSlotY = 320.0f;
  GameObject& strip = kit::rect(s, "mover", &panel, {0, 0}, {0, 0}, {L::kBillPanelSize.x, kLine});
  auto* stripRect = strip.getComponent<RectTransform>();
  stripRect->pivot = {0, 1};
  bill.mover = stripRect;
  for (std::size_t i = 0; i < progress::kKindCount; ++i) {  // a basket holds one of each kind
    const std::string n = std::to_string(i);
    GameObject& line = kit::rect(s, "billimg" + n, &strip, {0, 0},
                                 {10, kSlotY + kLine * static_cast<float>(i + 1)},
                                 {L::kBillPanelSize.x - 20, kLine - 10}, false);
    GameObject& row =
        kit::rect(s, "Row", &line, {0, 0}, {0, 0}, {L::kBillPanelSize.x - 20, kLine - 10});
    GameObject& nameCell = kit::rect(s, "NameCell", &row, {0, 0}, {0, 0}, {150, kLine - 10});
    kit::label(s, "Name", &nameCell, {0, 0.5f}, {0, 0}, {150, 40}, "", 20.0f);
    GameObject& priceCell = kit::rect(s, "PriceCell", &row, {1, 0}, {0, 0}, {80, kLine - 10});
    kit::label(s, "Price", &priceCell, {1, 0.5f}, {0, 0}, {80, 40}, "", 20.0f);
    bill.billimg.push_back(&line);
  }
  GameObject& footer = kit::rect(s, "movertwo", &panel, {0, 1}, {0, 0}, {L::kBillPanelSize.x, 40});
  kit::label(s, "BillFooter", &footer, {0.5f, 0.5f}, {0, 0}, {200, 30}, "Thank you!", 18.0f);
  bill.movertwo = footer.getComponent<RectTransform>();
  kit::label(s, "BillTitle", &panel, {0.5f, 0}, {0, 10}, {200, 36}, "Bill", 24.0f);
  closeButton(s, "BillClose", panel);
}

void buildSummaryPanels(Scene& s, GameObject* canvas, checkout::BtnController& counter) {
  // The task-complete panel; its next-task button is the arrival scheduler's.
  GameObject& done = kit::panel(s, names::kCompleteTask, canvas, {0.5f, 0.5f}, {0, 0},
                                L::kModalSize, kit::kPanel, false);
  setLayer(done, Layer::Panel, true);
  auto& task = done.addComponent<checkout::CompleteTask>();
  kit::label(s, "CompleteTaskTitle", &done, {0.5f, 0}, {0, 30}, {500, 50}, "Task complete!", 36.0f);
  caption(s, "CompleteTaskMoney", &done, {120, 150}, "Money");
  task.TotalCoins = &kit::label(s, names::kTotalCoins, &done, {0, 0}, {420, 150}, {240, 40}, "0");
  caption(s, "CompleteTaskEarned", &done, {120, 210}, "Earned this task");
  task.LvlCoins = &kit::label(s, "LvlCoins", &done, {0, 0}, {420, 210}, {240, 40}, "0");
  kit::button(s, names::kNextTaskBtn, &done, {0.5f, 1}, {0, -40}, {240, 70}, "Next task");
  counter.CompleteTask = &done;

  // The sales summary.
  GameObject& summary = kit::panel(s, names::kChkOutPnl, canvas, {0.5f, 0.5f}, {0, 0},
                                   L::kModalSize, kit::kPanel, false);
  setLayer(summary, Layer::Panel, true);
  auto& checkOut = summary.addComponent<checkout::CheckOut>();
  kit::label(s, "ChkOutTitle", &summary, {0.5f, 0}, {0, 30}, {500, 50}, "Sales summary", 36.0f);
  caption(s, "TotalSaleCaption", &summary, {120, 150}, "Total sale");
  checkOut.totalsale = &kit::label(s, "totalsale", &summary, {0, 0}, {420, 150}, {240, 40}, "0");
  caption(s, "TaxCaption", &summary, {120, 210}, "Tax (10 %)");
  checkOut.taxpaisa = &kit::label(s, "taxpaisa", &summary, {0, 0}, {420, 210}, {240, 40}, "0");
  caption(s, "TotalIncomeCaption", &summary, {120, 270}, "Money left");
  checkOut.TotalIncome =
      &kit::label(s, "TotalIncome", &summary, {0, 0}, {420, 270}, {240, 40}, "0");
  kit::button(s, names::kChkOutOkBtn, &summary, {0.5f, 1}, {-115, -40}, {200, 70}, "OK")
      .bind(summary, "OkBtn");
  // Beside OK: the shift's full report, over the summary.
  GameObject& report = buildReportPanel(s, *canvas);
  kit::button(s, "ChkOutReportBtn", &summary, {0.5f, 1}, {115, -40}, {200, 70}, "Report")
      .bind(report, "show");
  counter.ChkOutPnl = &summary;
}

void buildHero(Scene& s, GameObject* canvas) {
  GameObject& o = kit::node(s, "Hero");
  auto& hero = o.addComponent<progress::Hero>();
  hero.FullRack = &notice(s, "FullRack", canvas, "This shelf is full");
  hero.LowCash = &notice(s, "LowCash", canvas, "Not enough money");
  GameObject& inapp =
      kit::panel(s, "InappPnl", canvas, {0.5f, 0.5f}, {0, 0}, L::kModalSize, kit::kPanel, false);
  switchable(inapp);
  setLayer(inapp, Layer::Panel, true);
  kit::label(s, "InappTitle", &inapp, {0.5f, 0}, {0, 16}, {400, 44}, "Coin store", 30.0f);
  kit::narrow(kit::label(s, "InappText", &inapp, {0.5f, 0}, {0, 62}, {700, 36},
                         "Coins pay for stock. Each pack adds its coins at once.", kit::kSmallText),
              {0, 62}, {380, 44});
  // It opens over the order panel, as large (on a narrow screen too, where
  // both are one column): the way back is a button that says so, where the
  // order panel beneath has only texts (between its two racks' add buttons;
  // on a narrow screen over its total), so a second press changes nothing.
  kit::narrow(kit::button(s, names::kInappClose, &inapp, {0.5f, 0}, {10, 384}, {300, 64},
                          "Back to the order")
                  .bind(switchable(inapp), "hide"),
              {-60, 806}, {250, 52});
  kit::narrow(inapp, {0, 0}, L::kOrderNarrowSize);
  hero.InappPnl = &inapp;
}

/// The end-of-shift button, away from the checkout buttons and in a colour of
/// its own, and the question it asks while the store is busy.
void buildEndShift(Scene& s, GameObject* canvas, checkout::BtnController& counter,
                   checkout::ManagerScript& cashier) {
  GameObject& owner = kit::node(s, "ShiftEnd");
  auto& end = owner.addComponent<ShiftEnd>();
  end.cashier = &cashier;
  end.basket = counter.BillTokri;
  Button& button = kit::button(s, names::kCheckOutBtn, canvas, {0, 0}, L::kEndShiftPos,
                               L::kLeftButtonSize, "End shift", false);
  button.gameObject().addComponent<Image>().colour = kit::kEnding;
  button.bind(owner, "Ask");
  counter.CheckOutBtn = &button.gameObject();

  GameObject& ask = kit::panel(s, "EndShiftConfirm", canvas, {0.5f, 0.5f}, {0, 0}, L::kConfirmSize,
                               kit::kPanel, false);
  setLayer(ask, Layer::Panel, true);
  kit::label(s, "EndShiftTitle", &ask, {0.5f, 0}, {0, 20}, {L::kConfirmSize.x - 40, 44},
             "End the shift?", kit::kTitleText);
  kit::label(s, "EndShiftText", &ask, {0.5f, 0}, {0, 76}, {L::kConfirmSize.x - 40, 64},
             "Shoppers still in the store leave without paying.", kit::kBodyText);
  kit::button(s, names::kEndShiftYes, &ask, {0.5f, 1}, {-130, -24}, {220, 64}, "End shift")
      .bind(owner, "Confirm")
      .gameObject()
      .addComponent<Image>()
      .colour = kit::kEnding;
  kit::button(s, "EndShiftNo", &ask, {0.5f, 1}, {130, -24}, {220, 64}, "Keep working")
      .bind(owner, "KeepWorking");
  end.confirm = &ask;
}

void buildHud(Scene& s, GameObject* canvas, checkout::BtnController& counter,
              checkout::ManagerScript& cashier, GameObject& counterObject) {
  // Top bar: the money on its plate at the left, the buttons at the right.
  kit::panel(s, "CoinsPlate", canvas, {0, 0}, {12, L::kTopBarY}, {270, 48}, kit::kPlate);
  kit::label(s, "CoinsCaption", canvas, {0, 0}, {20, L::kTopBarY + 4}, {90, 40}, "Coins",
             kit::kBodyText);
  counter.TotalCoins = &kit::label(s, names::kTotalCoins, canvas, {0, 0}, {110, L::kTopBarY + 4},
                                   {160, 40}, "0", kit::kHeadingText);
  // The game keeps its own count in TotalCoins; the player reads the one that
  // runs up to it, with a "+N" beside it for each rise.
  counter.TotalCoins->colour = glm::vec4(0.0f);
  Text& coins = kit::label(s, "CoinsShown", canvas, {0, 0}, {110, L::kTopBarY + 4}, {160, 40}, "0",
                           kit::kHeadingText);
  coins.colour = kit::kHighlight;
  Text& gain = kit::plateLabel(s, "CoinsGain", canvas, {0, 0}, {290, L::kTopBarY + 6}, {96, 36}, "",
                               kit::kSmallText, kit::kGood);
  auto& ticker = coins.gameObject().addComponent<CoinTicker>();
  ticker.shown = &coins;
  ticker.gain = &gain.gameObject();
  ticker.gainText = &gain;
  ticker.key = std::string(progress::keys::kMoney);
  // The cash a shopper hands over, just above the take-cash button (below the
  // coins it sat under the first button of the left column).
  counter.CashReciv = &kit::plateLabel(
      s, "CashReciv", canvas, {0.5f, 1},
      {L::kTakeCashButtonX, -(L::kCheckoutButtonsBottom + L::kCheckoutButtonSize.y + 8)},
      {L::kCheckoutButtonSize.x, 32}, "0", kit::kSmallText, kit::kGood, false);
  // Going home takes a few seconds: a notice that keeps moving says so, even
  // when the player puts the loading screen away.
  GameObject& home =
      kit::panel(s, "HomeLoading", canvas, {0.5f, 1}, {0, -100}, {360, 48}, kit::kPlate, false);
  setLayer(home, Layer::Notice);
  switchable(home);
  Text& homeText = kit::label(s, "HomeLoadingText", &home, {0.5f, 0.5f}, {0, 0}, {340, 40},
                              "Going home", kit::kBodyText);
  auto& homeDots = home.addComponent<LoadingDots>();
  homeDots.text = &homeText;
  homeDots.caption = "Going home";
  kit::button(s, names::kHomeBtn, canvas, {1, 0}, {-20, L::kTopBarY}, {120, 48}, "Home")
      .bind(counterObject, "HomeBtn")
      .bind(home, "show");
  kit::button(s, "RestartBtn", canvas, {1, 0}, {-150, L::kTopBarY}, {120, 48}, "Restart")
      .bind(counterObject, "RestartBtn");
  // The pause menu, for the mouse and touch as for Esc: in the middle of the top bar.
  Button& pause = kit::button(s, "PauseBtn", canvas, {0.5f, 0}, {0, L::kTopBarY}, {64, 48}, "II");
  pause.gameObject().addComponent<PauseButton>();
  pause.bind(pause.gameObject(), "Ask");
  counter.Timering = &kit::plateLabel(s, "Timering", canvas, {1, 0}, {-280, L::kTopBarY + 6},
                                      {140, 36}, "Store open", kit::kSmallText, kit::kGood)
                          .gameObject();

  // Hints, stamp and bonus notice at the top centre, each on its plate.
  for (int i = 0; i < 3; ++i) {
    static constexpr const char* kHints[] = {"Walk into the store",
                                             "Go to the till behind the counter",
                                             "Serve the shoppers at the counter"};
    cashier.AllText.push_back(&kit::plateLabel(s, "AllText" + std::to_string(i), canvas, {0.5f, 0},
                                               {0, L::kTopBarY + 60}, {560, 44}, kHints[i],
                                               kit::kBodyText, kit::kPlate, false)
                                   .gameObject());
  }
  GameObject& stamp =
      kit::panel(s, "Stamppaid", canvas, {0.5f, 0}, {0, 124}, {200, 70}, kStampColour, false);
  kit::label(s, "StamppaidText", &stamp, {0.5f, 0.5f}, {0, 0}, {180, 50}, "PAID", 36.0f);
  // The stamp belongs to the counter's readouts: a panel the player opens
  // while it shows (the in-app store) goes over it, buttons and all.
  setLayer(stamp, Layer::Hud);
  counter.Stamppaid = &stamp;
  GameObject& bonus =
      kit::panel(s, "NextCash", canvas, {0.5f, 0}, {0, 204}, {300, 50}, kStampColour, false);
  kit::label(s, "NextCashText", &bonus, {0.5f, 0.5f}, {0, 0}, {280, 40}, "Task bonus +50", 26.0f);
  setLayer(bonus, Layer::Notice);
  counter.NextCash = &bonus;

  // The checkout buttons at the bottom centre.
  counter.ScannerBtn =
      &checkoutButton(s, names::kScannerBtn, canvas, L::kScanButtonX, "Scan", false)
           .bind(counterObject, "ScannerBtns_")
           .gameObject();
  Button& takeCash =
      checkoutButton(s, names::kCashReceiveb, canvas, L::kTakeCashButtonX, "Take cash", false);
  counter.CashReceiveb = &takeCash.gameObject();
  buildCalculator(s, takeCash, counterObject);
  buildEndShift(s, canvas, counter, cashier);

  // The button shown on entering the store.
  cashier.Btnads =
      &kit::button(s, "Btnads", canvas, {0, 0}, {20, L::kLeftColumnY + 3 * L::kLeftColumnGap},
                   L::kLeftButtonSize, "Free coins", false)
           .gameObject();

  // The welcome shown on entering the store: a short message in the notice
  // strip that blocks nothing and answers itself after a few seconds.
  GameObject& welcome =
      kit::panel(s, "WelcomeTxt", canvas, {0.5f, 1}, {0, 0}, L::kNoticeSize, kit::kGood, false);
  switchable(welcome);
  setLayer(welcome, Layer::Notice);
  kit::label(s, "WelcomeText", &welcome, {0.5f, 0.5f}, {-40, 0}, L::kNoticeTextSize,
             "Welcome to your store!", kit::kBodyText);
  Button& welcomeOk =
      kit::button(s, names::kWelcomeOk, &welcome, {1, 0.5f}, {-8, 0}, {72, 48}, "OK")
          .bind(cashier.gameObject(), "Secondentry")
          .bind(welcome, "hide");
  welcome.addComponent<AutoPress>().button = &welcomeOk;
  cashier.WelcomeTxt = &welcome;

  counter.StoreNotifications =
      &notice(s, "StoreNotifications", canvas, "An order is already on its way");

  // The first shift, step by step, on the hint plate.
  Text& guideText = kit::plateLabel(s, "GuideHint", canvas, {0.5f, 0}, {0, L::kTopBarY + 60},
                                    {560, 44}, "", kit::kBodyText, kit::kPlate, false);
  guideText.colour = kit::kHighlight;
  // Over an open panel the guide switches this on: a notice, above the panel.
  setLayer(guideText.gameObject(), Layer::Notice).setEnabled(false);
  auto& guide = kit::node(s, "HintGuide").addComponent<HintGuide>();
  guide.atTill = counter.CheckOutBtn;
  guide.scan = counter.ScannerBtn;
  guide.takeCash = counter.CashReceiveb;
  guide.paid = counter.Stamppaid;
  guide.calculator = &s.get("CalculatorPnl");
  guide.okButton = &s.get("CalculatorPnl/OkBtn");
  guide.welcome = &welcome;
  guide.confirm = &s.get("EndShiftConfirm");
  guide.confirmYes = &s.get("EndShiftConfirm/EndShiftYes");
  guide.coinStore = &s.get("InappPnl");
  guide.coinStoreClose = &s.get("InappPnl/InappClose");
  guide.serveHint = cashier.AllText.back();
  guide.plate = &guideText.gameObject();
  guide.text = &guideText;
  guide.gameHints = cashier.AllText;
  guide.firstRunOnly = cashier.AllText;
  guide.firstRunOnly.push_back(&s.get("TillSign"));

  // The sign on the floor that leads from the street to the till.
  WorldText& wayText =
      kit::worldLabel(s, "TillWay", nullptr, L::kCashierWalk[1], "This way", 24.0f);
  wayText.colour = kit::kHighlight;
  GameObject& waySign = wayText.gameObject();
  waySign.setActive(false);
  auto& way = kit::node(s, "WayToTill").addComponent<WayToTill>();
  way.cashier = &cashier.gameObject();
  way.sign = &waySign;
  way.text = &wayText;
  way.points.assign(L::kCashierWalk.begin(), L::kCashierWalk.end());
  guide.way = &waySign;
  guide.firstRunOnly.push_back(&waySign);
}

}  // namespace

void buildCheckoutPieces(StoreContext& ctx) {
  Scene& s = ctx.scene;
  GameObject* canvas = ctx.canvas;

  GameObject& counterObject = kit::node(s, "BtnController");
  auto& counter = counterObject.addComponent<checkout::BtnController>();
  buildHero(s, canvas);
  buildDoor(s);
  buildCounter(s, counter);

  // The joystick first: the cashier's mover reads it.
  GameObject& stick = kit::rect(s, "jystick", canvas, {0, 1}, L::kJoystickPos, L::kJoystickSize);
  stick.addComponent<Image>().colour = {1, 1, 1, 0.15f};
  auto& cashier = buildCashier(s, stick.addComponent<Joystick>());
  cashier.jystick = &stick;
  buildTill(s, cashier);

  // The HUD before the panels, so that the HUD's labels are the ones found
  // first by name ("TotalCoins", "total").
  buildHud(s, canvas, counter, cashier, counterObject);
  buildSummaryPanels(s, canvas, counter);
  buildBillPanel(s, canvas);
  counter.LoadingPnl =
      &kit::panel(s, "LoadingPnl", canvas, {0, 0}, {0, 0}, {kReferenceWidth, kReferenceHeight},
                  {0.05f, 0.05f, 0.08f, 1.0f}, false);
  setLayer(*counter.LoadingPnl, Layer::Overlay, true);
  Text& loadingText = kit::label(s, "LoadingText", counter.LoadingPnl, {0.5f, 0.5f}, {0, 0},
                                 {400, 60}, "Loading...", 36.0f);
  auto& loadingDots = counter.LoadingPnl->addComponent<LoadingDots>();
  loadingDots.text = &loadingText;
  loadingDots.caption = "Loading";

  // Objects of pieces built later. Each is looked up by name when every piece
  // is built; a build of the checkout pieces alone (tests) has none of them.
  ctx.late.push_back([&s, &counter] {
    counter.RacksCheck = s.find(names::kRacksCheck);
    counter.DummyTokri = s.find("DummyTokri");
    // What the guide leads to on the pieces built later.
    auto& guide = *s.get("HintGuide").getComponent<HintGuide>();
    guide.orderPanel = s.find(names::kRacksCheck);
    guide.storeButton = s.find(names::kStoreBtn);
    guide.addButton = s.find(std::string(progress::kCatalogue[0].addMethod));
    guide.placeButton = s.find(names::kPlaceOrderBtn);
    guide.taskPanel = s.find(names::kCompleteTask);
    guide.nextTask = s.find("CompleteTask/NextTaskBtn");
    guide.summary = s.find(names::kChkOutPnl);
    guide.summaryOk = s.find("ChkOutPnl/ChkOutOkBtn");
    for (const auto& o : s.objects()) {
      const auto* layer = o->getComponent<ScreenLayer>();
      if (layer && layer->layer == Layer::Notice && o.get() != guide.plate)
        guide.notices.push_back(o.get());
    }
    if (GameObject* scheduler = s.find("CustomerHandler")) {
      s.get("CompleteTask/NextTaskBtn").getComponent<Button>()->bind(*scheduler, "NextBtn");
      // Everyone the end of the shift would send away.
      auto& end = *s.get("ShiftEnd").getComponent<ShiftEnd>();
      const auto& ring = *scheduler->getComponent<customers::CustomerHandler>();
      for (const auto* list : {&ring.Custmers, &ring.Temprary})
        end.shoppers.insert(end.shoppers.end(), list->begin(), list->end());
    }
  });
}

}  // namespace scenes
