#include "driver/log_path.h"

#include <vector>

#include "common/paths.h"

std::string LogPathBeside(const std::string& bspPath, Disk& disk) {
  // Only the last extension goes: "start.bsp.orig" logs to "start.bsp.log",
  // never into the map "start.bsp" that cutting one more would name.
  std::vector<char> name(bspPath.begin(), bspPath.end());
  name.push_back('\0');
  RemoveExtension(name.data());
  const std::string derived = std::string(name.data()) + ".log";
  if (!disk.NameTheSameFile(derived, bspPath)) return derived;

  // Appending to the map would damage it; the log goes where no map is.
  const std::string appended = bspPath + ".log";
  if (!disk.NameTheSameFile(appended, bspPath)) return appended;
  return "";
}
