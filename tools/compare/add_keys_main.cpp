// lumo-addkeys: a copy of a map with keys set on its world entity and
// entities appended to its entity text, so that the benchmarks and the
// agreement figures can light real maps with keys their makers did not use.
//
//   lumo-addkeys MAP OUT [--world KEY VALUE]... [--entity TEXT]...
//
// TEXT is the inside of an entity, e.g. '"classname" "light" "light" "200"'.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bsp/bsp_file.h"
#include "common/disk.h"

namespace {

const char kUsage[] =
    "usage: lumo-addkeys MAP OUT [--world KEY VALUE]... [--entity TEXT]...\n"
    "\n"
    "Writes a copy of MAP to OUT with each KEY of --world set to VALUE on the\n"
    "world entity (a key the world has already takes the new value) and each\n"
    "--entity appended as an entity of its own; TEXT is the inside of the\n"
    "entity, e.g. '\"classname\" \"light\" \"light\" \"200\"'. Keys, values and\n"
    "TEXT hold no line end, and keys and values no double quote.\n"
    "\n"
    "  --help  this text\n";

constexpr int kFailureStatus = 1;
constexpr int kUsageStatus = 2;

// The help goes to standard output; a help that could not be written is a
// failure, which a script that reads it must see.
int ShowHelp() {
  std::fputs(kUsage, stdout);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : kFailureStatus;
}

bool HoldsLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// A double quote would end the quoted text early and a line end would
// break it: either gives entity text that lumo refuses.
bool FitsInQuotes(std::string_view text) { return text.find('"') == std::string_view::npos && !HoldsLineEnd(text); }

// The places of the quoted texts between begin and end, as [first, last)
// ranges of their insides.
struct Quoted {
  size_t first;
  size_t last;
};
std::vector<Quoted> QuotedTexts(const std::string& text, size_t begin, size_t end) {
  std::vector<Quoted> quoted;
  for (size_t at = text.find('"', begin); at < end; at = text.find('"', at + 1)) {
    const size_t closing = text.find('"', at + 1);
    if (closing >= end) break;
    quoted.push_back({at + 1, closing});
    at = closing;
  }
  return quoted;
}

// Sets key to value on the entity that holds the text at world: each pair
// with that key takes the new value, since a pair added beside it would lose
// to a later one; without one, the pair is added.
void SetWorldKey(std::string& text, size_t world, const std::string& key, const std::string& value) {
  const size_t begin = text.rfind('{', world);
  const size_t end = text.find('}', world);
  const std::vector<Quoted> quoted = QuotedTexts(text, begin == std::string::npos ? 0 : begin, end);
  bool replaced = false;
  // From the last pair back, so that the places of the earlier ones hold.
  for (size_t pair = quoted.size() / 2; pair-- > 0;) {
    const Quoted& k = quoted[2 * pair];
    const Quoted& v = quoted[2 * pair + 1];
    if (text.compare(k.first, k.last - k.first, key) != 0) continue;
    std::fprintf(stderr, "lumo-addkeys: the world's \"%s\" \"%s\" becomes \"%s\"\n", key.c_str(),
                 text.substr(v.first, v.last - v.first).c_str(), value.c_str());
    text.replace(v.first, v.last - v.first, value);
    replaced = true;
  }
  if (!replaced) text.insert(world + std::strlen("\"worldspawn\""), " \"" + key + "\" \"" + value + "\"");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) return ShowHelp();
  if (argc < 3) {
    std::fputs(kUsage, stderr);
    return kUsageStatus;
  }
  struct WorldKey {
    std::string key;
    std::string value;
  };
  std::vector<WorldKey> worldKeys;
  std::string entities;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--world") == 0 && i + 2 < argc) {
      for (const char* text : {argv[i + 1], argv[i + 2]}) {
        if (!FitsInQuotes(text)) {
          std::fprintf(stderr, "lumo-addkeys: a key or value holds a double quote or a line end: \"%s\"\n", text);
          return kFailureStatus;
        }
      }
      worldKeys.push_back({argv[i + 1], argv[i + 2]});
      i += 2;
    } else if (std::strcmp(argv[i], "--entity") == 0 && i + 1 < argc) {
      if (HoldsLineEnd(argv[i + 1])) {
        std::fprintf(stderr, "lumo-addkeys: an entity's text holds a line end: \"%s\"\n", argv[i + 1]);
        return kFailureStatus;
      }
      entities += std::string("{\n") + argv[i + 1] + "\n}\n";
      i += 1;
    } else {
      std::fprintf(stderr, "lumo-addkeys: cannot read the argument \"%s\"\n", argv[i]);
      return kUsageStatus;
    }
  }

  PosixDisk disk;
  BspDataPtr bsp = NewBspData();
  if (Status s = LoadBSPFile(argv[1], disk, *bsp); !s.ok()) {
    std::fprintf(stderr, "lumo-addkeys: %s\n", s.message().c_str());
    return kFailureStatus;
  }
  std::string text(bsp->entityText, static_cast<size_t>(bsp->entityTextSize));
  while (!text.empty() && text.back() == 0) text.pop_back();
  if (!worldKeys.empty()) {
    for (const WorldKey& pair : worldKeys) {
      // Found again for each key: a value replaced before it moves it.
      const size_t world = text.find("\"worldspawn\"");
      if (world == std::string::npos) {
        std::fprintf(stderr, "lumo-addkeys: the map has no world entity\n");
        return kFailureStatus;
      }
      SetWorldKey(text, world, pair.key, pair.value);
    }
  }
  text += entities;
  if (text.size() + 1 > sizeof bsp->entityText) {
    std::fprintf(stderr, "lumo-addkeys: the entity text grows too long\n");
    return kFailureStatus;
  }
  std::memcpy(bsp->entityText, text.c_str(), text.size() + 1);
  bsp->entityTextSize = static_cast<int32_t>(text.size() + 1);
  if (Status s = SaveBSPFile(*bsp, argv[2], disk); !s.ok()) {
    std::fprintf(stderr, "lumo-addkeys: %s\n", s.message().c_str());
    return kFailureStatus;
  }
  return 0;
}
