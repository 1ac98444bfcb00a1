#include "engine/services/user_data.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/core/log.hpp"

namespace eng {

namespace {
std::string& Override() {
  static std::string dir;
  return dir;
}
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
}  // namespace

void UserData::SetOverride(const std::string& dir) { Override() = dir; }

std::string UserData::Resolve() {
  if (!Override().empty()) return Override();
  if (auto env = Env("RAGBOX_DATA_DIR"); !env.empty()) return env;
  if (auto xdg = Env("XDG_DATA_HOME"); !xdg.empty()) return xdg + "/ragbox";
  if (auto home = Env("HOME"); !home.empty()) return home + "/.local/share/ragbox";
  // No home at all (a bare service account): keep data next to the process.
  return "ragbox-data";
}

std::string UserData::Folder() {
  std::string dir = Resolve();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    static std::string reported;
    if (reported != dir) {
      reported = dir;
      Log::Error("cannot create the data folder " + dir + ": " + ec.message());
    }
  }
  return dir;
}

std::string UserData::PathFor(const std::string& fileName) { return Folder() + "/" + fileName; }

bool UserData::WriteFileAtomic(const std::string& path, const std::string& text, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = path + ": " + what + ": " + std::strerror(errno);
    return false;
  };
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create temporary file");
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail("write failed");
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("fsync failed");
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return fail("rename failed");
  }
  // Make the rename itself durable.
  std::string dir = std::filesystem::path(path).parent_path().string();
  if (dir.empty()) dir = ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool UserData::ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace eng
