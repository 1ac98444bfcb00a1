#include "engine/services/atomic_file.hpp"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#else
#include <process.h>
#endif

namespace eng {
namespace fs = std::filesystem;

namespace {
long ProcessId() {
#ifndef _WIN32
  return static_cast<long>(::getpid());
#else
  return static_cast<long>(::_getpid());
#endif
}
}  // namespace

std::string TemporaryPathFor(const std::string& path) { return path + ".tmp"; }

namespace {
// A temporary of its own for each write: "<file>.tmp-<process>-<count>-<random>".
// A fixed name could be taken beforehand by anyone who may write to the
// folder (a link to another file), and two writers of one file would share it.
std::string UniqueTemporaryFor(const std::string& path) {
  static std::atomic<uint64_t> count{0};
  static const uint64_t salt = [] {
    std::random_device rd;
    return (static_cast<uint64_t>(rd()) << 32) ^ rd();
  }();
  char tail[64];
  std::snprintf(tail, sizeof tail, "-%ld-%llu-%08llx", static_cast<long>(ProcessId()),
                static_cast<unsigned long long>(count.fetch_add(1)),
                static_cast<unsigned long long>(salt & 0xffffffffu));
  return TemporaryPathFor(path) + tail;
}

// Whether a file name is one of the temporaries above (or the fixed name
// older versions used), so a crash's leftovers can be told from the player's files.
bool IsTemporaryName(const std::string& name) {
  auto endsWith = [&](const char* tail) {
    size_t n = std::strlen(tail);
    return name.size() > n && name.compare(name.size() - n, n, tail) == 0;
  };
  if (endsWith(".json.tmp") || endsWith(".png.tmp")) return true;
  size_t at = name.rfind(".tmp-");
  if (at == std::string::npos || at == 0) return false;
  int dashes = 0;
  for (size_t i = at + 4; i < name.size(); ++i) {
    char c = name[i];
    if (c == '-') ++dashes;
    else if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return dashes == 3;
}
}  // namespace

#ifndef _WIN32
namespace {
std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// A write may take fewer bytes than asked: if 4 of 10 are taken, the next round offers the
// remaining 6 from p + 4. An interrupted call has written nothing and is simply repeated.
bool WriteAll(int fd, const char* p, size_t n, std::string& error) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      error = Errno("write failed");
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// The rename itself lives in the folder's entry table; without this a power
// cut can forget the rename even though the data reached the disk.
void SyncFolder(const std::string& path) {
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  // The new file is already in place here, so a folder that cannot be opened is not reported as a
  // failed save.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

static bool WriteThroughTemporary(const std::string& path, const std::string& text, std::string& error, WriteFault fault) {
  // Made new and never through a link: O_EXCL refuses any name that exists,
  // a link included, and O_NOFOLLOW says so once more.
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = UniqueTemporaryFor(path);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = Errno("cannot create its temporary file");
    return false;
  }
  bool ok = true;
  if (fault == WriteFault::FailWhileWriting) {
    // Half the text reaches the file, then the disk is "full".
    WriteAll(fd, text.data(), text.size() / 2, error);
    errno = ENOSPC;
    error = Errno("write failed");
    ok = false;
  } else {
    ok = WriteAll(fd, text.data(), text.size(), error);
  }
  if (ok && ::fsync(fd) != 0) {
    error = Errno("fsync failed");
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    error = Errno("close failed");
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (fault == WriteFault::StopBeforeRename) {
    error = "stopped before the rename";
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    error = Errno("rename failed");
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(path);
  return true;
}
#else
static bool WriteThroughTemporary(const std::string& path, const std::string& text, std::string& error, WriteFault fault) {
  const std::string tmp = UniqueTemporaryFor(path);
  {
    std::error_code exists;
    if (fs::exists(fs::symlink_status(tmp, exists))) {
      error = "cannot create its temporary file: it exists";
      return false;
    }
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot create its temporary file";
      return false;
    }
    size_t n = fault == WriteFault::FailWhileWriting ? text.size() / 2 : text.size();
    out.write(text.data(), static_cast<std::streamsize>(n));
    out.flush();
    if (!out || fault == WriteFault::FailWhileWriting) {
      out.close();
      std::error_code ec;
      fs::remove(tmp, ec);
      error = "write failed";
      return false;
    }
  }
  if (fault == WriteFault::StopBeforeRename) {
    error = "stopped before the rename";
    return false;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    error = "rename failed: " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}
#endif

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error, WriteFault fault) {
  if (WriteThroughTemporary(path, text, error, fault)) return true;
  error = path + ": " + error;
  return false;
}

size_t RemoveStaleTemporaries(const std::string& folder) {
  size_t removed = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (!IsTemporaryName(it->path().filename().string())) continue;
    // A link is removed as the link; a folder of that name is someone's own.
    std::error_code statError;
    fs::file_status st = fs::symlink_status(it->path(), statError);
    if (statError || !(fs::is_regular_file(st) || fs::is_symlink(st))) continue;
    if (fs::remove(it->path(), statError)) ++removed;
  }
  return removed;
}

std::string KeepAside(const std::string& path) {
  std::error_code ec;
  // With corrupt-1 and corrupt-2 present the file becomes corrupt-3. A missing source file fails
  // in the rename and gives an empty string.
  for (int n = 1; n < 100000; ++n) {
    std::string candidate = path + ".corrupt-" + std::to_string(n);
    if (fs::exists(candidate, ec)) continue;
    fs::rename(path, candidate, ec);
    return ec ? std::string() : candidate;
  }
  return {};
}

}  // namespace eng
