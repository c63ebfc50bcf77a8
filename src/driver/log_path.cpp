#include "driver/log_path.h"

#include <vector>

#include "common/paths.h"

std::string LogPathBeside(const std::string& bspPath, Disk& disk) {
  std::vector<char> name(bspPath.begin(), bspPath.end());
  name.resize(bspPath.size() + sizeof ".log", '\0');
  RemoveExtension(name.data());
  AppendExtensionIfMissing(name.data(), ".log");
  const std::string derived = name.data();
  if (!disk.NameTheSameFile(derived, bspPath)) return derived;

  // Appending to the map would damage it; the log goes where no map is.
  const std::string appended = bspPath + ".log";
  if (!disk.NameTheSameFile(appended, bspPath)) return appended;
  return "";
}
