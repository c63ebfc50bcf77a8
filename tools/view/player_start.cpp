/*
 * Scans the entity text token by token for the first info_player_start and returns its origin and
 * angle. Keys can come in any order, so an entity's values are gathered until it ends and only
 * then judged; the outputs stay untouched when none is found.
 */
#include "player_start.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/decimal_text.h"
#include "common/tokenizer.h"

namespace {

bool Is(const Token& token, const char* text) { return std::strcmp(token.text, text) == 0; }

}  // namespace

bool FindPlayerStart(const char* text, int32_t size, Vec3& origin, double& angle) {
  // The entity lump need not end in a zero byte within its size; the copy
  // gives the tokenizer the end it relies on.
  std::string entities(text, strnlen(text, size > 0 ? static_cast<size_t>(size) : 0));
  const char* position = entities.c_str();
  Token token;
  while ((position = NextToken(position, token))) {
    if (!Is(token, "{")) continue;
    bool isStart = false;
    Vec3 entityOrigin{0, 0, 0};
    double entityAngle = 0;
    Token key;
    Token value;
    while ((position = NextToken(position, key)) && !Is(key, "}")) {
      position = NextToken(position, value);
      // A closing brace in place of a value also ends the entity, so the next one is not
      // swallowed.
      if (!position || Is(value, "}")) break;
      if (Is(key, "classname")) isStart = Is(value, "info_player_start");
      if (Is(key, "origin")) {
        double x, y, z;
        // Fewer than three numbers leave the origin as it was, at first (0, 0, 0).
        if (std::sscanf(value.text, "%lf %lf %lf", &x, &y, &z) == 3) entityOrigin = {x, y, z};
      }
      if (Is(key, "angle")) entityAngle = DecimalFromText(value.text);
    }
    if (isStart) {
      origin = entityOrigin;
      angle = entityAngle;
      return true;
    }
  }
  return false;
}
