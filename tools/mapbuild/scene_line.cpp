/*
 * Cuts a scene line from left to right into the tokens that the parser reads by position. A blank
 * or comment line succeeds with an empty list.
 */
#include "scene_line.h"

bool SplitSceneLine(const std::string& line, std::vector<std::string>& tokens) {
  tokens.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    if (c == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) return false;
      // "" gives an empty token, so an empty value keeps its place.
      tokens.push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    size_t end = i;
    // A quote ends a bare word too: a"b c" gives the tokens a and b c.
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '"' &&
           line[end] != '#') {
      ++end;
    }
    tokens.push_back(line.substr(i, end - i));
    i = end;
  }
  return true;
}
