/*
 * Builds the JSON text of a layout report by hand and writes it to a file. layoutJson appends the
 * fields of each element to one string in a fixed order, with small helpers for numbers,
 * rectangles and colours. writeLayout streams that string out and reports failure through its
 * result.
 */
#include "frontend/LayoutReport.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/Json.h"

namespace frontend {

namespace {

void number(std::string& out, float v) {
  char buf[32];
  // JSON has no NaN or infinity, so those become 0.0; 12.34 is written as 12.3.
  std::snprintf(buf, sizeof buf, "%.1f", std::isfinite(v) ? static_cast<double>(v) : 0.0);
  out += buf;
}

void rect(std::string& out, glm::vec4 r) {
  out += '[';
  for (int i = 0; i < 4; ++i) {
    if (i) out += ',';
    number(out, r[i]);
  }
  out += ']';
}

void rgb(std::string& out, glm::ivec3 c) {
  out += '[' + std::to_string(c.r) + ',' + std::to_string(c.g) + ',' + std::to_string(c.b) + ']';
}

}  // namespace

std::string layoutJson(const LayoutReport& report) {
  std::string out = "{\"size\":[" + std::to_string(report.size.x) + "," +
                    std::to_string(report.size.y) + "],\"elements\":[";
  // The comma goes before every element but the first, so an empty report gives "elements":[].
  bool first = true;
  for (const LayoutEntry& e : report.elements) {
    if (!first) out += ',';
    first = false;
    out += "{\"name\":";
    platform::appendJsonString(out, e.name);
    out += ",\"path\":";
    platform::appendJsonString(out, e.path);
    out += ",\"rect\":";
    rect(out, e.rect);
    out += ",\"order\":" + std::to_string(e.order);
    // The std::string is needed because two plain literals cannot be joined with +.
    out += std::string(",\"clickable\":") + (e.clickable ? "true" : "false");
    out += std::string(",\"modal\":") + (e.modal ? "true" : "false");
    out += ",\"text\":";
    platform::appendJsonString(out, e.text);
    out += ",\"textRect\":";
    rect(out, e.textRect);
    out += ",\"textColor\":";
    rgb(out, e.textColor);
    out += ",\"background\":";
    rgb(out, e.background);
    out += std::string(",\"control\":") + (e.control ? "true" : "false");
    out += ",\"pointsAt\":";
    platform::appendJsonString(out, e.pointsAt);
    out += '}';
  }
  out += "]}\n";
  return out;
}

bool writeLayout(const std::string& path, const LayoutReport& report, std::string* error) {
  // Binary mode keeps the final newline a single byte on Windows too.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (f) f << layoutJson(report);
  // A failed open also ends up here, as the stream stays failed; `error` may be null.
  if (!f) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace frontend
