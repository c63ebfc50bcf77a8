#include "entities/entity_text.h"

#include <cstring>

#include "bsp/bsp_data.h"
#include "common/fatal_error.h"
#include "console/screen.h"
#include "entities/entity.h"
#include "entities/switchable_styles.h"

namespace {

struct TextWriter {
  int32_t length;  // bytes written, without the terminating zero
};

// The text and its terminating zero may fill the table exactly, never more.
void Append(TextWriter* writer, const char* text, size_t textLength) {
  if (textLength >= static_cast<size_t>(MAX_MAP_ENTSTRING - writer->length)) FatalError("Entity text too long");
  std::memcpy(bspData.entityText + writer->length, text, textLength);
  writer->length += static_cast<int32_t>(textLength);
  bspData.entityText[writer->length] = 0;
}

void Append(TextWriter* writer, const char* text) { Append(writer, text, std::strlen(text)); }

}  // namespace

// Every pair is written in full, whatever its length: cutting a long value
// here would silently change the map's entities.
void WriteEntityText() {
  bspData.entityText[0] = 0;
  TextWriter writer = {0};
  PrintMessage("%i switchable light styles", switchCount);

  for (int32_t i = 0; i < entityCount; ++i) {
    const Entity& entity = entityTable[i];
    if (!entity.pairs) continue;
    Append(&writer, "{\n");
    for (const EntityPair* pair = entity.pairs; pair; pair = pair->next) {
      Append(&writer, "\"");
      Append(&writer, pair->key);
      Append(&writer, "\" \"");
      Append(&writer, pair->value);
      Append(&writer, "\"\n");
    }
    Append(&writer, "}\n");
  }
  bspData.entityTextSize = writer.length + 1;
}
