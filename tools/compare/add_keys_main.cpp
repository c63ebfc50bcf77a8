// lumo-addkeys: a copy of a map with keys added to its world entity and
// entities appended to its entity text, so that the benchmarks and the
// agreement figures can light real maps with keys their makers did not use.
//
//   lumo-addkeys MAP OUT [--world KEY VALUE]... [--entity TEXT]...
//
// TEXT is the inside of an entity, e.g. '"classname" "light" "light" "200"'.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bsp/bsp_file.h"
#include "common/disk.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lumo-addkeys MAP OUT [--world KEY VALUE]... [--entity TEXT]...\n");
    return 2;
  }
  PosixDisk disk;
  BspDataPtr bsp = NewBspData();
  if (Status s = LoadBSPFile(argv[1], disk, *bsp); !s.ok()) {
    std::fprintf(stderr, "lumo-addkeys: %s\n", s.message().c_str());
    return 1;
  }
  std::string text(bsp->entityText, static_cast<size_t>(bsp->entityTextSize));
  while (!text.empty() && text.back() == 0) text.pop_back();
  std::string worldPairs;
  std::string entities;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--world") == 0 && i + 2 < argc) {
      worldPairs += std::string(" \"") + argv[i + 1] + "\" \"" + argv[i + 2] + "\"";
      i += 2;
    } else if (std::strcmp(argv[i], "--entity") == 0 && i + 1 < argc) {
      entities += std::string("{\n") + argv[i + 1] + "\n}\n";
      i += 1;
    } else {
      std::fprintf(stderr, "lumo-addkeys: cannot read the argument \"%s\"\n", argv[i]);
      return 2;
    }
  }
  const size_t world = text.find("\"worldspawn\"");
  if (!worldPairs.empty()) {
    if (world == std::string::npos) {
      std::fprintf(stderr, "lumo-addkeys: the map has no world entity\n");
      return 1;
    }
    text.insert(world + std::strlen("\"worldspawn\""), worldPairs);
  }
  text += entities;
  if (text.size() + 1 > sizeof bsp->entityText) {
    std::fprintf(stderr, "lumo-addkeys: the entity text grows too long\n");
    return 1;
  }
  std::memcpy(bsp->entityText, text.c_str(), text.size() + 1);
  bsp->entityTextSize = static_cast<int32_t>(text.size() + 1);
  if (Status s = SaveBSPFile(*bsp, argv[2], disk); !s.ok()) {
    std::fprintf(stderr, "lumo-addkeys: %s\n", s.message().c_str());
    return 1;
  }
  return 0;
}
