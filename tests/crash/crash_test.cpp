// Killing the game while it saves never costs the player the save file: a
// child process saves in a loop and is killed with SIGKILL at random moments;
// after every kill data.json must read, whole, as the last state the child
// reported saved or the one it was saving.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/persistence/save_and_load.hpp"

namespace fs = std::filesystem;
using game::SaveAndLoad;

namespace {

constexpr int kKills = 50;

// The state numbered n, spread over several keys and large enough that a
// save takes more than one write: a torn file would show as keys that disagree.
void Store(int n) {
  SaveAndLoad::Set("stars", n);
  SaveAndLoad::Set("items", std::vector<int>(1500, n));
  SaveAndLoad::Set("note", std::string(3000, static_cast<char>('a' + n % 26)));
}

// Reads the state back; -1 when the keys disagree with each other.
int StateOf(const std::vector<std::pair<std::string, std::string>>& data) {
  int n = -2;
  for (auto& [k, v] : data)
    if (k == "stars") n = std::stoi(v);
  if (n < 0) return -1;
  std::vector<int> items;
  std::string note;
  items = SaveAndLoad::TryGet<std::vector<int>>("items", {});
  note = SaveAndLoad::TryGet<std::string>("note", "");
  if (items != std::vector<int>(1500, n) || note != std::string(3000, static_cast<char>('a' + n % 26))) return -1;
  return n;
}

[[noreturn]] void SaveForever(const std::string& dir, int progressFd) {
  eng::Log::SetCapacity(8);
  SaveAndLoad::ResetForTests(dir);
  // Goes on from whatever the previous child left behind.
  for (int n = SaveAndLoad::TryGet<int>("stars", 0) + 1;; ++n) {
    Store(n);
    SaveAndLoad::Save();
    if (::write(progressFd, &n, sizeof n) != sizeof n) ::_exit(3);
  }
}

TEST(SaveCrash, KilledWhileSavingLeavesTheOldOrTheNewState) {
  fs::path dir = fs::temp_directory_path() / ("ragbox-crash-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "data.json";
  std::mt19937 rng(12345);
  int onDisk = 0;  // state in data.json after the previous kill (0: none yet)
  int midWrite = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      SaveForever(dir.string(), fds[1]);
    }
    ::close(fds[1]);
    // From before the child has even loaded to well into its saving.
    timespec pause{0, std::uniform_int_distribution<long>(0, 25'000'000)(rng)};
    ::nanosleep(&pause, nullptr);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    int reported = onDisk;
    for (int n; ::read(fds[0], &n, sizeof n) == sizeof n;) reported = n;
    ::close(fds[0]);
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().string().rfind(eng::TemporaryPathFor(file.string()), 0) == 0) {
        ++midWrite;
        fs::remove(e.path());
      }

    for (auto& e : fs::directory_iterator(dir))
      ASSERT_EQ(e.path().string().find(".corrupt"), std::string::npos) << "a save file was found damaged";
    if (!fs::exists(file)) {
      ASSERT_EQ(reported, 0) << "data.json vanished after state " << reported << " was saved";
      continue;
    }
    SaveAndLoad::ResetForTests(dir.string());
    ASSERT_TRUE(SaveAndLoad::Load()) << "data.json does not load";
    int state = StateOf(SaveAndLoad::data());
    ASSERT_NE(state, -1) << "data.json holds a mix of two states";
    // The save in flight at the kill may have reached its rename before it could report.
    EXPECT_TRUE(state == reported || state == reported + 1)
        << "data.json holds state " << state << ", the child last reported " << reported;
    onDisk = state;
  }
  SaveAndLoad::ResetForTests("");
  fs::remove_all(dir);
  RecordProperty("killedMidWrite", midWrite);
  EXPECT_GT(onDisk, 0) << "the child never got to save";
}

}  // namespace
