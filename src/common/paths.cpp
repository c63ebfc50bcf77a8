#include "common/paths.h"

#include <cstring>

namespace {

// Index of the '.' that starts the extension of the last path component, or
// -1. The scan runs backwards and stops at the last '/'; index 0 never counts.
long ExtensionDot(const char* path) {
  for (long i = static_cast<long>(std::strlen(path)) - 1; i > 0; --i) {
    if (path[i] == '/') return -1;
    if (path[i] == '.') return i;
  }
  return -1;
}

}  // namespace

void AppendExtensionIfMissing(char* path, const char* extension) {
  if (ExtensionDot(path) < 0) std::strcat(path, extension);
}

void RemoveExtension(char* path) {
  long dot = ExtensionDot(path);
  if (dot >= 0) path[dot] = '\0';
}
