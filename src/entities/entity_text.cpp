#include "entities/entity_text.h"

#include <cstring>

namespace {

class TextWriter {
 public:
  explicit TextWriter(BspData& bsp) : bsp_(bsp) {}

  // The text and its terminating zero may fill the table exactly, never more.
  Status Append(const char* text) {
    size_t textLength = std::strlen(text);
    if (textLength >= static_cast<size_t>(MAX_MAP_ENTSTRING - length_)) return Status::Error("Entity text too long");
    std::memcpy(bsp_.entityText + length_, text, textLength);
    length_ += static_cast<int32_t>(textLength);
    bsp_.entityText[length_] = 0;
    return Status();
  }

  int32_t length() const { return length_; }

 private:
  BspData& bsp_;
  int32_t length_ = 0;  // bytes written, without the terminating zero
};

Status AppendEntity(TextWriter& writer, const Entity& entity) {
  if (Status s = writer.Append("{\n"); !s.ok()) return s;
  for (const EntityPair* pair = entity.pairs; pair; pair = pair->next) {
    for (const char* piece : {"\"", pair->key, "\" \"", pair->value, "\"\n"}) {
      if (Status s = writer.Append(piece); !s.ok()) return s;
    }
  }
  return writer.Append("}\n");
}

}  // namespace

// Every pair is written in full, whatever its length: cutting a long value
// here would silently change the map's entities.
Status WriteEntityText(const EntityTable& table, BspData& bsp, Reporter& reporter) {
  bsp.entityText[0] = 0;
  TextWriter writer(bsp);
  if (Status s = reporter.PrintMessage("%i switchable light styles", table.switchable().count()); !s.ok()) return s;

  for (int32_t i = 0; i < table.count(); ++i) {
    const Entity& entity = table[i];
    if (!entity.pairs) continue;
    if (Status s = AppendEntity(writer, entity); !s.ok()) return s;
  }
  bsp.entityTextSize = writer.length() + 1;
  return Status();
}
