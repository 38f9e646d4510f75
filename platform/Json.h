// The game writes a few small JSON texts by hand (scenario dumps, the layout
// file beside a screenshot, the browser page's view of the game); they share
// this one way of writing a string, so every one escapes the same characters.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

/// Appends `s` with JSON's escapes (quotes, backslashes, control characters),
/// without the surrounding quotes.
inline void appendJsonEscaped(std::string& out, std::string_view s) {
  for (const char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x",
                        static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += esc;
        } else {
          out += c;
        }
    }
  }
}

/// `s` with JSON's escapes, without quotes.
[[nodiscard]] inline std::string jsonEscaped(std::string_view s) {
  std::string out;
  appendJsonEscaped(out, s);
  return out;
}

/// Appends `s` as a quoted JSON string.
inline void appendJsonString(std::string& out, std::string_view s) {
  out += '"';
  appendJsonEscaped(out, s);
  out += '"';
}

}  // namespace platform
