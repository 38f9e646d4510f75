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
const glm::vec2 kDefaultStickTopLeft{48.0f, 720.0f - 48.0f - 210.0f};  ///< reference px
const glm::vec2 kDefaultStickSize{210.0f, 210.0f};

ImU32 colour(glm::vec4 c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

ImVec2 iv(glm::vec2 v) {
  return ImVec2(v.x, v.y);
}

/// Draws `text` wrapped to the rect's width, every line centred, the block centred vertically.
void centredText(ImDrawList& dl, ImFont* font, float size, glm::vec2 min, glm::vec2 max,
                 const std::string& text, ImU32 col) {
  if (text.empty() || size < 1.0f) return;
  struct Line {
    const char* begin;
    const char* end;
    float width;
  };
  Line lines[32];
  int count = 0;
  const float wrap = std::max(1.0f, max.x - min.x);
  const char* s = text.c_str();
  const char* end = s + text.size();
  while (s < end && count < 32) {
    const char* nl =
        static_cast<const char*>(std::memchr(s, '\n', static_cast<std::size_t>(end - s)));
    const char* lineEnd = nl ? nl : end;
    const char* cut = font->CalcWordWrapPositionA(size / font->FontSize, s, lineEnd, wrap);
    if (cut == s) cut = std::min(lineEnd, s + 1);  // a single glyph wider than the rect
    const char* visibleEnd = cut;
    while (visibleEnd > s && visibleEnd[-1] == ' ') --visibleEnd;
    lines[count++] = Line{s, visibleEnd, font->CalcTextSizeA(size, FLT_MAX, 0.0f, s, visibleEnd).x};
    s = cut;
    while (s < lineEnd && *s == ' ') ++s;
    if (s == lineEnd && nl) ++s;
  }
  const float lineHeight = size;
  float y = 0.5f * (min.y + max.y) - 0.5f * lineHeight * static_cast<float>(count);
  for (int i = 0; i < count; ++i, y += lineHeight) {
    const float x = 0.5f * (min.x + max.x) - 0.5f * lines[i].width;
    dl.AddText(font, size, ImVec2(std::round(x), std::round(y)), col, lines[i].begin, lines[i].end);
  }
}

}  // namespace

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

void placeOnScreen(const UiElement& e, glm::vec2 display, glm::vec2& topLeft, glm::vec2& size) {
  const glm::vec2 scale =
      display / glm::vec2(platform::kReferenceWidth, platform::kReferenceHeight);
  topLeft = e.topLeft * scale;
  size = e.size * scale;
}

void Hud::build(const std::vector<UiElement>& ui, const DrawList& world, const Frame& frame) {
  const glm::vec2 scale =
      frame.display / glm::vec2(platform::kReferenceWidth, platform::kReferenceHeight);
  drawLabels(world, frame, std::min(scale.x, scale.y));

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
  const glm::vec2 pointer = glm::vec2(mouse.x, mouse.y) / scale;
  const bool mouseValid = ImGui::IsMousePosValid(&mouse);
  const int hit = frame.interactive && mouseValid ? hitTest(ui, pointer) : -1;

  bool stickShown = false;
  for (std::size_t i = 0; i < ui.size(); ++i) {
    drawElement(ui[i], i, hit, frame, scale);
    stickShown = stickShown || ui[i].joystick;
  }
  if (!stickShown && frame.defaultStick) {
    UiElement stick;
    stick.topLeft = kDefaultStickTopLeft;
    stick.size = kDefaultStickSize;
    stick.joystick = true;
    const bool over = frame.interactive && mouseValid && stick.contains(pointer) && hit < 0;
    drawElement(stick, ui.size(), over ? static_cast<int>(ui.size()) : -1, frame, scale);
    stickShown = true;
  }
  if (!stickShown || !frame.interactive || !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
    dragging_ = false;
    stick_ = glm::vec2(0.0f);
  }
  ImGui::End();
}

void Hud::drawElement(const UiElement& e, std::size_t index, int hit, const Frame& frame,
                      glm::vec2 scale) {
  ImDrawList& dl = *ImGui::GetWindowDrawList();
  glm::vec2 min, extent;
  placeOnScreen(e, frame.display, min, extent);
  const glm::vec2 max = min + extent;
  const float s = std::min(scale.x, scale.y);
  const bool hot = frame.interactive && hit == static_cast<int>(index);
  const float rounding = std::min(8.0f * s, 0.25f * std::min(max.x - min.x, max.y - min.y));

  if (e.image) dl.AddRectFilled(iv(min), iv(max), colour(e.image->colour), rounding);

  if (e.button) {
    // Only the button the pointer reaches becomes an ImGui item: one drawn
    // beneath would otherwise take the hover first and swallow the click.
    bool clicked = false, hovered = false, held = false;
    if (hot) {
      ImGui::SetCursorScreenPos(iv(min));
      ImGui::PushID(e.object);
      clicked = ImGui::InvisibleButton("##button", iv(glm::max(max - min, glm::vec2(1.0f))));
      hovered = ImGui::IsItemHovered();
      held = ImGui::IsItemActive();
      ImGui::PopID();
    }
    if (!e.image) dl.AddRectFilled(iv(min), iv(max), IM_COL32(52, 115, 190, 255), rounding);
    if (!e.button->interactable)
      dl.AddRectFilled(iv(min), iv(max), IM_COL32(40, 40, 40, 130), rounding);
    else if (held)
      dl.AddRectFilled(iv(min), iv(max), IM_COL32(0, 0, 0, 70), rounding);
    else if (hovered)
      dl.AddRectFilled(iv(min), iv(max), IM_COL32(255, 255, 255, 40), rounding);
    if (!e.text && !e.button->label.empty()) {
      const float size = std::clamp(0.45f * (max.y - min.y), 12.0f * s, 30.0f * s);
      centredText(dl, font_, size, min + glm::vec2(4.0f * s, 0), max - glm::vec2(4.0f * s, 0),
                  e.button->label, IM_COL32(255, 255, 255, 255));
    }
    if (clicked)
      e.button->click();  // may hide things; the list is this frame's snapshot either way
  }

  if (e.slider) {
    platform::Slider& sl = *e.slider;
    const float w = max.x - min.x, h = max.y - min.y;
    ImGui::SetCursorScreenPos(iv(min));
    ImGui::PushID(e.object);
    ImGui::BeginDisabled(!hot && !ImGui::IsMouseDragging(ImGuiMouseButton_Left));
    ImGui::SetWindowFontScale(std::max(0.5f, 0.9f * s));
    const float textH = ImGui::GetTextLineHeight();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(6.0f * s, std::max(0.0f, 0.5f * (h - textH))));
    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, std::max(10.0f, 0.5f * h));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.5f * rounding);
    ImGui::SetNextItemWidth(w);
    if (sl.wholeNumbers) {
      int v = static_cast<int>(std::lround(sl.value()));
      if (ImGui::SliderInt("##slider", &v, static_cast<int>(std::lround(sl.minValue)),
                           static_cast<int>(std::lround(sl.maxValue)), "%d",
                           ImGuiSliderFlags_AlwaysClamp))
        sl.setValue(static_cast<float>(v));
    } else {
      float v = sl.value();
      if (ImGui::SliderFloat("##slider", &v, sl.minValue, sl.maxValue, "%.2f",
                             ImGuiSliderFlags_AlwaysClamp))
        sl.setValue(v);
    }
    ImGui::PopStyleVar(3);
    ImGui::SetWindowFontScale(1.0f);
    ImGui::EndDisabled();
    ImGui::PopID();
  }

  if (e.text) {
    const float size = e.text->fontSize * s;
    centredText(dl, font_, size, min, max, e.text->text, colour(e.text->colour));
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
}

void Hud::drawStick(ImDrawList& dl, glm::vec2 min, glm::vec2 max, bool hot) {
  const glm::vec2 centre = 0.5f * (min + max);
  const float radius = 0.5f * std::min(max.x - min.x, max.y - min.y);
  dl.AddCircleFilled(iv(centre), radius, IM_COL32(20, 24, 30, hot ? 120 : 80), 40);
  dl.AddCircle(iv(centre), radius, IM_COL32(255, 255, 255, 150), 40, 3.0f);
  const glm::vec2 knob = centre + glm::vec2(stick_.x, -stick_.y) * (radius * 0.6f);
  dl.AddCircleFilled(iv(knob), radius * 0.38f, IM_COL32(240, 240, 245, hot ? 230 : 170), 32);
}

void Hud::drawLabels(const DrawList& world, const Frame& frame, float scale) {
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();  // under the screen panels, over the 3D view
  for (const WorldLabel& l : world.labels) {
    const glm::vec4 clip = frame.viewProjection * glm::vec4(l.position, 1.0f);
    if (clip.w < 0.2f || clip.w > kLabelFarthest) continue;  // behind the camera or too far to read
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    if (std::abs(ndc.x) > 1.1f || std::abs(ndc.y) > 1.1f) continue;
    const glm::vec2 at((ndc.x + 1.0f) * 0.5f * frame.display.x,
                       (1.0f - ndc.y) * 0.5f * frame.display.y);
    const float size = l.fontSize * scale * std::clamp(8.0f / clip.w, 0.45f, 1.4f);
    const ImVec2 extent = font_->CalcTextSizeA(size, FLT_MAX, 0.0f, l.text->c_str());
    const glm::vec2 half(0.5f * extent.x + 0.3f * size, 0.5f * extent.y + 0.12f * size);
    dl.AddRectFilled(iv(at - half), iv(at + half), IM_COL32(15, 18, 24, 150), 0.35f * size);
    dl.AddText(font_, size,
               ImVec2(std::round(at.x - 0.5f * extent.x), std::round(at.y - 0.5f * extent.y)),
               colour(l.colour), l.text->c_str());
  }
}

}  // namespace frontend
