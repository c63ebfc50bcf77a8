#include "common/link_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// What the kernel follows for one name before it gives up with ELOOP; a chain
// it would refuse to open is refused here as well.
constexpr int kMostLinksFollowed = 40;

// The text of the link at path, however long it is.
bool ReadLinkText(const std::string& path, std::string* text) {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return false;
    if (static_cast<size_t>(length) < buffer.size()) {
      text->assign(buffer.data(), static_cast<size_t>(length));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Everything up to and including the last '/', or "" for a bare name.
std::string FolderPrefix(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

Status FollowSymbolicLinks(const std::string& path, std::string* target) {
  std::string current = path;
  for (int followed = 0;; ++followed) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0) {
      if (errno == ENOENT) break;
      return OpenError(path, errno);
    }
    if (!S_ISLNK(info.st_mode)) break;
    if (followed == kMostLinksFollowed) return OpenError(path, ELOOP);
    std::string text;
    if (!ReadLinkText(current, &text)) return OpenError(path, errno);
    current = !text.empty() && text[0] == '/' ? text : FolderPrefix(current) + text;
  }
  *target = current;
  return Status();
}

Status OpenError(const std::string& path, int error) {
  return Status::Error("Error opening %s: %s", path.c_str(), std::strerror(error));
}
