/*
 * Exercises the save store against a real data.json in a temporary folder. The fixture points the
 * store's process-wide state at that folder, and Restart drops what is in memory, so the next call
 * must read the file again. The tests therefore tell apart what was set and what was saved. They
 * go on to damaged or oversized files, leftover temporaries, failed writes and a process killed in
 * the middle of saving. The last two check the integer calls that go to the preferences and the
 * table of keys.
 */
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/user_data.hpp"
#include "game/persistence/save_and_load.hpp"
#include "tests/support/files.hpp"

namespace fs = std::filesystem;
using game::SaveAndLoad;

namespace {

using testing_support::ReadText;

// Truncates whatever was there, and binary mode keeps the bytes as given, so a test can later
// compare a file kept aside with exactly what it wrote. The stream closes on return, before the
// store reads the file.
void WriteText(const fs::path& p, const std::string& s) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << s;
}

// Each test gets a folder of its own. The store is static and outlives a test, so both SetUp and
// TearDown reset it.
class SaveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep parallel runs and neighbouring tests out of each
    // other's folders.
    dir_ = fs::temp_directory_path() / ("ragbox_save_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run with the same process id would bring its data.json into this
    // test.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    eng::Log::Clear();
    SaveAndLoad::ResetForTests(dir_.string());
  }
  // The store is reset before the folder goes, so it no longer works on a folder that is being
  // deleted.
  void TearDown() override {
    SaveAndLoad::ResetForTests("");
    fs::remove_all(dir_);
  }
  // A new process run: everything in memory is forgotten, the file stays.
  void Restart() { SaveAndLoad::ResetForTests(dir_.string()); }
  fs::path File() const { return dir_ / "data.json"; }

  fs::path dir_;
};

// Nothing is loaded until the store is first asked for something; here path() sets off the load
// and so the log lines. A missing file is logged, and looking for it does not create one.
TEST_F(SaveStoreTest, FirstUseLoadsLogsAndBuildsThePath) {
  EXPECT_EQ(SaveAndLoad::path(), (dir_ / "data.json").string());
  EXPECT_TRUE(eng::Log::Contains("Save file not found!"));
  EXPECT_TRUE(eng::Log::Contains(SaveAndLoad::path()));
  EXPECT_FALSE(fs::exists(File()));
}

// Get with an unknown key is also a write: the default goes into the store and straight to the
// file. Values are held as text, so the number 0 is saved as "0".
TEST_F(SaveStoreTest, GetOfMissingKeyStoresAndSavesIt) {
  EXPECT_EQ(SaveAndLoad::Get<int>("stars", 0), 0);
  EXPECT_EQ(ReadText(File()), R"({"stars":"0"})");
  EXPECT_TRUE(eng::Log::Contains("Game saved!"));
  EXPECT_TRUE(eng::Log::Contains("Saved 1 value ("));
}

// The first Get writes 0 to the file and Set changes memory alone, so the restart brings back 0.
// The second round differs just by Save, and then the 5 survives.
TEST_F(SaveStoreTest, SetWithoutSaveIsLostAtRestartWithSaveIsKept) {
  SaveAndLoad::Get<int>("stars", 0);
  SaveAndLoad::Set("stars", 5);
  Restart();
  EXPECT_EQ(SaveAndLoad::Get<int>("stars", 0), 0);
  SaveAndLoad::Set("stars", 5);
  SaveAndLoad::Save();
  Restart();
  EXPECT_EQ(SaveAndLoad::Get<int>("stars", 0), 5);
  EXPECT_TRUE(eng::Log::Contains("Game loaded!"));
  EXPECT_EQ(ReadText(File()), R"({"stars":"5"})");
}

TEST_F(SaveStoreTest, ChangeEventOnlyWhenOverwritingAndBeforeTheChange) {
  std::vector<int> seen;
  // The listener reads the store while the event is being raised, which shows whether the old or
  // the new value is in place at that moment.
  SaveAndLoad::changeEvent().AddListener([&] { seen.push_back(SaveAndLoad::TryGet<int>("stars", -1)); });
  // The key is new here, so no event comes. The next Set overwrites 3 with 4, and the listener
  // still sees 3.
  SaveAndLoad::Set("stars", 3);
  EXPECT_TRUE(seen.empty());
  SaveAndLoad::Set("stars", 4);
  EXPECT_EQ(seen, std::vector<int>{3});
  EXPECT_EQ(SaveAndLoad::TryGet<int>("stars", -1), 4);
}

// The counterpart of Get: the default is returned but neither stored nor saved, so asking leaves
// no key and no file behind.
TEST_F(SaveStoreTest, TryGetNeverWrites) {
  EXPECT_EQ(SaveAndLoad::TryGet<int>("rewardDay", 1), 1);
  EXPECT_FALSE(SaveAndLoad::HasKey("rewardDay"));
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(SaveStoreTest, LoadedAndSaveEventsAndOrder) {
  int loaded = 0, saved = 0;
  SaveAndLoad::loadedEvent().AddListener([&] { ++loaded; });
  SaveAndLoad::saveEvent().AddListener([&] {
    ++saved;
    EXPECT_TRUE(fs::exists(File()));       // raised after the file is written
    // The event falls between the write and the log line, so a listener cannot count on the line
    // being there yet.
    EXPECT_FALSE(eng::Log::Contains("Game saved!"));
  });
  SaveAndLoad::Save();
  EXPECT_EQ(saved, 1);
  EXPECT_TRUE(SaveAndLoad::Load());
  EXPECT_EQ(loaded, 1);
}

// Each value is turned into JSON text and that text is stored as a JSON string. A string is thus
// quoted twice: x "y" first becomes "x \"y\"", and its quotes and backslashes are escaped once
// more in the file. Keys keep the order in which they were first set.
TEST_F(SaveStoreTest, ValueKindsRoundTripInTheFileFormat) {
  SaveAndLoad::Set("b", true);
  SaveAndLoad::Set("items", std::vector<int>{0, 1, 0, 1});
  SaveAndLoad::Set("d", 0.1);
  SaveAndLoad::Set("s", std::string("x \"y\""));
  SaveAndLoad::Set("Stars", 7);  // keys are case-sensitive
  SaveAndLoad::Save();
  EXPECT_EQ(ReadText(File()),
            R"({"b":"true","items":"[0,1,0,1]","d":"0.1","s":"\"x \\\"y\\\"\"","Stars":"7"})");
  Restart();
  EXPECT_TRUE(SaveAndLoad::Get<bool>("b", false));
  EXPECT_EQ(SaveAndLoad::Get<std::vector<int>>("items", {}), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(SaveAndLoad::Get<double>("d", 0), 0.1);
  EXPECT_EQ(SaveAndLoad::Get<std::string>("s", ""), "x \"y\"");
  EXPECT_FALSE(SaveAndLoad::HasKey("stars"));
}

// Reading an int cuts fractions towards zero (12.5 gives 12, -3.9 gives -3) and clamps to the
// range of int (3000000000 gives INT_MAX). Booleans, quoted numbers, arrays and text that is not
// JSON count as unreadable and give the default 9.
TEST_F(SaveStoreTest, NumbersSaturateAndAnUnreadableValueIsKeptAsideBeforeItIsReplaced) {
  struct Case {
    const char* stored;
    int expectGet;
    bool unreadable;  // Get replaces it, keeping the old file aside first
  };
  const Case cases[] = {{"true", 9, true},           {"\"12\"", 9, true},         {"not json", 9, true},
                        {"[1]", 9, true},            {"12", 12, false},           {"1.5", 1, false},
                        {"12.5", 12, false},         {"-3.9", -3, false},         {"3000000000", INT_MAX, false},
                        {"99999999999", INT_MAX, false}, {"-99999999999", INT_MIN, false}, {"1e300", INT_MAX, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Restart();
    // Emptying the folder also removes the copy kept aside by the previous case, so the number in
    // the name starts at 1 again.
    for (auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
    const std::string original = eng::Json{{"stars", c.stored}}.dump();
    WriteText(File(), original);
    Restart();
    // TryGet has to come first: once Get has replaced an unreadable value with 9, both calls would
    // return 9 whatever was stored.
    EXPECT_EQ(SaveAndLoad::TryGet<int>("stars", 9), c.expectGet);
    EXPECT_EQ(SaveAndLoad::Get<int>("stars", 9), c.expectGet);
    fs::path aside = dir_ / "data.json.corrupt-1";
    if (c.unreadable) {
      EXPECT_EQ(eng::Json::parse(ReadText(File()))["stars"], "9") << "the default replaced it";
      ASSERT_TRUE(fs::exists(aside)) << "the player's value went without a trace";
      EXPECT_EQ(ReadText(aside), original);
    } else {
      EXPECT_EQ(ReadText(File()), original) << "a readable value leaves the file alone";
      EXPECT_FALSE(fs::exists(aside));
    }
  }
}

// SaveSoon hands a snapshot to be written off the frame, and Flush waits until nothing is left to
// write. How many of the 200 requests reach the disk depends on timing, so the test fixes the
// final content and a range for the count.
TEST_F(SaveStoreTest, SavesOffTheFrameLandInOrderAndTheLatestWins) {
  int saves = 0;
  SaveAndLoad::saveEvent().AddListener([&] { ++saves; });
  for (int i = 1; i <= 200; ++i) {
    SaveAndLoad::Set("stars", i);
    SaveAndLoad::SaveSoon();
  }
  SaveAndLoad::Flush();
  EXPECT_FALSE(SaveAndLoad::Writing());
  EXPECT_EQ(ReadText(File()), R"({"stars":"200"})");
  EXPECT_GE(saves, 1);
  EXPECT_LE(saves, 200) << "a snapshot waiting its turn gives way to a newer one";
  // One event and one log line belong to each completed write, so the two counts must agree even
  // when snapshots were skipped.
  EXPECT_EQ(eng::Log::Count("Game saved!"), static_cast<size_t>(saves));

  // A save made on the spot after one handed off: the older text never lands after it.
  SaveAndLoad::Set("stars", 1);
  SaveAndLoad::SaveSoon();
  SaveAndLoad::Set("stars", 2);
  SaveAndLoad::Save();
  SaveAndLoad::Flush();
  EXPECT_EQ(ReadText(File()), R"({"stars":"2"})");

  // A failed write off the frame is reported, and the old file stays.
  SaveAndLoad::SetWriteFaultForTests(eng::WriteFault::FailWhileWriting);
  SaveAndLoad::Set("stars", 3);
  SaveAndLoad::SaveSoon();
  SaveAndLoad::Flush();
  // The failure is looked for after Flush, because SaveSoon returns before the outcome of the
  // write is known.
  EXPECT_EQ(eng::Log::Count("Game not saved"), 1u);
  EXPECT_EQ(ReadText(File()), R"({"stars":"2"})");
}

// The four contents are an object cut short, an empty file, valid JSON that is not an object, and
// bytes that are not UTF-8. All take the same path: the file is moved aside, the store starts
// empty, and Get writes a new file.
TEST_F(SaveStoreTest, GarbageFileIsKeptAsideAndTheGameRunsOn) {
  const std::string garbage = "{\"stars\":\"4\"";  // cut short
  const char* files[] = {"{\"stars\":\"4\"", "", "[1,2]", "\xff\xfe"};
  int n = 0;
  for (const char* content : files) {
    SCOPED_TRACE(n);
    ++n;
    WriteText(File(), content);
    eng::Log::Clear();
    Restart();
    EXPECT_EQ(SaveAndLoad::Get<int>("stars", 0), 0);
    // The earlier copies stay in the folder, so each damaged file takes the next free number, from
    // 1 to 4, and none is overwritten.
    fs::path aside = dir_ / ("data.json.corrupt-" + std::to_string(n));
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(ReadText(aside), content);
    EXPECT_EQ(eng::Log::Count("kept it as " + aside.string()), 1u);
    EXPECT_TRUE(eng::Log::Contains("Save file not found!"));
    EXPECT_EQ(ReadText(File()), R"({"stars":"0"})");
    fs::remove(File());
  }
}

// Files past the reading bounds are damaged files like any other: kept aside
// with the bound named, and the game starts fresh instead of crashing on
// every start (a member nested 100,000 deep used to overflow the stack).
TEST_F(SaveStoreTest, FileBeyondTheBoundsIsKeptAside) {
  struct Row {
    std::string body;
    const char* bound;
  };
  // The first body breaks the depth bound while staying far below the size bound. The second is
  // flat, but its value alone has 16 * 1024 * 1024 + 1 characters, one more than the limit.
  const Row rows[] = {
      {"{\"stars\":\"4\",\"deep\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
       "nested deeper than 64 levels"},
      {"{\"stars\":\"" + std::string((16u << 20) + 1, '1') + "\"}", "larger than the 16 MiB limit"},
  };
  int n = 0;
  for (auto& r : rows) {
    SCOPED_TRACE(r.bound);
    WriteText(File(), r.body);
    eng::Log::Clear();
    Restart();
    EXPECT_EQ(SaveAndLoad::TryGet<int>("stars", 0), 0);
    EXPECT_TRUE(eng::Log::Contains(File().string() + ": " + r.bound));
    fs::path aside = dir_ / ("data.json.corrupt-" + std::to_string(++n));
    EXPECT_TRUE(eng::Log::Contains("kept it as " + aside.string()));
    // Sizes are compared to show that the whole file was kept, not just the part read before the
    // bound was met.
    EXPECT_EQ(fs::file_size(aside), r.body.size());
  }
}

// The object type finds keys by hash: a file with 100,000 keys loads and
// saves at once (it took tens of seconds with a linear look-up), in order.
TEST_F(SaveStoreTest, HundredThousandKeysLoadAndSaveInOrder) {
  std::string body = "{";
  // Builds "k0":"0","k1":"1" and so on, with a comma before each member but the first, so a key's
  // number is also its position and its value.
  for (int i = 0; i < 100000; ++i) body += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":\"" + std::to_string(i) + "\"";
  WriteText(File(), body + "}");
  Restart();
  EXPECT_EQ(SaveAndLoad::TryGet<int>("k77777", -1), 77777);
  SaveAndLoad::Set("k0", 5);
  SaveAndLoad::Set("new", 1);
  SaveAndLoad::Save();
  Restart();
  auto data = SaveAndLoad::data();
  // Overwriting k0 keeps its place at the front and the new key goes to the end, which makes
  // 100,000 + 1 entries with k50000 still at index 50000.
  ASSERT_EQ(data.size(), 100001u);
  EXPECT_EQ(data.front(), (std::pair<std::string, std::string>("k0", "5")));
  EXPECT_EQ(data[50000].first, "k50000");
  EXPECT_EQ(data.back().first, "new");
}

// Each save says at debug level what it wrote, never the file's text: a big
// data.json copied into the log on every star filled the memory and every dump.
TEST_F(SaveStoreTest, SaveLogsWhatWasSavedNotItsText) {
  SaveAndLoad::Set("stars", 3);
  SaveAndLoad::Set("big", std::string(100000, 'x'));
  eng::Log::Clear();
  SaveAndLoad::Save();
  int found = 0;
  for (auto& line : eng::Log::Lines()) {
    EXPECT_LT(line.text.size(), 1000u) << "a log line carries the saved text";
    // rfind with position 0 tests for a prefix. The text after the bracket is left open, so the
    // test does not depend on its wording.
    if (line.text.rfind("Saved 2 values (", 0) == 0) {
      ++found;
      EXPECT_EQ(line.level, eng::LogLevel::Debug);
    }
  }
  EXPECT_EQ(found, 1);
}

// A run killed mid-write leaves a temporary file; the next start removes it,
// a link among them as the link, and never what a link leads to.
TEST_F(SaveStoreTest, StaleTemporariesAreRemovedAtStart) {
  SaveAndLoad::Set("stars", 4);
  SaveAndLoad::Save();
  fs::path folder = File().parent_path();
  fs::path victim = folder / "victim.txt";
  std::ofstream(victim) << "keep";
  std::ofstream(folder / "data.json.tmp-12-3-00ab12cd") << "{\"stars\": \"9\"}";
  std::ofstream(folder / "data.json.tmp") << "half";
  fs::create_symlink(victim, folder / "prefs.json.tmp-7-0-0000beef");
  std::ofstream(folder / "notes.tmp-x") << "mine";
  Restart();
  EXPECT_EQ(SaveAndLoad::Get<int>("stars", 0), 4);
  EXPECT_FALSE(fs::exists(folder / "data.json.tmp-12-3-00ab12cd"));
  EXPECT_FALSE(fs::exists(folder / "data.json.tmp"));
  // symlink_status looks at the link itself. A plain exists would follow it, and would call a
  // dangling link gone if the victim had been deleted.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "prefs.json.tmp-7-0-0000beef")));
  EXPECT_EQ(ReadText(victim), "keep");
  EXPECT_TRUE(fs::exists(folder / "notes.tmp-x")) << "not a name the writer makes";
}

TEST_F(SaveStoreTest, FailedWriteKeepsTheOldFile) {
  SaveAndLoad::Set("stars", 1);
  SaveAndLoad::Save();
  const std::string before = ReadText(File());
  // One fault hits while the temporary file is being written, the other when it is complete but
  // not yet renamed. In both cases data.json must not have been touched.
  for (auto fault : {eng::WriteFault::FailWhileWriting, eng::WriteFault::StopBeforeRename}) {
    SaveAndLoad::SetWriteFaultForTests(fault);
    SaveAndLoad::Set("stars", 2);
    int saved = 0;
    int id = SaveAndLoad::saveEvent().AddListener([&] { ++saved; });
    eng::Log::Clear();
    SaveAndLoad::Save();
    // The listener holds a reference to saved, which ends with this pass of the loop, so it must
    // be removed before then.
    SaveAndLoad::saveEvent().RemoveListener(id);
    EXPECT_EQ(saved, 0);
    EXPECT_FALSE(eng::Log::Contains("Game saved!"));
    EXPECT_TRUE(eng::Log::Contains("Game not saved"));
    EXPECT_EQ(ReadText(File()), before);
    // The next run reads the previous save, whatever the temporary file holds.
    Restart();
    EXPECT_EQ(SaveAndLoad::Get<int>("stars", 0), 1);
  }
}

// A real kill in the middle of saving: a child saves as fast as it can and
// is killed at a random point; the file must still be a whole save.
TEST_F(SaveStoreTest, ProcessKilledWhileSavingLeavesAReadableFile) {
  for (int round = 0; round < 5; ++round) {
    // The child gets a copy of the store that points at the same folder, so parent and child share
    // the file but no memory.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child logs with each save and never stops by itself; the small capacity bounds what
      // its log holds.
      eng::Log::SetCapacity(16);
      for (int i = 1;; ++i) {
        SaveAndLoad::Set("stars", i);
        // The list grows from 0 to 49 entries and starts over, so the file's length keeps changing
        // and a mix of two saves would hardly parse.
        SaveAndLoad::Set("items", std::vector<int>(static_cast<size_t>(i % 50), 1));
        SaveAndLoad::Save();
      }
    }
    // Wait until the child has saved a few times, then kill it without warning.
    for (int tries = 0; tries < 100000; ++tries) {
      // The parent must forget its copy on each try, or TryGet would go on answering from memory
      // and never see the child's progress.
      Restart();
      eng::Log::Clear();
      if (SaveAndLoad::TryGet<int>("stars", 0) > 20 * (round + 1)) break;
      ::usleep(200);
    }
    ::kill(child, SIGKILL);
    // SIGKILL cannot be caught, so the child gets no chance to finish its write. Waiting for it
    // ensures that it is gone before the file is judged.
    int status = 0;
    ::waitpid(child, &status, 0);
    Restart();
    EXPECT_TRUE(SaveAndLoad::Load());
    EXPECT_GT(SaveAndLoad::TryGet<int>("stars", 0), 0);
    EXPECT_FALSE(eng::Log::Contains("damaged"));
  }
}

TEST_F(SaveStoreTest, IntForwardsGoToThePreferences) {
  // The override comes before the reset, so that the preferences load from the test's folder. The
  // end of the test undoes both, as this state is shared with later tests.
  eng::UserData::SetOverride(dir_.string());
  eng::PlayerPrefs::ResetForTests();
  SaveAndLoad::SetInt("TicketsValue", 3);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("TicketsValue", 0), 3);
  EXPECT_EQ(SaveAndLoad::GetInt("DisableAds", 0), 0);
  EXPECT_FALSE(SaveAndLoad::HasKey("TicketsValue"));
  eng::PlayerPrefs::DeleteAll();
  eng::PlayerPrefs::ResetForTests();
  eng::UserData::SetOverride("");
}

TEST(SaveKeys, TableHasNoDuplicates) {
  std::set<std::string_view> seen;
  // insert reports false in second when the key is already in the set, and the message then names
  // the duplicate.
  for (auto& k : game::keys::kSaveKeys) EXPECT_TRUE(seen.insert(k.key).second) << k.key;
  EXPECT_EQ(game::keys::Rewarded("Offer1"), "rewarded Offer1");
  EXPECT_EQ(game::keys::DailyBonusItem(2), "dailyBonusItem_2");
}

}  // namespace
