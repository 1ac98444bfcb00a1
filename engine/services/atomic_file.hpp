#pragma once
// Whole-file replacement that never leaves a half-written file behind: the
// text goes to a temporary file in the same folder, is flushed to the disk,
// and only then renamed over the target. A crash or a full disk at any point
// leaves either the old file or the new one, never a mix or an empty file.
// The save store and the preferences both write through here.
#include <cstddef>
#include <string>

namespace eng {

// Where a write may be made to fail on purpose, so tests can play a crash or
// a full disk without killing the test process.
enum class WriteFault {
  None,
  FailWhileWriting,  // the write reports an error half-way (a full disk)
  StopBeforeRename,  // the temporary file is complete but the process "dies" before the rename
};

// Replaces `path` with `text`. On failure the old file is untouched, the
// temporary file is removed (except for StopBeforeRename, which plays a
// crash) and `error` names the file and says why.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error,
                         WriteFault fault = WriteFault::None);

// Renames `path` to the first free "<path>.corrupt-<n>" (n from 1) and
// returns the new name, or an empty string when it could not be moved. A
// damaged file goes there before anything can overwrite it.
std::string KeepAside(const std::string& path);

// What the temporary files of writes of `path` are named from: each write
// makes a new one, "<this>-<process>-<count>-<random>", created exclusively
// and never through a link, so a name planted beforehand cannot redirect it.
std::string TemporaryPathFor(const std::string& path);

// Removes what interrupted writes left in `folder` (files and links named as
// the temporaries above, not what they lead to); returns how many. For the
// start of a run, before anything writes there.
size_t RemoveStaleTemporaries(const std::string& folder);

}  // namespace eng
