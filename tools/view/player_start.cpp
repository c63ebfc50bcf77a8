#include "player_start.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct TextCursor {
  const char* position;
  const char* end;
};

// The next token: a brace, a quoted string (without its quotes) or a bare
// word; false at the end of the text. "//" starts a comment to the line's end.
bool NextEntityToken(TextCursor& cursor, std::string& token) {
  for (;;) {
    while (cursor.position < cursor.end && static_cast<unsigned char>(*cursor.position) <= ' ') {
      if (*cursor.position == '\0') return false;
      cursor.position++;
    }
    if (cursor.position >= cursor.end) return false;
    if (cursor.end - cursor.position >= 2 && cursor.position[0] == '/' && cursor.position[1] == '/') {
      while (cursor.position < cursor.end && *cursor.position != '\n') cursor.position++;
      continue;
    }
    break;
  }
  token.clear();
  char first = *cursor.position;
  if (first == '{' || first == '}') {
    token = first;
    cursor.position++;
  } else if (first == '"') {
    cursor.position++;
    while (cursor.position < cursor.end && *cursor.position != '"' && *cursor.position != '\0') {
      token += *cursor.position++;
    }
    if (cursor.position < cursor.end && *cursor.position == '"') cursor.position++;
  } else {
    while (cursor.position < cursor.end && static_cast<unsigned char>(*cursor.position) > ' ') {
      token += *cursor.position++;
    }
  }
  return true;
}

}  // namespace

bool FindPlayerStart(const char* text, int32_t size, Vec3& origin, double& angle) {
  TextCursor cursor{text, text + (size > 0 ? size : 0)};
  std::string token;
  while (NextEntityToken(cursor, token)) {
    if (token != "{") continue;
    bool isStart = false;
    Vec3 entityOrigin{0, 0, 0};
    double entityAngle = 0;
    std::string key, value;
    while (NextEntityToken(cursor, key) && key != "}") {
      if (!NextEntityToken(cursor, value) || value == "}") break;
      if (key == "classname") isStart = value == "info_player_start";
      if (key == "origin") {
        double x, y, z;
        if (std::sscanf(value.c_str(), "%lf %lf %lf", &x, &y, &z) == 3) entityOrigin = {x, y, z};
      }
      if (key == "angle") entityAngle = std::strtod(value.c_str(), nullptr);
    }
    if (isStart) {
      origin = entityOrigin;
      angle = entityAngle;
      return true;
    }
  }
  return false;
}
