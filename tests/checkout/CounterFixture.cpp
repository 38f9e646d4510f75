/*
 * Builds a complete checkout scene in code for the tests: the counter with its buttons and labels,
 * the basket, the calculator, the cashier and three shoppers. The constructor stores prices and
 * money, creates and connects the objects, then runs one frame so that the components have started
 * before a test begins. Tests then act through a few helpers: handOver prepares a basket, scanAll
 * bills it, takeTill puts the cashier in place and at moves the clock to a time after the last
 * mark. Objects are looked up by name, so the names given here are part of what the tests depend
 * on.
 */
#include "tests/checkout/CounterFixture.h"
#include "tests/support/StandIns.h"

#include "platform/AudioSource.h"
#include "platform/Joystick.h"
#include "progress/Hero.h"
#include "progress/Keys.h"

namespace checkout_test {

using namespace platform;
namespace keys = progress::keys;

MINIMART_METHODS(TestShopper)

namespace {

// Takes the active flag before the parent, the reverse of Scene::create, because most objects here
// need only the flag.
GameObject& object(Scene& s, std::string name, bool active = true, GameObject* parent = nullptr) {
  return s.create(std::move(name), parent, active);
}
Text& label(Scene& s, std::string name, bool active = true, GameObject* parent = nullptr) {
  return object(s, std::move(name), active, parent).addComponent<Text>();
}

}  // namespace

Counter::Counter() {
  // Stored before the scene is built, so the components find prices and money from their creation
  // on.
  for (const auto& k : progress::kCatalogue) g.prefs.setInt(k.saleKey, k.defaultPrice);
  g.prefs.setInt(keys::kMoney, kStartMoney);
  // An empty scene, there so that the home button has something to load under number 1.
  g.engine.registerScene(1, "menu", [](Scene&) {});
  g.build([&](Scene& s) {
    GameObject& o = object(s, "BtnController");
    counter = &o.addComponent<checkout::BtnController>();
    counter->ScannerBtn = &object(s, "ScannerBtn", false);
    counter->CashReceiveb = &object(s, "CashReceiveb", false);
    counter->RacksCheck = &object(s, "RacksCheck", false);
    // Visible on purpose: the cashier's first frame has to hide it, which a hidden object could
    // not show.
    counter->CheckOutBtn = &object(s, "CheckOutBtn");
    counter->Timering = &object(s, "Timering");
    counter->Stamppaid = &object(s, "Stamppaid", false);
    counter->InitilParti = &object(s, "InitilParti", false);
    counter->LoadingPnl = &object(s, "LoadingPnl", false);
    counter->StoreNotifications = &object(s, "StoreNotifications", false);
    counter->NextCash = &object(s, "NextCash", false);
    counter->CashReciv = &label(s, "CashReciv", false);
    counter->TotalCoins = &label(s, "TotalCoins");
    counter->pname = &label(s, "pname");
    counter->price = &label(s, "price");
    counter->total = &label(s, "total");
    counter->Billon = &object(s, "Billon").addComponent<AudioSource>("counter");
    counter->Casho = &object(s, "Casho").addComponent<AudioSource>("cash");

    auto& hero = object(s, "Hero").addComponent<progress::Hero>();
    hero.InappPnl = &object(s, "InappPnl", false);
    testing_support::fillStandIns(s, hero);

    // The sales summary and the task-complete panel.
    GameObject& chk = object(s, "ChkOutPnl", false);
    summary = &chk.addComponent<checkout::CheckOut>();
    summary->totalsale = &label(s, "totalsale", true, &chk);
    summary->taxpaisa = &label(s, "taxpaisa", true, &chk);
    summary->TotalIncome = &label(s, "TotalIncome", true, &chk);
    counter->ChkOutPnl = &chk;
    GameObject& done = object(s, "CompleteTask", false);
    task = &done.addComponent<checkout::CompleteTask>();
    // Named differently from the counter's own TotalCoins label, since both are in the same scene
    // and are looked up by name.
    task->TotalCoins = &label(s, "TaskCoins", true, &done);
    task->LvlCoins = &label(s, "LvlCoins", true, &done);
    counter->CompleteTask = &done;

    // The basket and its products, in catalogue order, away from the scanner.
    GameObject& b = object(s, "BillTokri", false);
    b.addComponent<Rigidbody>().isKinematic = true;
    Collider::box(b, {0.5f, 0.3f, 0.4f}, true);
    b.addComponent<Animator>();
    basket = &b.addComponent<checkout::BuyerProduct>();
    basket->scnrsound = &object(s, "ScannerSound", true, &b).addComponent<AudioSource>("scanner");
    // The order matters: Products and each shopper's AllBuypr are both filled by walking the
    // catalogue, so the same index means the same kind in both.
    for (const auto& k : progress::kCatalogue) {
      GameObject& p = object(s, std::string(k.productName), false, &b);
      p.addComponent<checkout::Price>();
      // Disabled, so that a scan can be recognised by its switching the animator on.
      p.addComponent<Animator>().setEnabled(false);
      basket->Products.push_back(&p);
    }
    counter->BillTokri = &b;
    GameObject& scanner = object(s, "Scanner");
    scanner.setTag("scanner");
    scanner.setLocalPosition(kScannerAt);
    Collider::box(scanner, {0.2f, 0.6f, 0.8f}, true);

    // The calculator and the bill panel.
    GameObject& c = object(s, "CalculatorPnl", false);
    // The panel starts hidden, so a test has to show it before typing.
    calc = &c.addComponent<checkout::CalculatorScript>();
    calc->total = &label(s, "Display", true, &c);
    calc->Incorect = &object(s, "Incorect", false, &c);
    calc->click = &c.addComponent<AudioSource>("click");
    GameObject& bp = object(s, "BillPanel", false);
    bill = &bp.addComponent<checkout::BillPanel>();
    GameObject& strip = object(s, "mover", true, &bp);
    bill->mover = &strip.addComponent<RectTransform>();
    bill->mover->pivot = {0, 1};
    bill->movertwo = &object(s, "movertwo", true, &bp).addComponent<RectTransform>();
    bill->movertwo->anchoredPosition = {5, 40};
    for (int i = 0; i < 10; ++i) {
      GameObject& line = object(s, "billimg" + std::to_string(i), false, &strip);
      GameObject& row = object(s, "Row", true, &line);
      label(s, "Name", true, &object(s, "NameCell", true, &row));
      label(s, "Price", true, &object(s, "PriceCell", true, &row));
      bill->billimg.push_back(&line);
    }
    bill->delay = 0.5f;

    // The cashier, its till spot and the door.
    GameObject& stick = object(s, "jystick");
    stick.addComponent<Joystick>();
    GameObject& m = object(s, "Cashier");
    m.setTag("Player");
    m.setLocalPosition(kCashierStart);
    m.addComponent<Rigidbody>();
    // The centre lies at half the height of 1.8, which puts the cashier's feet at the object's
    // position. Moving the object to a spot on the floor therefore stands the capsule on it.
    Collider::capsule(m, 0.35f, 1.8f, false, {0, 0.9f, 0});
    m.addComponent<Animator>();
    cashier = &m.addComponent<checkout::ManagerScript>();
    cashier->jystick = &stick;
    cashier->CashPoint = &object(s, "CashPoint");
    // Off the till by 0.3 and 0.1, which is inside the till volume reaching 0.5 to each side, so
    // taking the cash pose does not count as leaving. The offset and the turn still let a test
    // tell the two spots apart.
    cashier->CashPoint->setLocalPosition(kTill + glm::vec3(0.3f, 0, -0.1f));
    cashier->CashPoint->setLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
    cashier->Bag = &object(s, "Bag", false);
    cashier->ChkPos = &object(s, "ChkPos");
    cashier->ChkPos->setLocalPosition(kChkPos);
    cashier->WelcomeTxt = &object(s, "WelcomeTxt", false);
    cashier->Btnads = &object(s, "Btnads", false);
    for (int i = 0; i < 3; ++i)
      cashier->AllText.push_back(&object(s, "AllText" + std::to_string(i), false));
    GameObject& till = object(s, "TillSpot");
    till.setTag("positions");
    till.setLocalPosition(kTill);
    // About half a turn, so that a cashier placed here differs in rotation from one that was never
    // turned.
    till.setLocalRotation(glm::angleAxis(3.14159f, glm::vec3(0, 1, 0)));
    // Two units high with its centre at 1, so the volume stands on the floor.
    Collider::box(till, {1, 2, 1}, true, {0, 1, 0});
    object(s, "TillMarker", true, &till);
    GameObject& door = object(s, "Door");
    door.setTag("door");
    door.setLocalPosition(kDoor);
    Collider::box(door, {2.4f, 2.4f, 0.8f}, true, {0, 1.2f, 0});

    // Three shoppers standing at the payment point, ready to walk on.
    for (int i = 0; i < 3; ++i) {
      GameObject& sh = object(s, "Shopper" + std::to_string(i), true);
      auto& carrier = sh.addComponent<TestShopper>();
      for (const auto& k : progress::kCatalogue)
        carrier.AllBuypr.push_back(&object(s, "Carried" + std::string(k.kindName), false, &sh));
      auto& path = sh.addComponent<PathFollower>();
      // The last leg is 61 units long. At the speed of 2 given after a payment it takes about 30
      // s, so a shopper is still walking whenever a test compares positions.
      path.waypoints = {{6, 0, 1}, {8.6f, 0, 1}, {8.6f, 0, -60}};  // a long walk out
      sh.addComponent<Animator>();
      shoppers.push_back(&sh);
    }

    // The arrival scheduler holds the shoppers; its release step stays off here.
    GameObject& h = object(s, "CustomerHandler");
    handler = &h.addComponent<customers::CustomerHandler>();
    handler->setEnabled(false);
    // Split over both lists, so that ending the shift has to clear the waiting shoppers as well as
    // the current one to hide all three.
    handler->Custmers = {shoppers[0]};
    handler->Temprary = {shoppers[1], shoppers[2]};
    gate = &object(s, "Gate").addComponent<customers::TableStopper>();
    cashier->arrivals = handler;
    counter->counterGate = gate;
  });
  // Fills the global pointers only if creating the components left them empty.
  if (!customers::CustomerHandler::Instance) customers::CustomerHandler::Instance = handler;
  if (!customers::TableStopper::inst) customers::TableStopper::inst = gate;
  g.frame();  // Start: the cashier's initial state
}

// The global pointers would outlive the scene and dangle in the next test. Each is cleared only
// while it still points to this fixture's object, so another fixture's registration is left alone.
Counter::~Counter() {
  if (customers::CustomerHandler::Instance == handler)
    customers::CustomerHandler::Instance = nullptr;
  if (customers::TableStopper::inst == gate) customers::TableStopper::inst = nullptr;
}

// Gives the shopper exactly the listed kinds, whatever was carried before. There is one object per
// kind, so the order of the list has no effect and a kind listed twice counts once. An index
// beyond the three shoppers throws.
void Counter::handOver(std::initializer_list<ProductKind> kinds, std::size_t shopper) {
  GameObject* sh = shoppers.at(shopper);
  auto* carrier = sh->getComponent<TestShopper>();
  for (GameObject* item : carrier->AllBuypr) item->setActive(false);
  for (ProductKind k : kinds) carrier->AllBuypr[progress::index(k)]->setActive(true);
  counter->CurrentCustmr = sh;
  // Shown only after the carried items and the current customer are set, so the basket never
  // becomes active with an outdated shopper.
  counter->BillTokri->setActive(true);
  counter->ScannerBtn->setActive(true);
}

// Presses until the scan button hides itself: three presses for three products, one for an empty
// basket, none if the button is already hidden.
void Counter::scanAll() {
  while (counter->ScannerBtn->activeInHierarchy()) counter->ScannerBtns_();
}

// Places the cashier directly on the spot without walking there. This takes the till only when the
// cashier was outside the volume before, because the handling reacts to entering it.
void Counter::takeTill() {
  cashier->gameObject().setPosition(kTill);
  g.frame(0.03);  // at least one fixed step: the trigger enter
}

void Counter::at(double seconds) {
  const Micros target = mark_ + platform::toMicros(seconds);
  const Micros now = g.engine.time().gameNowMicros();
  if (target > now) g.advance(static_cast<double>(target - now) / 1e6);
}

}  // namespace checkout_test
