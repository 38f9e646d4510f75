// Reads the layout file written beside a screenshot and checks what a player
// needs from the screen it describes: every element inside the window, no
// control hidden under something drawn over its centre, text that fits its
// box, is tall enough, stands out from what is under it and is not drawn over
// another text, and a way out of every modal panel.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct LayoutElement {
  std::string name, path, text;
  std::string pointsAt;  ///< for a hint: the name of what it leads to
  double rect[4] = {0, 0, 0, 0};
  double textRect[4] = {0, 0, 0, 0};
  int order = 0;
  bool clickable = false, modal = false;
  bool control = false;  ///< a button, slider or stick, whether it takes a press now or not
  int textColor[3] = {0, 0, 0};
  int background[3] = {0, 0, 0};
};

struct LayoutFile {
  int width = 0, height = 0;
  std::vector<LayoutElement> elements;
  const LayoutElement* find(const std::string& name) const {
    for (const auto& e : elements)
      if (e.name == name) return &e;
    return nullptr;
  }
  const LayoutElement* findPath(const std::string& path) const {
    for (const auto& e : elements)
      if (e.path == path) return &e;
    return nullptr;
  }
};

/// A reader for the one shape of JSON the layout file has. False (with `why`) on anything else.
class LayoutReader {
 public:
  static bool parse(const std::string& text, LayoutFile& out, std::string& why) {
    LayoutReader r(text);
    if (!r.file(out)) {
      why = "layout file: " + r.error_ + " at " + std::to_string(r.at_);
      return false;
    }
    return true;
  }
  static bool load(const std::string& path, LayoutFile& out, std::string& why) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
      why = "cannot read " + path;
      return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return parse(ss.str(), out, why);
  }

 private:
  explicit LayoutReader(const std::string& t) : t_(t) {}
  void space() {
    while (at_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[at_]))) ++at_;
  }
  bool expect(char c) {
    space();
    if (at_ < t_.size() && t_[at_] == c) {
      ++at_;
      return true;
    }
    error_ = std::string("expected '") + c + "'";
    return false;
  }
  bool peek(char c) {
    space();
    return at_ < t_.size() && t_[at_] == c;
  }
  bool string(std::string& out) {
    if (!expect('"')) return false;
    out.clear();
    while (at_ < t_.size() && t_[at_] != '"') {
      char c = t_[at_++];
      if (c == '\\' && at_ < t_.size()) {
        const char e = t_[at_++];
        if (e == 'n')
          c = '\n';
        else if (e == 'u' && at_ + 4 <= t_.size()) {
          c = static_cast<char>(std::strtol(t_.substr(at_, 4).c_str(), nullptr, 16));
          at_ += 4;
        } else
          c = e;
      }
      out += c;
    }
    return expect('"');
  }
  bool number(double& out) {
    space();
    const char* begin = t_.c_str() + at_;
    char* end = nullptr;
    out = std::strtod(begin, &end);
    if (end == begin) {
      error_ = "expected a number";
      return false;
    }
    at_ += static_cast<std::size_t>(end - begin);
    return true;
  }
  bool boolean(bool& out) {
    space();
    if (t_.compare(at_, 4, "true") == 0) {
      out = true;
      at_ += 4;
      return true;
    }
    if (t_.compare(at_, 5, "false") == 0) {
      out = false;
      at_ += 5;
      return true;
    }
    error_ = "expected true or false";
    return false;
  }
  template <typename T>
  bool numbers(T* out, int n) {
    if (!expect('[')) return false;
    for (int i = 0; i < n; ++i) {
      double v = 0;
      if ((i && !expect(',')) || !number(v)) return false;
      out[i] = static_cast<T>(v);
    }
    return expect(']');
  }
  bool element(LayoutElement& e) {
    if (!expect('{')) return false;
    int seen = 0;
    do {
      std::string key;
      if (!string(key) || !expect(':')) return false;
      ++seen;
      bool ok = true;
      if (key == "name")
        ok = string(e.name);
      else if (key == "path")
        ok = string(e.path);
      else if (key == "text")
        ok = string(e.text);
      else if (key == "rect")
        ok = numbers(e.rect, 4);
      else if (key == "textRect")
        ok = numbers(e.textRect, 4);
      else if (key == "textColor")
        ok = numbers(e.textColor, 3);
      else if (key == "background")
        ok = numbers(e.background, 3);
      else if (key == "clickable")
        ok = boolean(e.clickable);
      else if (key == "modal")
        ok = boolean(e.modal);
      else if (key == "control")
        ok = boolean(e.control);
      else if (key == "pointsAt")
        ok = string(e.pointsAt);
      else if (key == "order") {
        double v = 0;
        ok = number(v);
        e.order = static_cast<int>(v);
      } else {
        error_ = "unknown key " + key;
        return false;
      }
      if (!ok) return false;
    } while (peek(',') && expect(','));
    if (seen != 12) {
      error_ = "an element has " + std::to_string(seen) + " keys, not 12";
      return false;
    }
    return expect('}');
  }
  bool file(LayoutFile& out) {
    std::string key;
    int size[2] = {0, 0};
    if (!expect('{') || !string(key) || key != "size" || !expect(':') || !numbers(size, 2))
      return false;
    out.width = size[0];
    out.height = size[1];
    if (!expect(',') || !string(key) || key != "elements" || !expect(':') || !expect('['))
      return false;
    if (!peek(']')) {
      do {
        LayoutElement e;
        if (!element(e)) return false;
        out.elements.push_back(std::move(e));
      } while (peek(',') && expect(','));
    }
    return expect(']') && expect('}');
  }

  const std::string& t_;
  std::size_t at_ = 0;
  std::string error_;
};

inline double channelLight(int c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
inline double contrast(const int a[3], const int b[3]) {
  auto lum = [](const int c[3]) {
    return 0.2126 * channelLight(c[0]) + 0.7152 * channelLight(c[1]) + 0.0722 * channelLight(c[2]);
  };
  const double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// Everything on the screen a player would trip over, one line each; empty when all is well.
inline std::vector<std::string> layoutProblems(const LayoutFile& f) {
  std::vector<std::string> out;
  constexpr double kSlack = 0.6;
  auto inside = [&](const double r[4], const double box[4]) {
    return r[0] >= box[0] - kSlack && r[1] >= box[1] - kSlack &&
           r[0] + r[2] <= box[0] + box[2] + kSlack && r[1] + r[3] <= box[1] + box[3] + kSlack;
  };
  const double screen[4] = {0, 0, static_cast<double>(f.width), static_cast<double>(f.height)};
  auto under = [](const std::string& path, const std::string& root) {
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
           path[root.size()] == '/';
  };
  const LayoutElement* topModal = nullptr;
  for (const auto& e : f.elements) {
    if (!inside(e.rect, screen)) out.push_back(e.path + ": outside the screen");
    if (e.modal && (!topModal || e.order > topModal->order)) topModal = &e;
    if (!e.text.empty()) {
      if (!inside(e.textRect, e.rect))
        out.push_back(e.path + ": text \"" + e.text + "\" spills out");
      if (e.textRect[3] < 11.0) out.push_back(e.path + ": text \"" + e.text + "\" under 11 px");
      const double c = contrast(e.textColor, e.background);
      if (c < 4.5)
        out.push_back(e.path + ": text \"" + e.text + "\" contrast " + std::to_string(c));
    }
    if (!e.clickable) continue;
    const double cx = e.rect[0] + 0.5 * e.rect[2], cy = e.rect[1] + 0.5 * e.rect[3];
    for (const auto& o : f.elements) {
      if (o.order <= e.order || under(o.path, e.path)) continue;
      if (cx >= o.rect[0] && cy >= o.rect[1] && cx < o.rect[0] + o.rect[2] &&
          cy < o.rect[1] + o.rect[3])
        out.push_back(e.path + ": covered at its centre by " + o.path);
    }
  }
  // Two texts drawn over each other, or a later element's box over an
  // earlier text, make both hard to read, unless something solid (an element
  // with no text of its own: a panel, a plate, the dim) drawn between them
  // hides the earlier one there. A text on its own parent panel is meant.
  auto overlap = [](const double a[4], const double b[4], double out[4]) {
    out[0] = std::max(a[0], b[0]);
    out[1] = std::max(a[1], b[1]);
    out[2] = std::min(a[0] + a[2], b[0] + b[2]) - out[0];
    out[3] = std::min(a[1] + a[3], b[1] + b[3]) - out[1];
    return out[2] > 1.0 && out[3] > 1.0;
  };
  for (const auto& a : f.elements) {
    if (a.text.empty()) continue;
    for (const auto& b : f.elements) {
      if (b.text.empty() || b.order <= a.order || under(a.path, b.path) || under(b.path, a.path))
        continue;
      double shared[4];
      if (!overlap(a.textRect, b.textRect, shared) && !overlap(a.textRect, b.rect, shared))
        continue;
      bool hidden = false;
      for (const auto& c : f.elements)
        hidden = hidden || (c.text.empty() && c.order > a.order && c.order < b.order &&
                            inside(shared, c.rect));
      if (!hidden)
        out.push_back(a.path + ": text \"" + a.text + "\" is overlapped by " + b.path + " (\"" +
                      b.text + "\")");
    }
  }
  if (topModal) {
    bool wayOut = false;
    for (const auto& e : f.elements)
      wayOut = wayOut || (e.clickable && under(e.path, topModal->path));
    if (!wayOut) out.push_back(topModal->path + ": a modal panel without a way out");
  }
  return out;
}

/// The least width and height of a control a finger or pointer must hit: 44
/// px on a phone (a window whose shorter side is at most 500 px), 32 on a
/// desktop.
inline double leastControlSide(const LayoutFile& f) {
  return std::min(f.width, f.height) <= 500 ? 44.0 : 32.0;
}

/// The path of the panel (or HUD element) `path` belongs to: its first two names.
inline std::string panelOf(const std::string& path) {
  const std::size_t first = path.find('/');
  if (first == std::string::npos) return path;
  const std::size_t second = path.find('/', first + 1);
  return second == std::string::npos ? path : path.substr(0, second);
}

inline bool isCloseButton(const LayoutElement& e) {
  const auto ends = [&](const char* tail) {
    const std::string t(tail);
    return e.name.size() >= t.size() && e.name.compare(e.name.size() - t.size(), t.size(), t) == 0;
  };
  return e.control && (e.text == "X" || ends("Close") || ends("CloseBtn"));
}

/// The controls that take a press but are smaller than `least` px either
/// way, one line each.
inline std::vector<std::string> smallControls(const LayoutFile& f, double least) {
  std::vector<std::string> out;
  for (const auto& e : f.elements) {
    if (!e.control || !e.clickable) continue;
    if (e.rect[2] < least - 0.6 || e.rect[3] < least - 0.6)
      out.push_back(e.path + ": " + std::to_string(static_cast<int>(e.rect[2])) + "x" +
                    std::to_string(static_cast<int>(e.rect[3])) + " px, under " +
                    std::to_string(static_cast<int>(least)));
  }
  return out;
}

/// The smallest side of any control that takes a press; 0 for none.
inline double smallestControlSide(const LayoutFile& f) {
  double least = 0.0;
  for (const auto& e : f.elements)
    if (e.control && e.clickable) {
      const double side = std::min(e.rect[2], e.rect[3]);
      least = least == 0.0 ? side : std::min(least, side);
    }
  return least;
}

/// A close button drawn over a control of another panel, one line each: pressed
/// twice, the second press reaches what lay beneath. (The stick does nothing
/// on a press alone, so it does not count.)
inline std::vector<std::string> closeButtonProblems(const LayoutFile& f) {
  std::vector<std::string> out;
  for (const auto& c : f.elements) {
    if (!isCloseButton(c) || !c.clickable) continue;
    for (const auto& o : f.elements) {
      if (&o == &c || !o.control || o.order >= c.order || panelOf(o.path) == panelOf(c.path) ||
          o.name == "jystick" || o.name == "Stick")
        continue;
      const double x0 = std::max(c.rect[0], o.rect[0]), y0 = std::max(c.rect[1], o.rect[1]);
      const double x1 = std::min(c.rect[0] + c.rect[2], o.rect[0] + o.rect[2]);
      const double y1 = std::min(c.rect[1] + c.rect[3], o.rect[1] + o.rect[3]);
      if (x1 - x0 > 1.0 && y1 - y0 > 1.0) out.push_back(c.path + ": a close button over " + o.path);
    }
  }
  return out;
}

/// While a basket is on the counter: the basket, the scanner and the shopper
/// being served (the marks named in `work`, as the layout file reports them)
/// are not hidden under anything drawn later (a panel, a table, a plate), and
/// the till's rows (`till`, paths) read at least as large as any text of the
/// HUD (`hud`: the paths of the HUD's texts to compare with).
inline std::vector<std::string> workProblems(const LayoutFile& f,
                                             const std::vector<std::string>& work,
                                             const std::vector<std::string>& till,
                                             const std::vector<std::string>& hud) {
  std::vector<std::string> out;
  if (!f.find("BillTokri")) return out;  // no basket on the counter: nothing being served
  if (f.find("Dim")) return out;         // a panel the player opened is up: the work waits
  for (const auto& e : f.elements) {
    const bool isWork = std::find(work.begin(), work.end(), e.name) != work.end() ||
                        (e.name.rfind("Shopper", 0) == 0 && e.text.empty() && !e.control);
    if (!isWork) continue;
    const double area = e.rect[2] * e.rect[3];
    for (const auto& o : f.elements) {
      if (o.order <= e.order) continue;
      const double x0 = std::max(e.rect[0], o.rect[0]), y0 = std::max(e.rect[1], o.rect[1]);
      const double x1 = std::min(e.rect[0] + e.rect[2], o.rect[0] + o.rect[2]);
      const double y1 = std::min(e.rect[1] + e.rect[3], o.rect[1] + o.rect[3]);
      if (x1 > x0 && y1 > y0 && (x1 - x0) * (y1 - y0) > 0.25 * area)
        out.push_back(e.path + ": the work at the counter is hidden under " + o.path);
    }
  }
  double hudText = 0.0;
  for (const std::string& p : hud)
    if (const LayoutElement* e = f.findPath(p); e && !e->text.empty())
      hudText = std::max(hudText, e->textRect[3]);
  for (const std::string& p : till)
    if (const LayoutElement* e = f.findPath(p); e && e->textRect[3] + 0.6 < hudText)
      out.push_back(p + ": the till's text (" + std::to_string(e->textRect[3]) +
                    " px) is smaller than the HUD's (" + std::to_string(hudText) + " px)");
  return out;
}

/// What keeps a board from being read as a table: the board's plate drawn,
/// each row's caption and value drawn under it (paths "board/name"), on one
/// line, caption left of value, at least `smallest` px tall, the rows in order
/// top to bottom and all of it on the plate. Empty when the board reads well.
inline std::vector<std::string> tableProblems(
    const LayoutFile& f, const std::string& board,
    const std::vector<std::pair<std::string, std::string>>& rows, double smallest) {
  std::vector<std::string> out;
  const LayoutElement* plate = f.findPath(board);
  if (!plate) return {board + ": not drawn"};
  auto within = [&](const double r[4]) {
    return r[0] >= plate->rect[0] - 0.6 && r[1] >= plate->rect[1] - 0.6 &&
           r[0] + r[2] <= plate->rect[0] + plate->rect[2] + 0.6 &&
           r[1] + r[3] <= plate->rect[1] + plate->rect[3] + 0.6;
  };
  double lastBottom = -1e9;
  for (const auto& [captionName, valueName] : rows) {
    const LayoutElement* caption = f.findPath(board + "/" + captionName);
    const LayoutElement* value = f.findPath(board + "/" + valueName);
    if (!caption || !value) {
      out.push_back(board + ": row " + captionName + " / " + valueName + " not drawn");
      continue;
    }
    const std::string row = board + ": row \"" + caption->text + "\" / \"" + value->text + "\"";
    const double *c = caption->textRect, *v = value->textRect;
    if (std::abs(c[1] - v[1]) > 1.0 || std::abs(c[3] - v[3]) > 1.0)
      out.push_back(row + ": caption and value on different lines");
    if (c[0] + c[2] > v[0]) out.push_back(row + ": caption runs into its value");
    if (std::min(c[3], v[3]) < smallest) out.push_back(row + ": under " + std::to_string(smallest));
    if (c[1] < lastBottom) out.push_back(row + ": above the row before it");
    if (!within(c) || !within(v)) out.push_back(row + ": off the board's plate");
    lastBottom = std::max(c[1] + c[3], v[1] + v[3]);
  }
  return out;
}

}  // namespace testing_support
