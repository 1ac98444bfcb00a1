#pragma once
// Key-value preferences (int, float, string) kept in "prefs.json" in the user
// data folder. Loaded on first use; Save() writes the file atomically (the
// executable saves on exit). A missing file counts as empty. A damaged one
// (cut short, a value out of range, past the reading bounds) keeps every
// value that can be read; the file as it was is kept aside as
// prefs.json.corrupt-<n> and the log names each problem.
//
// A key holds one kind: reading it as another kind gives the default, as a
// float key read with GetInt does.
#include <string>

#include "engine/services/atomic_file.hpp"

namespace eng {

class PlayerPrefs {
 public:
  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the file now when something changed since the last save.
  static bool Save();

  // Drops the in-memory copy without saving: the next call loads the file
  // again (tests; a change of the data folder).
  static void ResetForTests();
  // Makes the following saves fail in the given way (tests only).
  static void SetWriteFaultForTests(WriteFault fault);
  // The file the preferences live in.
  static std::string FilePath();
  // Every key and value as the JSON text a save would write (the headless dump).
  static std::string ToJsonText();
};

}  // namespace eng
