#include "entities/entity_text_reader.h"

#include <cstring>

#include "common/tokenizer.h"
#include "entities/entity.h"

namespace {

constexpr int32_t kMaxKeyLength = sizeof(EntityPair::key) - 1;
constexpr int32_t kMaxValueLength = sizeof(EntityPair::value) - 1;

// Keys and values are written back between double quotes, and the text has
// no escape for a quote: one inside a plain word would end its quoted copy
// early and the next run would refuse the map. So none may hold one.
bool HoldsQuote(const Token& token) { return std::strchr(token.text, '"') != nullptr; }

// Reads the pairs up to the closing brace; *position moves past it.
Status ReadPairs(const char** position, int32_t entityNumber, EntityTextListener& listener) {
  Token token;
  char key[sizeof(EntityPair::key)];
  for (;;) {
    *position = NextToken(*position, token);
    if (!*position) return Status::Error("LoadEntities: EOF without closing brace");
    if (std::strcmp(token.text, "}") == 0) return listener.EndEntity();
    if (token.length > kMaxKeyLength) {
      return Status::Error("LoadEntities: entity %d key \"%.*s...\" is %d characters long; keys may have at most %d",
                           entityNumber, kMaxKeyLength, token.text, token.length, kMaxKeyLength);
    }
    if (HoldsQuote(token)) {
      return Status::Error("LoadEntities: entity %d key \"%s\" holds a double quote; keys may not hold one",
                           entityNumber, token.text);
    }
    std::strcpy(key, token.text);

    *position = NextToken(*position, token);
    if (!*position) return Status::Error("LoadEntities: EOF without closing brace");
    if (token.text[0] == '}') return Status::Error("LoadEntities: closing brace without data");
    if (Status s = RequireValueFits(entityNumber, key, token.length, kMaxValueLength, "values"); !s.ok()) return s;
    if (HoldsQuote(token)) {
      return Status::Error(
          "LoadEntities: entity %d key \"%s\" has a value holding a double quote; values may not hold one",
          entityNumber, key);
    }
    if (Status s = listener.Pair(key, token.text); !s.ok()) return s;
  }
}

}  // namespace

Status ReadEntityText(const char* text, EntityTextListener& listener) {
  Token token;
  const char* position = text;
  for (int32_t entityNumber = 0;; ++entityNumber) {
    position = NextToken(position, token);
    if (!position) return Status();
    if (token.text[0] != '{') return Status::Error("LoadEntities: found %s when expecting {", token.text);
    if (Status s = listener.BeginEntity(entityNumber); !s.ok()) return s;
    if (Status s = ReadPairs(&position, entityNumber, listener); !s.ok()) return s;
  }
}

Status RequireValueFits(int32_t entityNumber, const char* key, int32_t length, int32_t limit, const char* what) {
  if (length > limit) {
    return Status::Error("LoadEntities: entity %d key \"%s\" has a value of %d characters; %s may have at most %d",
                         entityNumber, key, length, what, limit);
  }
  return Status();
}
