#include "frontend/ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/Ui.h"

namespace frontend {

namespace {

/// The reference area that fits any window: the width of a 4:3 screen at the reference height.
constexpr float kFitWidth = 960.0f;
constexpr float kFitHeight = platform::kReferenceHeight;
/// On a narrow screen (a phone held upright) the 960-wide area would shrink
/// the elements until their text no longer fits them: there the scale stays
/// at least this, as long as a 640-wide area still fits.
constexpr float kReadableScale = 0.6f;
constexpr float kNarrowFitWidth = 640.0f;
/// A banner may keep at most this share of the window's height clear.
constexpr float kMostInset = 0.25f;
/// An edge-keeping element at least this share of the window's width wide is a banner.
constexpr float kBannerShare = 0.6f;
/// An element over more than this share of the window is a backdrop, not in a notice's way.
constexpr float kBackdropShare = 0.3f;

struct Box {
  glm::vec2 min{0.0f}, max{0.0f};
  glm::vec2 contentMin{0.0f}, contentMax{0.0f};  ///< where children hang (the box minus insets)
  float scale = 1.0f;
  bool screen = false;    ///< the box is the whole screen (a canvas or a full backdrop)
  bool topLevel = false;  ///< its parent is the whole screen

  /// Moves the box and where its children hang together.
  void move(glm::vec2 d) {
    min += d;
    max += d;
    contentMin += d;
    contentMax += d;
  }
};

bool inBand(const UiElement& e, platform::Layer l) {
  return e.layer && e.layer->layer == l;
}

bool near(glm::vec2 a, glm::vec2 b) {
  return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f;
}

/// A screen so narrow that the reference layout's 960-wide area does not fit
/// across it at the scale the layout uses (a phone held upright).
bool narrowScreen(glm::vec2 display) {
  return display.x < kFitWidth * uiScale(display) - 0.5f;
}

/// Room for placeAll's sizes, kept between frames so a frame allocates nothing.
std::vector<glm::vec2>& scratchSizes() {
  static thread_local std::vector<glm::vec2> sizes;
  return sizes;
}

bool keepsEdgeClear(const UiElement& e) {
  return e.layer && e.layer->keepsEdgeClear;
}

void placeAll(const std::vector<UiElement>& ui, glm::vec2 display, float top, float bottom,
              std::vector<Box>& boxes) {
  const float s = uiScale(display);
  Box window;
  window.max = display;
  window.contentMin = {0.0f, top};
  window.contentMax = {display.x, display.y - bottom};
  window.scale = s;
  window.screen = true;
  const glm::vec2 reference(platform::kReferenceWidth, platform::kReferenceHeight);
  // Panels open between the HUD's top bar and the notice strip's first slot
  // at the bottom edge, so that neither the bar nor a notice hides a panel's
  // title or buttons.
  Box panels = window;
  panels.contentMin.y += platform::kTopBarHeight * s;
  panels.contentMax.y -= (2.0f * platform::kNoticeGap + platform::kNoticeSlotHeight) * s;
  if (panels.contentMax.y <= panels.contentMin.y) panels = window;

  // On a narrow screen, elements that have a place of their own there take it.
  const bool narrow = narrowScreen(display);
  boxes.assign(ui.size(), Box{});
  std::vector<glm::vec2>& sizes = scratchSizes();  // each element's size in reference pixels
  sizes.assign(ui.size(), glm::vec2(0.0f));
  for (std::size_t i = 0; i < ui.size(); ++i) {
    const UiElement& e = ui[i];
    const bool own = narrow && e.hasNarrow;
    const glm::vec2 extent = own ? e.narrowSize : e.size;
    sizes[i] = extent;
    const Box& parent = e.parent >= 0 ? boxes[static_cast<std::size_t>(e.parent)] : window;
    const glm::vec2 parentSize =
        e.parent >= 0 ? sizes[static_cast<std::size_t>(e.parent)] : reference;
    glm::vec2 anchor = e.anchor, pivot = e.pivot,
              offset = own ? e.narrowPosition : e.anchoredPosition;
    Box& b = boxes[i];
    if (near(anchor * parentSize + offset - pivot * extent, glm::vec2(0.0f)) &&
        near(extent, parentSize)) {
      b = parent;  // as large as its parent: stretched over it
      continue;
    }
    // A banner hangs from the screen's own edge; everything else from the part left clear.
    glm::vec2 areaMin = keepsEdgeClear(e) ? parent.min : parent.contentMin;
    glm::vec2 areaMax = keepsEdgeClear(e) ? parent.max : parent.contentMax;
    float sc = parent.scale;
    if (e.layer && !parent.screen) {
      // A panel inside another element hangs from the screen, at the edge
      // (or centre) nearest to where it sits in the reference frame.
      const glm::vec2 centre = (e.topLeft + 0.5f * e.size) / reference;
      for (int k = 0; k < 2; ++k)
        anchor[k] = centre[k] < 1.0f / 3.0f ? 0.0f : centre[k] > 2.0f / 3.0f ? 1.0f : 0.5f;
      pivot = anchor;
      offset = e.topLeft + pivot * e.size - anchor * reference;
      areaMin = window.contentMin;
      areaMax = window.contentMax;
      sc = window.scale;
    }
    const bool onScreen = parent.screen || e.layer;
    const bool panel = onScreen && inBand(e, platform::Layer::Panel);
    if (panel) {
      areaMin = panels.contentMin;
      areaMax = panels.contentMax;
    }
    const glm::vec2 area = areaMax - areaMin;
    // Top-level elements and panels are shrunk to fit the window, whatever
    // its shape, and kept inside it.
    const bool keepInside = onScreen;
    const Box& room = panel ? panels : window;
    const glm::vec2 roomMin = keepsEdgeClear(e) ? room.min : room.contentMin;
    const glm::vec2 roomMax = keepsEdgeClear(e) ? room.max : room.contentMax;
    const glm::vec2 roomSize = roomMax - roomMin;
    if (panel && own && extent.x > 0.0f && extent.y > 0.0f) {
      // A panel arranged for the narrow screen is drawn as large as the room
      // lets it, up to one window pixel per reference pixel.
      sc = std::min({1.0f, roomSize.x / extent.x, roomSize.y / extent.y});
    } else if (keepInside) {
      if (extent.x * sc > roomSize.x && extent.x > 0.0f) sc = roomSize.x / extent.x;
      if (extent.y * sc > roomSize.y && extent.y > 0.0f) sc = roomSize.y / extent.y;
    }
    const glm::vec2 size = extent * sc;
    glm::vec2 min = areaMin + anchor * area + (offset - pivot * extent) * sc;
    if (keepInside) min = glm::clamp(min, roomMin, glm::max(roomMin, roomMax - size));
    b.min = min;
    b.max = min + size;
    b.contentMin = b.min;
    b.contentMax = b.max;
    b.scale = sc;
    b.screen = false;
    b.topLevel = parent.screen;
  }
}

/// The band element `i` is drawn in: its own or its nearest ancestor's.
/// The screen layer an element is drawn in: its own, or its nearest parent's
/// (nullptr for the always-there controls).
const platform::ScreenLayer* layerOf(const std::vector<UiElement>& ui, std::size_t i) {
  for (int k = static_cast<int>(i); k >= 0; k = ui[static_cast<std::size_t>(k)].parent)
    if (const platform::ScreenLayer* l = ui[static_cast<std::size_t>(k)].layer) return l;
  return nullptr;
}

platform::Layer bandOf(const std::vector<UiElement>& ui, std::size_t i) {
  const platform::ScreenLayer* l = layerOf(ui, i);
  return l ? l->layer : platform::Layer::Hud;
}

bool shows(const UiElement& e) {
  return (e.image && e.image->colour.a > 0.01f) || e.button || e.slider || e.joystick || e.chart ||
         (e.text && !e.text->text.empty() && e.text->colour.a > 0.01f);
}

bool overlaps(const Box& a, glm::vec2 min, glm::vec2 max) {
  return a.min.x < max.x && a.max.x > min.x && a.min.y < max.y && a.max.y > min.y;
}

/// Where a narrow screen (one scaled so that the 960-wide area does not fit)
/// brings two of the HUD's own elements (no band of
/// their own, hanging from the screen) over each other, the controls at the
/// screen's sides keep their places; a readout, or an element hung from the
/// middle of an edge, moves away from the edge it hangs from (down from the
/// top, up from the bottom) until it is clear, its children with it. An
/// element wholly on another (a caption on its plate) is meant to be there.
void clearHudOverlaps(const std::vector<UiElement>& ui, glm::vec2 display,
                      std::vector<Box>& boxes) {
  if (!narrowScreen(display)) return;  // the whole layout fits as it was made
  const float gap = platform::kNoticeGap * uiScale(display);
  auto isHud = [&](std::size_t i) {
    const int parent = ui[i].parent;
    if (parent >= 0 && !boxes[static_cast<std::size_t>(parent)].screen) return false;
    return !boxes[i].screen && shows(ui[i]) && !layerOf(ui, i);
  };
  auto movable = [&](std::size_t i) {
    return std::abs(ui[i].anchor.x - 0.5f) < 0.01f || !(ui[i].button || ui[i].slider);
  };
  auto within = [](const Box& a, const Box& b) {
    return a.min.x >= b.min.x - 0.5f && a.min.y >= b.min.y - 0.5f && a.max.x <= b.max.x + 0.5f &&
           a.max.y <= b.max.y + 0.5f;
  };
  std::vector<std::size_t> placed;
  for (std::size_t i = 0; i < ui.size(); ++i)
    if (isHud(i) && !movable(i)) placed.push_back(i);
  std::vector<glm::vec2> shift(ui.size(), glm::vec2(0.0f));
  bool any = false;
  for (std::size_t i = 0; i < ui.size(); ++i) {
    if (!isHud(i) || !movable(i)) continue;
    Box& b = boxes[i];
    const bool fromBottom = ui[i].anchor.y > 0.5f;
    for (bool moved = true; moved;) {
      moved = false;
      for (std::size_t o : placed) {
        const Box& other = boxes[o];
        if (!overlaps(other, b.min, b.max) || within(b, other) || within(other, b)) continue;
        const float dy = fromBottom ? other.min.y - gap - b.max.y : other.max.y + gap - b.min.y;
        if (b.min.y + dy < 0.0f || b.max.y + dy > display.y) continue;  // no room: it stays
        b.move({0.0f, dy});
        shift[i].y += dy;
        moved = any = true;
      }
    }
    placed.push_back(i);
  }
  if (!any) return;
  for (std::size_t i = 0; i < ui.size(); ++i) {
    if (isHud(i) || ui[i].parent < 0) continue;
    shift[i] = shift[static_cast<std::size_t>(ui[i].parent)];
    boxes[i].move(shift[i]);
  }
}

/// Places the notices that hang from the screen itself in the notice strip,
/// centred, in the order they were shown; their children move with them.
///
/// While the player has the store in front of them, each notice takes the
/// highest place below the top bar where it covers nothing the player reads
/// or presses: no HUD plate (the hint, the paid stamp), no control, no open
/// panel and no notice placed before it; so they stack downwards under the
/// hint, over the far side of the view. While a modal panel is up, the HUD
/// beneath it is blocked and dimmed anyway: the notices stack upwards from
/// the bottom edge, in the slot the panels leave free.
void stackNotices(const std::vector<UiElement>& ui, glm::vec2 display, float topInset,
                  float bottomInset, bool modalUp, std::vector<Box>& boxes) {
  auto isNotice = [&](std::size_t i) {
    return boxes[i].topLevel && !boxes[i].screen && inBand(ui[i], platform::Layer::Notice);
  };
  bool any = false;
  for (std::size_t i = 0; i < ui.size() && !any; ++i) any = isNotice(i);
  if (!any) return;  // most frames: nothing to place, nothing to allocate
  const float s = uiScale(display);
  const float gap = platform::kNoticeGap * s;
  std::vector<std::size_t> notices, obstacles;
  for (std::size_t i = 0; i < ui.size(); ++i) {
    const Box& b = boxes[i];
    if (isNotice(i)) {
      notices.push_back(i);
      continue;
    }
    const platform::Layer band = bandOf(ui, i);
    const glm::vec2 size = b.max - b.min;
    const bool backdrop = b.screen || size.x * size.y > kBackdropShare * display.x * display.y;
    if (!modalUp && !backdrop && shows(ui[i]) &&
        (band == platform::Layer::Hud || band == platform::Layer::Panel))
      obstacles.push_back(i);
  }
  std::stable_sort(notices.begin(), notices.end(), [&](std::size_t a, std::size_t b) {
    return ui[a].layer->shownAt() < ui[b].layer->shownAt();
  });
  const float top = topInset + platform::kTopBarHeight * s;
  const float lowest = display.y - bottomInset - gap;
  float bottom = lowest;  // the stack upwards
  // Over a modal panel, notices go just under it where the screen leaves room
  // for all of them (a tall window), so the answer to a press shows next to
  // the button pressed; otherwise they climb from the bottom edge.
  float under = -1.0f;
  if (modalUp) {
    float panelBottom = -1.0f, stack = 0.0f;
    // What a modal panel draws: its own plate or, where it is a whole-screen
    // holder, the plates inside it.
    for (std::size_t i = 0; i < ui.size(); ++i) {
      const platform::ScreenLayer* l = layerOf(ui, i);
      if (l && l->modal && !boxes[i].screen && shows(ui[i]))
        panelBottom = std::max(panelBottom, boxes[i].max.y);
    }
    for (std::size_t i : notices) stack += boxes[i].max.y - boxes[i].min.y + gap;
    if (panelBottom >= 0.0f && panelBottom + gap + stack <= lowest + gap) under = panelBottom + gap;
  }
  std::vector<glm::vec2> shift(ui.size(), glm::vec2(0.0f));
  std::vector<bool> stacked(ui.size(), false);
  std::vector<Box> placed;  // the notices placed so far are in the way of the later ones
  for (std::size_t i : notices) {
    const Box& b = boxes[i];
    const glm::vec2 size = b.max - b.min;
    glm::vec2 min(0.5f * (display.x - size.x), top);
    if (under >= 0.0f) {
      min.y = under;
      under += size.y + gap;
    } else if (modalUp) {
      min.y = std::max(0.0f, bottom - size.y);
      bottom = min.y - gap;
    } else {
      // Down past whatever is in the way, until nothing is.
      auto pastIt = [&](const Box& o) {
        if (overlaps(o, min, min + size)) min.y = o.max.y + gap;
      };
      for (float before = -1.0f; min.y != before && min.y + size.y <= lowest;) {
        before = min.y;
        for (std::size_t o : obstacles) pastIt(boxes[o]);
        for (const Box& o : placed) pastIt(o);
      }
      min.y = std::min(min.y, std::max(top, lowest - size.y));
    }
    shift[i] = min - b.min;
    stacked[i] = true;
    Box moved = b;
    moved.move(shift[i]);
    placed.push_back(moved);
  }
  for (std::size_t i = 0; i < ui.size(); ++i) {
    if (!stacked[i] && ui[i].parent >= 0) shift[i] = shift[static_cast<std::size_t>(ui[i].parent)];
    boxes[i].move(shift[i]);
  }
}

bool crosses(glm::vec2 aMin, glm::vec2 aMax, glm::vec2 bMin, glm::vec2 bMax) {
  return aMin.x < bMax.x && aMax.x > bMin.x && aMin.y < bMax.y && aMax.y > bMin.y;
}

/// The area around a control a fingertip press on it covers: its rect, grown
/// about its centre to at least kLeastReach each way.
void fingertip(const Placed& p, glm::vec2& min, glm::vec2& max) {
  const glm::vec2 centre = 0.5f * (p.min + p.max);
  const glm::vec2 half = 0.5f * glm::max(p.max - p.min, glm::vec2(kLeastReach));
  min = glm::min(p.min, centre - half);
  max = glm::max(p.max, centre + half);
}

/// A control smaller than a fingertip (a panel's cross on a phone) is reached
/// over that larger area, unless it would run into another control's; then
/// both keep their drawn rects, so no press on a control goes to its neighbour.
void widenReach(ScreenPlan& plan) {
  for (Placed& p : plan.order) {
    p.reachMin = p.min;
    p.reachMax = p.max;
    if (!p.clickable) continue;
    glm::vec2 lo, hi;
    fingertip(p, lo, hi);
    if (lo == p.min && hi == p.max) continue;  // large enough as drawn
    bool clear = true;
    for (const Placed& q : plan.order) {
      if (&q == &p || !q.clickable) continue;
      glm::vec2 qlo, qhi;
      fingertip(q, qlo, qhi);
      if (crosses(lo, hi, qlo, qhi)) {
        clear = false;
        break;
      }
    }
    if (clear) {
      p.reachMin = lo;
      p.reachMax = hi;
    }
  }
}

int rankOf(platform::Layer l) {
  return static_cast<int>(l);
}

}  // namespace

float uiScale(glm::vec2 display) {
  float s = std::min(display.y / kFitHeight, display.x / kFitWidth);
  if (s < kReadableScale)
    s = std::max(s,
                 std::min({kReadableScale, display.y / kFitHeight, display.x / kNarrowFitWidth}));
  return std::max(0.05f, s);
}

int ScreenPlan::hitTest(glm::vec2 p) const {
  for (int k = static_cast<int>(order.size()) - 1; k >= 0; --k) {
    const Placed& e = order[static_cast<std::size_t>(k)];
    if (e.blocked) return -1;  // the dim under a modal element takes it
    if (e.catchesClicks && (e.contains(p) || e.reaches(p))) return k;
  }
  return -1;
}

int ScreenPlan::positionOf(std::size_t index) const {
  for (std::size_t k = 0; k < order.size(); ++k)
    if (order[k].element == index) return static_cast<int>(k);
  return -1;
}

platform::Button* findReachableButton(const std::vector<UiElement>& ui, const ScreenPlan& plan,
                                      std::string_view caption) {
  for (auto it = plan.order.rbegin(); it != plan.order.rend(); ++it) {
    if (it->blocked) return nullptr;
    const UiElement& e = ui[it->element];
    if (!e.button || !e.button->interactable) continue;
    if (e.button->label == caption || (e.text && e.text->text == caption)) return e.button;
  }
  return nullptr;
}

void planScreen(const std::vector<UiElement>& ui, glm::vec2 display, ScreenPlan& out) {
  out.display = display;
  out.order.clear();
  out.dimBefore = -1;

  // Banners first, to know how much of each edge they keep clear.
  std::vector<Box> boxes;
  placeAll(ui, display, 0.0f, 0.0f, boxes);
  float top = 0.0f, bottom = 0.0f;
  for (std::size_t i = 0; i < ui.size(); ++i) {
    // Only a banner across the screen keeps its edge; a box in a corner does not.
    if (!keepsEdgeClear(ui[i]) || boxes[i].max.x - boxes[i].min.x < kBannerShare * display.x)
      continue;
    if (ui[i].anchor.y < 0.01f && boxes[i].min.y < 1.0f) top = std::max(top, boxes[i].max.y);
    if (ui[i].anchor.y > 0.99f && boxes[i].max.y > display.y - 1.0f)
      bottom = std::max(bottom, display.y - boxes[i].min.y);
  }
  top = std::min(top, kMostInset * display.y);
  bottom = std::min(bottom, kMostInset * display.y);
  if (top > 0.0f || bottom > 0.0f) placeAll(ui, display, top, bottom, boxes);
  out.topInset = top;
  out.bottomInset = bottom;
  const bool modalUp = std::any_of(ui.begin(), ui.end(),
                                   [](const UiElement& e) { return e.layer && e.layer->modal; });
  clearHudOverlaps(ui, display, boxes);
  stackNotices(ui, display, top, bottom, modalUp, boxes);

  // The band of each element: its own, or the nearest one above it.
  struct Key {
    int rank;
    std::uint64_t shown;
    int root;  ///< the element that set the band; -1 for the always-there controls
    std::size_t index;
  };
  std::vector<Key> keys(ui.size());
  for (std::size_t i = 0; i < ui.size(); ++i) {
    const UiElement& e = ui[i];
    if (e.layer) {
      keys[i] = Key{rankOf(e.layer->layer), e.layer->shownAt(), static_cast<int>(i), i};
    } else if (e.parent >= 0) {
      keys[i] = keys[static_cast<std::size_t>(e.parent)];
      keys[i].index = i;
    } else {
      keys[i] = Key{rankOf(platform::Layer::Hud), 0, -1, i};
    }
  }
  std::vector<std::size_t> sorted(ui.size());
  for (std::size_t i = 0; i < ui.size(); ++i) sorted[i] = i;
  std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
    const Key &x = keys[a], &y = keys[b];
    if (x.rank != y.rank) return x.rank < y.rank;
    if (x.shown != y.shown) return x.shown < y.shown;
    return x.root < y.root;  // same moment: hierarchy order; within a band, stable
  });

  out.order.reserve(ui.size());
  for (std::size_t i : sorted) {
    const UiElement& e = ui[i];
    Placed p;
    p.element = i;
    p.min = boxes[i].min;
    p.max = boxes[i].max;
    p.scale = boxes[i].scale;
    const bool visibleImage = e.image && e.image->colour.a > 0.01f;
    p.catchesClicks = visibleImage || e.button || e.slider || e.joystick;
    p.drawn = visibleImage || e.button || e.slider || e.joystick || e.chart ||
              (e.text && !e.text->text.empty() && e.text->colour.a > 0.01f);
    p.modal = e.layer && e.layer->modal;
    p.clickable = (e.button && e.button->interactable) || e.slider || e.joystick;
    if (p.modal) {
      out.dimBefore = static_cast<int>(out.order.size());
    }
    out.order.push_back(p);
  }
  for (int k = 0; k < out.dimBefore; ++k) {
    Placed& p = out.order[static_cast<std::size_t>(k)];
    p.blocked = true;
    p.clickable = false;
  }
  widenReach(out);
}

}  // namespace frontend
