/*
 * Two builds of WriteThroughTemporary do the replacement, one on POSIX file descriptors and one on
 * standard streams; WriteFileAtomically calls whichever is compiled and puts the path in front of
 * its error. The POSIX order is write, fsync, close, rename, then fsync of the folder. The
 * temporary name is fixed for a given path, so two writes of the same path must not overlap.
 */
#include "engine/services/atomic_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace eng {
namespace fs = std::filesystem;

std::string TemporaryPathFor(const std::string& path) { return path + ".tmp"; }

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
  const std::string tmp = TemporaryPathFor(path);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Errno("cannot create its temporary file");
    return false;
  }
  bool ok = true;
  if (fault == WriteFault::FailWhileWriting) {
    // Half the text reaches the file, then the disk is "full".
    WriteAll(fd, text.data(), text.size() / 2, error);
    // Set by hand because the half write may well have succeeded; the message then reads like that
    // of a real full disk.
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
  // The descriptor is closed even after an earlier failure, and that first error is kept because a
  // close error is recorded only while ok holds.
  if (::close(fd) != 0 && ok) {
    error = Errno("close failed");
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The temporary file stays behind here; the next write of the same path truncates it.
  if (fault == WriteFault::StopBeforeRename) {
    error = "stopped before the rename";
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    // The message is built before unlink, which may change errno.
    error = Errno("rename failed");
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(path);
  return true;
}
#else
static bool WriteThroughTemporary(const std::string& path, const std::string& text, std::string& error, WriteFault fault) {
  const std::string tmp = TemporaryPathFor(path);
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot create its temporary file";
      return false;
    }
    size_t n = fault == WriteFault::FailWhileWriting ? text.size() / 2 : text.size();
    out.write(text.data(), static_cast<std::streamsize>(n));
    out.flush();
    if (!out || fault == WriteFault::FailWhileWriting) {
      // Windows does not normally remove a file that is still open, so the stream is closed first.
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
    // Read before the removal below, which reuses ec and would replace the reason.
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
