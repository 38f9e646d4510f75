#include "frontend/Hud.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace frontend {

namespace {

constexpr float kFontPixels = 40.0f;     ///< atlas size; text of any size is scaled from it
constexpr float kLabelFarthest = 45.0f;  ///< metres: in-world labels further away are not drawn
const glm::vec2 kDefaultStickInset{48.0f, 48.0f};  ///< reference px from the bottom-left corner
const glm::vec2 kDefaultStickSize{210.0f, 210.0f};
const glm::vec4 kButtonFill{0.13f, 0.33f, 0.60f, 1.0f};  ///< a button that brings no colour
const glm::vec4 kLabelPlate{0.07f, 0.09f, 0.12f, 0.9f};
constexpr int kMostLines = 32;
constexpr float kPlateGap = 3.0f;
// The player's figure, in metres, kept clear of plates.
constexpr float kFigureHeight = 1.8f;
constexpr float kFigureHalfWidth = 0.35f;  ///<
                                           ///< px kept between two world plates
// A board's table, in multiples of its text size.
constexpr float kTableTextPixels = 14.0f;  ///< a table's rows are never drawn smaller...
/// ...except on a small screen (its short side under this), where the
/// smallest readable size keeps a table from hiding much of the view.
constexpr float kSmallScreenSide = 600.0f;
constexpr float kTablePad = 0.6f;
constexpr float kTableRow = 1.35f;
constexpr float kTableTitleRow = 1.6f;
constexpr float kTableColumnGap = 1.5f;
constexpr float kTableMargin = 4.0f;   ///< px a table keeps from the window's edges
constexpr int kTableSearchSteps = 30;  ///< grid steps tried each way around the board

ImU32 colour(glm::vec4 c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

ImVec2 iv(glm::vec2 v) {
  return ImVec2(v.x, v.y);
}

glm::ivec3 bytes(glm::vec3 c) {
  return glm::ivec3(glm::round(glm::clamp(c, 0.0f, 1.0f) * 255.0f));
}

std::string pathOf(const platform::GameObject* o) {
  if (!o) return {};
  std::string path = o->name();
  for (const platform::GameObject* p = o->parent(); p; p = p->parent())
    path = p->name() + "/" + path;
  return path;
}

float channel(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float luminance(glm::vec3 c) {
  return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

}  // namespace

float contrastRatio(glm::vec3 a, glm::vec3 b) {
  const float la = luminance(glm::clamp(a, 0.0f, 1.0f)), lb = luminance(glm::clamp(b, 0.0f, 1.0f));
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

struct Hud::TextBlock {
  struct Line {
    const char* begin;
    const char* end;
    float width;
  };
  Line lines[kMostLines];
  int count = 0;
  float size = 0.0f;
  glm::vec2 min{0.0f}, max{0.0f};  ///< the block's lines, centred in the box
  glm::vec2 boxMin{0.0f}, boxMax{0.0f};
};

void Hud::loadFonts() {
  ImGuiIO& io = ImGui::GetIO();
  const char* candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"};
  font_ = nullptr;
  for (const char* path : candidates) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
      font_ = io.Fonts->AddFontFromFileTTF(path, kFontPixels);
      if (font_) break;
    }
  }
  if (!font_) {  // no system font: ImGui's own, scaled up from its 13 px
    ImFontConfig config;
    config.SizePixels = kFontPixels;
    font_ = io.Fonts->AddFontDefault(&config);
  }
  io.FontGlobalScale = 0.5f;  // menus and slider values at 20 px
}

Hud::TextBlock Hud::fitText(float wantPixels, glm::vec2 min, glm::vec2 max,
                            const std::string& text) const {
  TextBlock b;
  b.boxMin = min;
  b.boxMax = max;
  const glm::vec2 box = glm::max(max - min, glm::vec2(1.0f));
  // A short text is made a little smaller rather than broken over two lines;
  // a longer one wraps at the box's width, and while it is still too tall or
  // a word too wide it is made smaller, down to the smallest readable size.
  float size = std::max(wantPixels, kSmallestTextPixels);
  if (std::memchr(text.data(), '\n', text.size()) == nullptr) {
    const float oneLine = font_->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str()).x;
    const float shrunk = std::max(kSmallestTextPixels, size * std::min(1.0f, box.x / oneLine));
    if (oneLine > box.x && shrunk >= 0.75f * size && shrunk <= box.y) size = shrunk * 0.99f;
  }
  for (;;) {
    b.count = 0;
    b.size = size;
    float widest = 0.0f;
    const char* s = text.c_str();
    const char* end = s + text.size();
    while (s < end && b.count < kMostLines) {
      const char* nl =
          static_cast<const char*>(std::memchr(s, '\n', static_cast<std::size_t>(end - s)));
      const char* lineEnd = nl ? nl : end;
      const char* cut = font_->CalcWordWrapPositionA(size / font_->FontSize, s, lineEnd, box.x);
      if (cut == s) cut = std::min(lineEnd, s + 1);  // a single glyph wider than the box
      const char* visibleEnd = cut;
      while (visibleEnd > s && visibleEnd[-1] == ' ') --visibleEnd;
      const float w = font_->CalcTextSizeA(size, FLT_MAX, 0.0f, s, visibleEnd).x;
      widest = std::max(widest, w);
      b.lines[b.count++] = TextBlock::Line{s, visibleEnd, w};
      s = cut;
      while (s < lineEnd && *s == ' ') ++s;
      if (s == lineEnd && nl) ++s;
    }
    const bool fits = widest <= box.x + 0.5f && size * static_cast<float>(b.count) <= box.y + 0.5f;
    if (fits || size <= kSmallestTextPixels) {
      const glm::vec2 centre = 0.5f * (min + max);
      const glm::vec2 half(0.5f * widest, 0.5f * size * static_cast<float>(b.count));
      b.min = glm::round(centre - half);
      b.max = b.min + 2.0f * half;
      return b;
    }
    size = std::max(kSmallestTextPixels, size * 0.9f);
  }
}

void Hud::drawText(ImDrawList& dl, const TextBlock& b, glm::vec4 col) const {
  const ImU32 c = colour(col);
  for (int i = 0; i < b.count; ++i) {
    const float x = 0.5f * (b.boxMin.x + b.boxMax.x) - 0.5f * b.lines[i].width;
    const float y = b.min.y + b.size * static_cast<float>(i);
    dl.AddText(font_, b.size, ImVec2(std::round(x), std::round(y)), c, b.lines[i].begin,
               b.lines[i].end);
  }
}

glm::vec3 Hud::backgroundAt(glm::vec2 p, int upTo, glm::vec3 textColour) const {
  // What lies under a point: every panel drawn there up to this element,
  // blended in order over the 3D view. The view may be dark or light, so both
  // are tried and the one the text stands out from less is the answer.
  glm::vec3 result(0.0f);
  float worst = 1e9f;
  for (const glm::vec3 base : {glm::vec3(0.0f), glm::vec3(1.0f)}) {
    glm::vec3 c = base;
    for (const glm::vec4& plate : labelPlates_)
      if (p.x >= plate.x && p.y >= plate.y && p.x < plate.z && p.y < plate.w)
        c = glm::mix(c, glm::vec3(kLabelPlate), kLabelPlate.a);
    for (int k = 0; k <= upTo && k < static_cast<int>(plan_.order.size()); ++k) {
      if (k == plan_.dimBefore) c = glm::mix(c, glm::vec3(kModalDim), kModalDim.a);
      const Placed& q = plan_.order[static_cast<std::size_t>(k)];
      if (!q.contains(p)) continue;
      const UiElement& e = (*ui_)[q.element];
      if (e.image)
        c = glm::mix(c, glm::vec3(e.image->colour), e.image->colour.a);
      else if (e.button)
        c = glm::vec3(kButtonFill);
    }
    const float ratio = contrastRatio(c, textColour);
    if (ratio < worst) {
      worst = ratio;
      result = c;
    }
  }
  return result;
}

void Hud::build(const std::vector<UiElement>& ui, const DrawList& world, const Frame& frame) {
  const std::vector<UiElement>* list = &ui;
  if (frame.defaultStick &&
      std::none_of(ui.begin(), ui.end(), [](const UiElement& e) { return e.joystick; })) {
    withStick_ = ui;
    UiElement stick;
    stick.anchor = stick.pivot = {0.0f, 1.0f};
    stick.anchoredPosition = {kDefaultStickInset.x, -kDefaultStickInset.y};
    stick.topLeft = {kDefaultStickInset.x,
                     platform::kReferenceHeight - kDefaultStickInset.y - kDefaultStickSize.y};
    stick.size = kDefaultStickSize;
    stick.joystick = true;
    withStick_.push_back(stick);
    list = &withStick_;
  }
  ui_ = list;
  planScreen(*list, frame.display, plan_);
  if (frame.report) {
    frame.report->size = glm::ivec2(frame.display);
    frame.report->elements.clear();
  }
  // A hint on the screen marks what it leads to; that is found as it is drawn.
  pointedName_ = nullptr;
  pointedFound_ = false;
  for (const Placed& p : plan_.order) {
    const UiElement& e = (*list)[p.element];
    if (p.drawn && e.text && !e.text->pointsAt.empty() && e.text->colour.a > 0.01f)
      pointedName_ = &e.text->pointsAt;
  }
  drawLabels(world, frame, uiScale(frame.display), frame.report);

  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(iv(frame.display));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoBringToFrontOnFocus |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  ImGui::Begin("##screen", nullptr, flags);
  ImGui::PopStyleVar(2);

  const ImVec2 mouse = ImGui::GetIO().MousePos;
  const bool mouseValid = ImGui::IsMousePosValid(&mouse);
  const int hit = frame.interactive && mouseValid ? plan_.hitTest(glm::vec2(mouse.x, mouse.y)) : -1;

  bool stickShown = false;
  for (std::size_t k = 0; k < plan_.order.size(); ++k) {
    if (static_cast<int>(k) == plan_.dimBefore) {
      ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(0, 0), iv(frame.display), colour(kModalDim));
      if (frame.report) {
        LayoutEntry dim;
        dim.name = "Dim";
        dim.path = "Dim";
        dim.rect = {0.0f, 0.0f, frame.display.x, frame.display.y};
        dim.order = static_cast<int>(frame.report->elements.size());
        frame.report->elements.push_back(dim);
      }
    }
    const Placed& p = plan_.order[k];
    const UiElement& e = (*list)[p.element];
    const bool hot = frame.interactive && hit == static_cast<int>(k);
    drawElement(e, p, hot, frame, frame.report);
    stickShown = stickShown || e.joystick;
  }
  if (pointedFound_) drawPointer(uiScale(frame.display), frame.seconds);
  if (!stickShown || !frame.interactive || !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
    dragging_ = false;
    stick_ = glm::vec2(0.0f);
  }
  ImGui::End();
}

namespace {

/// A chart with the interface library's plots, over a frame of its own: bars
/// for each value in the first of its places, or a line across as many of
/// them as it has values.
void drawChart(ImDrawList& dl, const platform::Chart& c, const void* id, glm::vec2 min,
               glm::vec2 max, float scale, float rounding) {
  float lo = 0.0f, hi = 0.0f;
  for (float v : c.values) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  if (hi - lo < 1.0f) hi = lo + 1.0f;
  const int count = static_cast<int>(c.values.size());
  const int slots = std::max(count, static_cast<int>(c.slots));
  dl.AddRectFilled(iv(min), iv(max), IM_COL32(0, 0, 0, 90), rounding);
  ImGui::PushID(id);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleColor(
      c.style == platform::Chart::Style::Bars ? ImGuiCol_PlotHistogram : ImGuiCol_PlotLines,
      colour(c.colour));
  ImGui::SetWindowFontScale(std::max(0.6f, 0.9f * scale));
  ImGui::SetCursorScreenPos(iv(min));
  if (c.style == platform::Chart::Style::Bars) {
    // The places after the last value stand empty.
    const auto valueAt = [](void* data, int i) {
      const auto& values = static_cast<const platform::Chart*>(data)->values;
      return i < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(i)] : 0.0f;
    };
    ImGui::PlotHistogram("##chart", valueAt, const_cast<platform::Chart*>(&c), slots, 0, nullptr,
                         lo, hi, iv(glm::max(max - min, glm::vec2(1.0f))));
  } else {
    // A single value is a short level line in its place.
    const float one[2] = {c.values[0], c.values[0]};
    const float* values = count == 1 ? one : c.values.data();
    const int points = std::max(count, 2);
    const float width = (max.x - min.x) * static_cast<float>(std::max(points, 2)) /
                        static_cast<float>(std::max(slots, points));
    ImGui::PlotLines("##chart", values, points, 0, nullptr, lo, hi,
                     ImVec2(std::max(width, 1.0f), std::max(max.y - min.y, 1.0f)));
  }
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopStyleColor(2);
  ImGui::PopID();
  if (lo < 0.0f) {  // the line of no gain
    const float y = max.y - (0.0f - lo) / (hi - lo) * (max.y - min.y);
    dl.AddLine(ImVec2(min.x, y), ImVec2(max.x, y), IM_COL32(255, 255, 255, 110));
  }
}

}  // namespace

void Hud::drawElement(const UiElement& e, const Placed& p, bool hot, const Frame& frame,
                      LayoutReport* report) {
  ImDrawList& dl = *ImGui::GetWindowDrawList();
  const glm::vec2 min = p.min, max = p.max;
  const float s = p.scale;
  const float rounding = std::min(8.0f * s, 0.25f * std::min(max.x - min.x, max.y - min.y));
  std::string written;
  glm::vec4 writtenColour{1.0f};
  float writtenSize = 0.0f;

  if (e.image && e.image->colour.a > 0.01f)
    dl.AddRectFilled(iv(min), iv(max), colour(e.image->colour), rounding);

  if (e.button) {
    // Only the button under the pointer is handed to ImGui: one beneath it,
    // even a disabled one, would otherwise take the hover and lose the click.
    bool clicked = false, hovered = false, held = false;
    if (hot) {
      ImGui::SetCursorScreenPos(iv(min));
      ImGui::PushID(e.object ? static_cast<const void*>(e.object) : static_cast<const void*>(&e));
      clicked = ImGui::InvisibleButton("##button", iv(glm::max(max - min, glm::vec2(1.0f))));
      hovered = ImGui::IsItemHovered();
      held = ImGui::IsItemActive();
      ImGui::PopID();
    }
    if (!e.image) dl.AddRectFilled(iv(min), iv(max), colour(kButtonFill), rounding);
    if (!e.button->interactable)
      dl.AddRectFilled(iv(min), iv(max), IM_COL32(40, 40, 40, 130), rounding);
    else if (held)
      dl.AddRectFilled(iv(min), iv(max), IM_COL32(0, 0, 0, 70), rounding);
    else if (hovered)
      dl.AddRectFilled(iv(min), iv(max), IM_COL32(255, 255, 255, 40), rounding);
    if (!e.text && !e.button->label.empty()) {
      written = reworded(e.button->label, wording_, scratch_);
      writtenSize = std::clamp(0.45f * (max.y - min.y), 12.0f * s, 30.0f * s);
    }
    // A click may hide things; the list is this frame's snapshot either way. A
    // refused click (the button went inactive meanwhile) needs no answer.
    if (clicked) static_cast<void>(e.button->click());
  }

  if (e.slider) {
    platform::Slider& sl = *e.slider;
    const float w = max.x - min.x, h = max.y - min.y;
    ImGui::SetCursorScreenPos(iv(min));
    ImGui::PushID(e.object);
    ImGui::BeginDisabled(!hot && !ImGui::IsMouseDragging(ImGuiMouseButton_Left));
    ImGui::SetWindowFontScale(std::max(0.6f, 0.9f * s));
    const float textH = ImGui::GetTextLineHeight();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(6.0f * s, std::max(0.0f, 0.5f * (h - textH))));
    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, std::max(10.0f, 0.5f * h));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.5f * rounding);
    ImGui::SetNextItemWidth(w);
    if (sl.wholeNumbers) {
      int v = static_cast<int>(std::lround(sl.value()));
      // No number on the slider: the scenes put its value in a label beside it.
      if (ImGui::SliderInt("##slider", &v, static_cast<int>(std::lround(sl.minValue)),
                           static_cast<int>(std::lround(sl.maxValue)), "",
                           ImGuiSliderFlags_AlwaysClamp))
        sl.setValue(static_cast<float>(v));
    } else {
      float v = sl.value();
      if (ImGui::SliderFloat("##slider", &v, sl.minValue, sl.maxValue, "",
                             ImGuiSliderFlags_AlwaysClamp))
        sl.setValue(v);
    }
    ImGui::PopStyleVar(3);
    ImGui::SetWindowFontScale(1.0f);
    ImGui::EndDisabled();
    ImGui::PopID();
  }

  if (e.chart && !e.chart->values.empty()) drawChart(dl, *e.chart, e.object, min, max, s, rounding);

  if (e.text && e.text->colour.a > 0.01f) {  // a see-through text is not drawn
    written = reworded(e.text->text, wording_, scratch_);
    writtenColour = e.text->colour;
    writtenSize = e.text->fontSize * s;
  }
  TextBlock block;
  const bool hasText = !written.empty() && writtenSize > 0.0f;
  if (hasText) {
    const float pad = e.button && !e.text ? 4.0f * s : 0.0f;
    block = fitText(writtenSize, min + glm::vec2(pad, 0), max - glm::vec2(pad, 0), written);
    drawText(dl, block, writtenColour);
  }

  if (e.joystick) {
    // The stick is taken by a press inside it and follows the pointer until released.
    if (hot && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) dragging_ = true;
    if (dragging_ && frame.interactive && ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
      const glm::vec2 centre = 0.5f * (min + max);
      const float radius = 0.5f * std::min(max.x - min.x, max.y - min.y);
      const ImVec2 m = ImGui::GetIO().MousePos;
      glm::vec2 d = (glm::vec2(m.x, m.y) - centre) / std::max(radius, 1.0f);
      d.y = -d.y;  // screen down is stick back
      const float len = glm::length(d);
      stick_ = len > 1.0f ? d / len : d;
    }
    drawStick(dl, min, max, hot || dragging_);
  }

  if (p.drawn && pointedName_ && e.object && e.object->name() == *pointedName_ && !p.blocked)
    notePointed(min, max);
  if (report && p.drawn) {
    LayoutEntry r;
    r.name = e.object ? e.object->name() : "Stick";
    r.path = e.object ? pathOf(e.object) : "Stick";
    r.rect = {min.x, min.y, max.x - min.x, max.y - min.y};
    r.order = static_cast<int>(report->elements.size());
    r.clickable = p.clickable;
    r.control = e.button || e.slider || e.joystick;
    r.modal = p.modal;
    if (e.text && e.text->colour.a > 0.01f) r.pointsAt = e.text->pointsAt;
    if (hasText) {
      r.text = written;
      r.textRect = {block.min.x, block.min.y, block.max.x - block.min.x, block.max.y - block.min.y};
      r.textColor = bytes(glm::vec3(writtenColour));
      const int at = plan_.positionOf(p.element);
      r.background =
          bytes(backgroundAt(0.5f * (block.min + block.max), at, glm::vec3(writtenColour)));
    }
    report->elements.push_back(std::move(r));
  }
}

void Hud::notePointed(glm::vec2 min, glm::vec2 max) {
  pointedFound_ = true;
  pointedMin_ = min;
  pointedMax_ = max;
}

void Hud::drawPointer(float scale, float seconds) {
  // A gold frame around what the hint leads to, breathing so that it catches
  // the eye; drawn over everything, it takes no clicks.
  ImDrawList& dl = *ImGui::GetForegroundDrawList();
  const float pulse = 0.5f + 0.5f * std::sin(seconds * 5.0f);
  const float grow = (3.0f + 4.0f * pulse) * scale;
  const float thick = std::max(2.0f, 4.0f * scale);
  dl.AddRect(iv(pointedMin_ - glm::vec2(grow)), iv(pointedMax_ + glm::vec2(grow)),
             IM_COL32(255, 214, 77, 255), 8.0f * scale, 0, thick);
}

void Hud::drawStick(ImDrawList& dl, glm::vec2 min, glm::vec2 max, bool hot) {
  const glm::vec2 centre = 0.5f * (min + max);
  const float radius = 0.5f * std::min(max.x - min.x, max.y - min.y);
  dl.AddCircleFilled(iv(centre), radius, IM_COL32(20, 24, 30, hot ? 120 : 80), 40);
  dl.AddCircle(iv(centre), radius, IM_COL32(255, 255, 255, 150), 40, 3.0f);
  const glm::vec2 knob = centre + glm::vec2(stick_.x, -stick_.y) * (radius * 0.6f);
  dl.AddCircleFilled(iv(knob), radius * 0.38f, IM_COL32(240, 240, 245, hot ? 230 : 170), 32);
}

bool Hud::plateFits(glm::vec2 lo, glm::vec2 hi, glm::vec2 display, bool overFigure) const {
  if (lo.x < 0.0f || lo.y < 0.0f || hi.x > display.x || hi.y > display.y) return false;
  const auto crosses = [&](const glm::vec4& r, float gap) {
    return lo.x < r.z + gap && hi.x > r.x - gap && lo.y < r.w + gap && hi.y > r.y - gap;
  };
  for (std::size_t i = 0; i < keepClear_.size(); ++i)
    if (!(overFigure && static_cast<int>(i) == figureClear_) && crosses(keepClear_[i], 0.0f))
      return false;
  for (const glm::vec4& r : labelPlates_)
    if (crosses(r, kPlateGap)) return false;
  return true;
}

namespace {

/// Something in the store the player must see (the figure they steer), by
/// where it shows on the screen; nothing is drawn for it.
void reportMark(LayoutReport& report, const platform::GameObject* o, glm::vec2 lo, glm::vec2 hi,
                glm::vec2 display) {
  lo = glm::clamp(lo, glm::vec2(0.0f), display);
  hi = glm::clamp(hi, glm::vec2(0.0f), display);
  if (hi.x - lo.x < 1.0f || hi.y - lo.y < 1.0f) return;
  LayoutEntry r;
  r.name = o->name();
  r.path = pathOf(o);
  r.rect = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  r.order = static_cast<int>(report.elements.size());
  report.elements.push_back(std::move(r));
}

}  // namespace

void Hud::drawLabels(const DrawList& world, const Frame& frame, float scale, LayoutReport* report) {
  labelPlates_.clear();
  ++labelFrame_;
  tablePlaces_.erase(std::remove_if(tablePlaces_.begin(), tablePlaces_.end(),
                                    [&](const TablePlace& p) { return p.frame < labelFrame_ - 1; }),
                     tablePlaces_.end());
  if (plan_.dimBefore >= 0) return;  // a modal panel is up: the store behind it stays quiet
  // The plates keep clear of whatever the screen draws over them; a layer
  // that covers most of the window (a see-through frame) does not count.
  keepClear_.clear();
  figureClear_ = -1;
  const float screenArea = frame.display.x * frame.display.y;
  for (const Placed& p : plan_.order) {
    const glm::vec2 extent = p.max - p.min;
    if (p.drawn && !p.blocked && extent.x * extent.y < 0.5f * screenArea)
      keepClear_.push_back(glm::vec4(p.min, p.max));
  }
  // Nor do they hide the figure the player steers: the box it stands in, as seen.
  if (world.player) {
    const glm::vec3 feet = world.player->position();
    glm::vec2 lo(1e9f), hi(-1e9f);
    bool seen = true;
    for (int corner = 0; corner < 8 && seen; ++corner) {
      const glm::vec3 p = feet + glm::vec3(corner & 1 ? kFigureHalfWidth : -kFigureHalfWidth,
                                           corner & 2 ? kFigureHeight : 0.0f,
                                           corner & 4 ? kFigureHalfWidth : -kFigureHalfWidth);
      const glm::vec4 c = frame.viewProjection * glm::vec4(p, 1.0f);
      seen = c.w > 0.2f;
      const glm::vec2 at((c.x / c.w + 1.0f) * 0.5f * frame.display.x,
                         (1.0f - c.y / c.w) * 0.5f * frame.display.y);
      lo = glm::min(lo, at);
      hi = glm::max(hi, at);
    }
    if (seen) {
      figureClear_ = static_cast<int>(keepClear_.size());
      keepClear_.push_back(glm::vec4(lo, hi));
      if (report) reportMark(*report, world.player, lo, hi, frame.display);
    }
  }
  // Nor the counter's work while a basket is on it (the basket, the scanner,
  // the shopper being served).
  for (const WorkMark& m : world.work) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    bool seen = true;
    for (int corner = 0; corner < 8 && seen; ++corner) {
      const glm::vec3 p =
          m.centre + glm::vec3(corner & 1 ? m.half.x : -m.half.x, corner & 2 ? m.half.y : -m.half.y,
                               corner & 4 ? m.half.z : -m.half.z);
      const glm::vec4 c = frame.viewProjection * glm::vec4(p, 1.0f);
      seen = c.w > 0.2f;
      const glm::vec2 at((c.x / c.w + 1.0f) * 0.5f * frame.display.x,
                         (1.0f - c.y / c.w) * 0.5f * frame.display.y);
      lo = glm::min(lo, at);
      hi = glm::max(hi, at);
    }
    if (!seen) continue;
    keepClear_.push_back(glm::vec4(lo, hi));
    if (report) reportMark(*report, m.object, lo, hi, frame.display);
  }
  sightings_.clear();
  const auto sight = [&](bool table, std::size_t index, glm::vec3 position) {
    const glm::vec4 clip = frame.viewProjection * glm::vec4(position, 1.0f);
    if (clip.w < 0.2f || clip.w > kLabelFarthest) return;  // behind the camera or too far to read
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    const glm::vec2 at((ndc.x + 1.0f) * 0.5f * frame.display.x,
                       (1.0f - ndc.y) * 0.5f * frame.display.y);
    sightings_.push_back(Sighting{table, index, clip.w, at});
  };
  for (std::size_t i = 0; i < world.tables.size(); ++i) sight(true, i, world.tables[i].position);
  for (std::size_t i = 0; i < world.labels.size(); ++i) sight(false, i, world.labels[i].position);
  // Tables first (a player reads them to work), then labels from the nearest
  // out: a label that would cover one already drawn moves aside or is left out.
  std::sort(sightings_.begin(), sightings_.end(), [](const Sighting& a, const Sighting& b) {
    if (a.table != b.table) return a.table;
    return a.depth < b.depth;
  });
  for (const Sighting& seen : sightings_) {
    if (seen.table)
      drawTable(world.tables[seen.index], seen, frame, scale, report);
    else
      drawLabel(world.labels[seen.index], seen, frame, scale, report);
  }
}

namespace {

/// Of the label plate over a dark view and over a light one, the one `text` stands out from less.
glm::vec3 plateUnder(glm::vec3 text) {
  glm::vec3 worst(0.0f);
  float ratio = 1e9f;
  for (const glm::vec3 base : {glm::vec3(0.0f), glm::vec3(1.0f)}) {
    const glm::vec3 c = glm::mix(base, glm::vec3(kLabelPlate), kLabelPlate.a);
    const float r = contrastRatio(c, text);
    if (r < ratio) {
      ratio = r;
      worst = c;
    }
  }
  return worst;
}

void reportText(LayoutReport& report, const platform::GameObject* o, glm::vec4 rect,
                const std::string& text, glm::vec4 textRect, glm::vec4 colour) {
  LayoutEntry r;
  r.name = o ? o->name() : "WorldLabel";
  r.path = o ? pathOf(o) : r.name;
  r.rect = rect;
  r.order = static_cast<int>(report.elements.size());
  r.text = text;
  r.textRect = textRect;
  r.textColor = bytes(glm::vec3(colour));
  r.background = bytes(plateUnder(glm::vec3(colour)));
  report.elements.push_back(std::move(r));
}

/// Offsets on a square grid, nearest first: where a table is tried around its board.
const std::vector<glm::vec2>& searchOffsets() {
  static const std::vector<glm::vec2> offsets = [] {
    std::vector<glm::vec2> v;
    for (int y = -kTableSearchSteps; y <= kTableSearchSteps; ++y)
      for (int x = -kTableSearchSteps; x <= kTableSearchSteps; ++x)
        v.emplace_back(static_cast<float>(x), static_cast<float>(y));
    std::stable_sort(v.begin(), v.end(),
                     [](glm::vec2 a, glm::vec2 b) { return glm::dot(a, a) < glm::dot(b, b); });
    return v;
  }();
  return offsets;
}

}  // namespace

void Hud::drawLabel(const WorldLabel& l, const Sighting& seen, const Frame& frame, float scale,
                    LayoutReport* report) {
  const float size = std::max(kSmallestTextPixels,
                              l.fontSize * scale * std::clamp(8.0f / seen.depth, 0.45f, 1.4f));
  const std::string& said = reworded(*l.text, wording_, scratch_);
  const ImVec2 extent = font_->CalcTextSizeA(size, FLT_MAX, 0.0f, said.c_str());
  const glm::vec2 half(0.5f * extent.x + 0.3f * size, 0.5f * extent.y + 0.12f * size);
  glm::vec2 at = seen.at;
  // The sign a hint leads to stays in sight, even in front of the figure.
  const bool pointed = pointedName_ && l.object && l.object->name() == *pointedName_;
  if (pointed) {
    // Kept on the screen, over whatever plate is there.
    at = glm::clamp(at, half, frame.display - half);
  } else if (!plateFits(at - half, at + half, frame.display)) {
    // Crowded by another label: step just clear of it, up or down, by at most
    // the plate's own height; never off the screen or over a control.
    const glm::vec2 lo = at - half, hi = at + half;
    const glm::vec4* in = nullptr;
    for (const glm::vec4& r : labelPlates_)
      if (lo.x < r.z + kPlateGap && hi.x > r.x - kPlateGap && lo.y < r.w + kPlateGap &&
          hi.y > r.y - kPlateGap) {
        in = &r;
        break;
      }
    if (!in) return;
    const float step =
        at.y < 0.5f * (in->y + in->w) ? in->y - kPlateGap - hi.y : in->w + kPlateGap - lo.y;
    if (std::abs(step) > 2.0f * half.y) return;
    at.y += step;
    if (!plateFits(at - half, at + half, frame.display)) return;
  }
  const glm::vec2 lo = at - half, hi = at + half;
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();  // under the screen panels, over the 3D view
  dl.AddRectFilled(iv(lo), iv(hi), colour(kLabelPlate), 0.35f * size);
  const glm::vec2 textAt = glm::round(at - 0.5f * glm::vec2(extent.x, extent.y));
  dl.AddText(font_, size, iv(textAt), colour(l.colour), said.c_str());
  labelPlates_.push_back(glm::vec4(lo, hi));
  if (pointedName_ && l.object && l.object->name() == *pointedName_) notePointed(lo, hi);
  if (report)
    reportText(*report, l.object, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, said,
               {textAt.x, textAt.y, extent.x, extent.y}, l.colour);
}

void Hud::drawTable(const WorldTable& t, const Sighting& seen, const Frame& frame, float scale,
                    LayoutReport* report) {
  const platform::WorldBoard& board = *t.board;
  // The texts as drawn: the title, then each row's caption and value.
  const std::size_t rows = board.rows.size();
  cells_.resize(1 + 2 * rows);
  cells_[0].assign(reworded(board.title, wording_, scratch_));
  float wanted = 0.0f;
  for (std::size_t i = 0; i < rows; ++i) {
    const platform::WorldBoard::Row& r = board.rows[i];
    const platform::WorldText* texts[] = {r.caption, r.value};
    for (int k = 0; k < 2; ++k) {
      std::string& cell = cells_[1 + 2 * i + static_cast<std::size_t>(k)];
      const platform::WorldText* w = texts[k];
      const bool shown = w && w->colour.a > 0.01f && w->gameObject().activeInHierarchy();
      if (!shown) {
        cell.clear();
        continue;
      }
      cell.assign(reworded(w->text, wording_, scratch_));  // into the room it had last frame
      wanted = std::max(wanted, w->fontSize);
    }
  }
  if (rows == 0) return;

  // One size for the whole table: the board's own, a little smaller when it
  // is far, never below what reads at a glance; smaller only if the window
  // is too short to hold the rows at that size.
  const float smallest = std::min(frame.display.x, frame.display.y) < kSmallScreenSide
                             ? kSmallestTextPixels
                             : kTableTextPixels;
  float size = std::max(smallest, wanted * scale * std::clamp(8.0f / seen.depth, 0.7f, 1.0f));
  const bool titled = !cells_[0].empty();
  const auto heightAt = [&](float sz) {
    return sz * (2.0f * kTablePad + (titled ? kTableTitleRow : 0.0f) +
                 kTableRow * static_cast<float>(rows));
  };
  const float room = frame.display.y - 2.0f * kTableMargin;
  if (heightAt(size) > room) size = std::max(kSmallestTextPixels, size * room / heightAt(size));
  float captionWidth = 0.0f, valueWidth = 0.0f;
  for (std::size_t i = 0; i < rows; ++i) {
    captionWidth = std::max(captionWidth,
                            font_->CalcTextSizeA(size, FLT_MAX, 0.0f, cells_[1 + 2 * i].c_str()).x);
    valueWidth = std::max(valueWidth,
                          font_->CalcTextSizeA(size, FLT_MAX, 0.0f, cells_[2 + 2 * i].c_str()).x);
  }
  const float titleWidth =
      titled ? font_->CalcTextSizeA(size, FLT_MAX, 0.0f, cells_[0].c_str()).x : 0.0f;
  const float pad = kTablePad * size;
  const glm::vec2 extent(
      2.0f * pad + std::max(titleWidth, captionWidth + kTableColumnGap * size + valueWidth),
      heightAt(size));

  // Where the board stands if that spot is free, else the free spot nearest
  // to it; a table with no room near its board is left out this frame.
  const glm::vec2 screenLo(kTableMargin), screenHi = frame.display - kTableMargin - extent;
  if (screenHi.x < screenLo.x || screenHi.y < screenLo.y) return;
  if (seen.at.x < 0.0f || seen.at.y < 0.0f || seen.at.x > frame.display.x ||
      seen.at.y > frame.display.y)
    return;  // the board itself is out of the view
  const float step = std::max(8.0f, std::min(frame.display.x, frame.display.y) / 40.0f);
  const glm::vec2 ideal = seen.at - 0.5f * extent;
  bool found = false;
  glm::vec2 lo(0.0f);
  std::size_t tried = 0;
  for (const glm::vec2 offset : searchOffsets()) {
    lo = glm::round(glm::clamp(ideal + offset * step, screenLo, screenHi));
    ++tried;
    if (plateFits(lo, lo + extent, frame.display)) {
      found = true;
      break;
    }
  }
  // Pushed aside, a table stays where it was last frame while that spot is
  // still free and hardly further off, so it does not flit between two spots
  // as the view moves.
  TablePlace* last = nullptr;
  for (TablePlace& p : tablePlaces_)
    if (p.object == t.object) last = &p;
  if (last && last->display == frame.display && tried > 1) {
    const glm::vec2 kept = glm::clamp(last->at, screenLo, screenHi);
    const glm::vec2 clamped = glm::clamp(ideal, screenLo, screenHi);
    if (plateFits(kept, kept + extent, frame.display) &&
        (!found || glm::length(kept - clamped) <= glm::length(lo - clamped) + 2.0f * step)) {
      lo = kept;
      found = true;
    }
  }
  if (!found) return;
  if (!last) {
    tablePlaces_.push_back(TablePlace{t.object, frame.display, lo, labelFrame_});
  } else {
    *last = TablePlace{t.object, frame.display, lo, labelFrame_};
  }
  const glm::vec2 hi = lo + extent;

  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  const ImU32 plate = colour(kLabelPlate);
  // A table moved off its board points back to it.
  const glm::vec2 nearest = glm::clamp(seen.at, lo, hi);
  if (glm::length(nearest - seen.at) > 0.5f * size) {
    dl.AddLine(iv(nearest), iv(seen.at), plate, std::max(2.0f, 0.15f * size));
    dl.AddCircleFilled(iv(seen.at), std::max(3.0f, 0.25f * size), plate);
  }
  dl.AddRectFilled(iv(lo), iv(hi), plate, 0.35f * size);
  labelPlates_.push_back(glm::vec4(lo, hi));
  if (report)
    reportText(*report, t.object, {lo.x, lo.y, extent.x, extent.y}, cells_[0], {0, 0, 0, 0},
               glm::vec4(1.0f));
  float y = lo.y + pad;
  if (titled) {
    const glm::vec2 at = glm::round(glm::vec2(0.5f * (lo.x + hi.x - titleWidth), y));
    dl.AddText(font_, size, iv(at), colour(glm::vec4(1.0f)), cells_[0].c_str());
    if (report) report->elements.back().textRect = {at.x, at.y, titleWidth, size};
    const float rule = y + kTableTitleRow * size - 0.2f * size;
    dl.AddLine(ImVec2(lo.x + pad, rule), ImVec2(hi.x - pad, rule), IM_COL32(255, 255, 255, 90),
               1.0f);
    y += kTableTitleRow * size;
  }
  const float rowHeight = kTableRow * size;
  for (std::size_t i = 0; i < rows; ++i, y += rowHeight) {
    const platform::WorldBoard::Row& r = board.rows[i];
    const float textY = std::round(y + 0.5f * (rowHeight - size));
    const std::string& caption = cells_[1 + 2 * i];
    const std::string& value = cells_[2 + 2 * i];
    // Names from the left edge, numbers to the right one, each in its column.
    if (!caption.empty()) {
      const float w = font_->CalcTextSizeA(size, FLT_MAX, 0.0f, caption.c_str()).x;
      const glm::vec2 at(std::round(lo.x + pad), textY);
      dl.AddText(font_, size, iv(at), colour(r.caption->colour), caption.c_str());
      if (report)
        reportText(*report, &r.caption->gameObject(), {lo.x + pad, y, captionWidth, rowHeight},
                   caption, {at.x, at.y, w, size}, r.caption->colour);
    }
    if (!value.empty()) {
      const float w = font_->CalcTextSizeA(size, FLT_MAX, 0.0f, value.c_str()).x;
      const glm::vec2 at(std::round(hi.x - pad - w), textY);
      dl.AddText(font_, size, iv(at), colour(r.value->colour), value.c_str());
      if (report)
        reportText(*report, &r.value->gameObject(),
                   {hi.x - pad - valueWidth, y, valueWidth, rowHeight}, value,
                   {at.x, at.y, w, size}, r.value->colour);
    }
  }
}

}  // namespace frontend
