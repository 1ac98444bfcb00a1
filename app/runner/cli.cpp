/*
 * Turns the program's arguments into an AppOptions, or into one line of error text.
 * ParseCommandLine walks the list once, splits --name=value, matches the name against a chain of
 * cases and checks the value there before storing it. The first bad argument ends the walk, while
 * conflicts such as --frames with --seconds wait until the walk is done. No option takes effect
 * here: the result is plain data that headless.cpp and the rest of the runner act on later. The
 * rule strings hold wording that a missing and a malformed value share.
 */
#include "app/runner/cli.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "app/runner/headless.hpp"
#include "engine/services/calendar.hpp"

namespace eng {

// The bounds in this text are typed by hand, while the error messages for run length and screen
// size are built from constants. Whoever changes kMaxFrames, kMaxScreenSide or the item cap must
// change the words here too. The raw literal is printed with its line breaks and spaces as they
// stand.
std::string HelpText() {
  return R"(Usage: ragbox [options]

Runs the game in a window, or without one (--headless) for tests and tools.

Options:
  --help, -h            Show this text and exit.
  --headless            Run without a window or audio, at fixed frames of 0.02 s.
  --scene NAME          Scene to start in (default "Game").
  --seed N              Seed of the game's random generator, 0 to
                        18446744073709551615 (default 1).
  --frames N            Number of frames to run, at most 100000000 (in a
                        window: then it closes).
  --seconds S           Simulated seconds to run (S / 0.02 frames), at most
                        2000000. --frames and --seconds exclude each other;
                        without either a headless run lasts one frame.
  --size WxH            Screen size in pixels, sides up to 8192 (default 1280x720).
  --input FILE          JSON input script (in a window too, each frame then one
                        0.02 s step), a list of timed events:
                        [{"t": 0.5, "type": "pointer_down", "world": [1, 2]},
                         {"frame": 40, "type": "click", "path": "Canvas/Button"}]
                        Each event has "t" (seconds) or "frame" (index from 0)
                        and a "type": pointer_down, pointer_move, pointer_up,
                        key_down, key_up, wheel, touch_begin, touch_move,
                        touch_end, click, signal or clock. Pointer and touch events take
                        "screen": [x, y] (pixels, origin bottom-left) or
                        "world": [x, y] (through the main camera); touches an
                        optional "finger"; pointer events an optional "button";
                        keys "key" (for example "Q", "Space", "Equals");
                        wheel "delta": [dx, dy]; click "path" (scene path of
                        the button to press); signal "name" (a named game
                        action: "advert_finish" plays the advert on screen to
                        its end and closes it, "advert_skip" closes it now,
                        "store_buy" and "store_cancel" press the store
                        sheet's Buy and Cancel); clock "advance" (seconds the
                        wall clock moves); press, release and hold (with
                        "duration") work the element at "path" as a finger
                        would; stick holds the on-screen stick at "path" at
                        "value": [x, y]; pad_connect, pad_disconnect, pad_down,
                        pad_up (with "pad_button": "South", "Start"...) and
                        pad_stick ("value") drive gamepad "pad" (default 0).
  --record FILE         Desktop: record the session from launch into FILE (an
                        input script; F9 or the pause menu records from the
                        middle of a session into the data folder's recordings/).
  --replay FILE         Play a recording back in the window, from the scene,
                        seed, screen size and data it was made with (in a copy
                        of the data folder: recordings/replay). With
                        --headless it is the same as --input FILE.
  --dump FILE           Write the final state as JSON (objects, transforms,
                        bodies, component settings, log lines); in a window,
                        the state it closed on.
  --screenshot FILE     Headless: write the final frame as a PNG image.
  --data-dir DIR        Folder for preferences and the save file. Without it
                        the folder is $RAGBOX_DATA_DIR, else $XDG_DATA_HOME/ragbox,
                        else ~/.local/share/ragbox.
  --service NAME=MODE   How a simulated platform service behaves; may be repeated.
                        ads=fill|nofill|fail (adverts load, find none, or
                        fail to load), remote=succeeded|throttled|cancelled|
                        failed|pending|unavailable (the remote configuration
                        fetch), advert-seconds=S (length of an advert),
                        store=succeed|cancel|fail|pending|unavailable (what
                        the store sheet's Buy answers; unavailable: the
                        store never starts).
  --item-cap N          Keep up to N items in the sandbox before the oldest is
                        taken away (1 to 10000; the scene's own cap otherwise),
                        for trying crowds of characters in the window.
  --clock DATE          The local wall clock at launch, YYYY-MM-DDTHH:MM:SS (for
                        example 2027-01-04T12:00:00); it then advances with
                        simulated time, in a window and headless alike. An input
                        script moves it with {"t": 2, "type": "clock",
                        "advance": 86400} (seconds; negative sets it back).
  --device-model MODEL  The device model the game sees, for example iPhone10,3
                        (the notch check reads it).
  --fullscreen          Desktop: start in full screen.
  --windowed            Desktop: start in a window (the default).

Exit codes: 0 success, 1 bad command line, 2 scene or input script could not be
loaded, 3 an output file could not be written.
)";
}

namespace {

// Reads a whole string as one integer within lo to hi, both included. from_chars skips no spaces,
// takes no leading plus and reports overflow, so " 5", "+5" and "5x" fail. out may already be
// overwritten when the range check fails, so callers use it only after true.
template <class Int>
bool ParseWhole(const std::string& s, Int lo, Int hi, Int& out) {
  if (s.empty()) return false;
  auto* b = s.data();
  auto* e = s.data() + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && out >= lo && out <= hi;
}

// Decimal only: strtod would also take "0x10" (16), "inf" and "nan".
// (The browser build's library has no floating-point from_chars, so the
// decimal form is checked by hand before strtod reads it.)
bool ParseFloat(const std::string& s, double& out) {
  // digits counts those before and after the point together, so "5." and ".5" pass while "." and
  // "+" do not.
  size_t i = 0, digits = 0;
  auto isDigit = [&](size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  while (isDigit(i)) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (isDigit(i)) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // An exponent mark needs at least one digit after it: "1e3" passes, "1e" and "1e+" do not.
    if (!isDigit(i)) return false;
    while (isDigit(i)) ++i;
  }
  if (i != s.size()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // strtod follows the C locale in force; if that wants a comma, it stops at the point and the end
  // check refuses the value. isfinite catches well-formed numbers too large for a double, such as
  // "1e999", which come back as infinity.
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// One rule per option, and every broken rule reads the same way:
//   --frames: "x" is not a run length from 0 to 100000000 frames (2000000 seconds)
// --frames and --seconds measure one thing, so they share the bound and the words.
const std::string kRunRule = "a run length from 0 to " + std::to_string(kMaxFrames) + " frames (" +
                             std::to_string(kMaxFrames / kHeadlessFramesPerSecond) + " seconds)";
const std::string kCapRule = "a whole number from 1 to 10000";
const std::string kSeedRule = "a whole number from 0 to " + std::to_string(UINT64_MAX);
const std::string kSizeRule = "WIDTHxHEIGHT with sides from 1 to " + std::to_string(platform::kMaxScreenSide) + ", for example 1280x720";

}  // namespace

// A later argument overwrites an earlier one of the same name, except that --service entries pile
// up and a second --replay is refused. --help does not stop the walk, so a bad argument after it
// still makes ok false and sets error.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine r;
  AppOptions& o = r.options;
  // Marks the shared result as failed and hands back a copy, so a case can fail and leave in one
  // return statement. Options stored before the bad argument are still in that copy and mean
  // nothing unless ok is true.
  auto fail = [&](const std::string& msg) {
    r.ok = false;
    r.error = msg + " (see --help)";
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::string value;
    bool inlineValue = false;
    // Both "--scene Game" and "--scene=Game".
    if (a.rfind("--", 0) == 0) {
      // Only the first equals sign splits, so --service=ads=nofill gives the name --service and
      // the value ads=nofill.
      if (auto eq = a.find('='); eq != std::string::npos) {
        value = a.substr(eq + 1);
        a = a.substr(0, eq);
        inlineValue = true;
      }
    }
    // Fetches the value from after the equals sign or from the next argument, and in the second
    // case moves i on so that the loop does not read the value as an option. An inline value may
    // be empty ("--scene="), which is why the string options test for that as well.
    auto need = [&](std::string& out) -> bool {
      if (inlineValue) {
        out = value;
        return true;
      }
      // "--scene --headless" is a forgotten value, not a scene called "--headless".
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
      // Only a double dash is refused above, so "--seed -5" reaches the number check and gets the
      // message that names the rule.
      out = args[++i];
      return true;
    };
    auto flag = [&]() { return !inlineValue; };
    // Reads a and value at the moment it is called, so it must come after need() has filled value.
    auto broken = [&](const std::string& rule) { return fail(a + ": \"" + value + "\" is not " + rule); };

    if (a == "--help" || a == "-h") {
      r.help = true;
    } else if (a == "--headless") {
      if (!flag()) return fail("--headless takes no value");
      o.headless = true;
    } else if (a == "--fullscreen") {
      if (!flag()) return fail("--fullscreen takes no value");
      o.fullscreen = true;
    } else if (a == "--windowed") {
      if (!flag()) return fail("--windowed takes no value");
      o.windowed = true;
    } else if (a == "--scene") {
      if (!need(value) || value.empty()) return fail("--scene needs a scene name");
      o.scene = value;
      o.sceneGiven = true;
    } else if (a == "--seed") {
      uint64_t n = 0;
      if (!need(value)) return fail("--seed needs " + kSeedRule);
      if (!ParseWhole<uint64_t>(value, 0, UINT64_MAX, n)) return broken(kSeedRule);
      o.seed = n;
      o.seedGiven = true;
    } else if (a == "--frames") {
      long long n = 0;
      if (!need(value)) return fail("--frames needs " + kRunRule);
      if (!ParseWhole<long long>(value, 0, kMaxFrames, n)) return broken(kRunRule);
      o.frames = static_cast<int>(n);
    } else if (a == "--seconds") {
      double s = 0;
      if (!need(value)) return fail("--seconds needs " + kRunRule);
      // Checked as the frames it makes, so a huge or tiny value cannot wrap or vanish on the way.
      if (!ParseFloat(value, s) || FramesForSeconds(s) < 0) return broken(kRunRule);
      // The check ran on the double; the run length is worked out again later from this float. For
      // 0.1 the check gives 0.1 * 50 + 0.5 = 5.5, cut to 5 frames; 2000001 would make 100000050
      // frames, gets -1 and is refused.
      o.seconds = static_cast<float>(s);
    } else if (a == "--size") {
      if (!need(value)) return fail("--size needs " + kSizeRule);
      // The first x splits the sides, so "1280x720x3" leaves "720x3" for the height, which
      // ParseWhole refuses. Both sides are read into locals first, so width and height change
      // together or not at all.
      auto x = value.find_first_of("xX");
      int w = 0, h = 0;
      if (x == std::string::npos || !ParseWhole(value.substr(0, x), 1, platform::kMaxScreenSide, w) ||
          !ParseWhole(value.substr(x + 1), 1, platform::kMaxScreenSide, h))
        return broken(kSizeRule);
      o.width = w;
      o.height = h;
      o.sizeGiven = true;
    } else if (a == "--input") {
      if (!need(value) || value.empty()) return fail("--input needs a file name");
      // The pair shares inputScript, so whichever comes second has to notice the first: --input
      // looks at the replay flag, --replay at the stored file name.
      if (o.replay) return fail("--replay and --input exclude each other");
      o.inputScript = value;
    } else if (a == "--replay") {
      if (!need(value) || value.empty()) return fail("--replay needs a recording's file name");
      if (!o.inputScript.empty()) return fail("--replay and --input exclude each other");
      o.inputScript = value;
      o.replay = true;
    } else if (a == "--record") {
      if (!need(value) || value.empty()) return fail("--record needs a file name");
      o.recordPath = value;
    } else if (a == "--dump") {
      if (!need(value) || value.empty()) return fail("--dump needs a file name");
      o.dumpPath = value;
    } else if (a == "--screenshot") {
      if (!need(value) || value.empty()) return fail("--screenshot needs a file name");
      o.screenshotPath = value;
    } else if (a == "--service") {
      // front() and back() are reached only once an equals sign was found, so value is not empty
      // there. Both halves must have text: "=fail" and "ads=" are refused. Neither name nor mode
      // is checked against a known list here.
      if (!need(value) || value.find('=') == std::string::npos || value.front() == '=' || value.back() == '=')
        return fail("--service needs NAME=MODE, for example ads=nofill");
      o.services.emplace_back(value.substr(0, value.find('=')), value.substr(value.find('=') + 1));
    } else if (a == "--item-cap") {
      int n = 0;
      if (!need(value)) return fail("--item-cap needs " + kCapRule);
      if (!ParseWhole(value, 1, 10000, n)) return broken(kCapRule);
      o.itemCap = n;
    } else if (a == "--clock") {
      if (!need(value)) return fail("--clock needs a date and time, YYYY-MM-DDTHH:MM:SS");
      auto when = Calendar::ParseDateTime(value);
      if (!when) return broken("a date and time YYYY-MM-DDTHH:MM:SS from 1970 on, for example 2027-01-04T12:00:00");
      // Kept as Unix milliseconds, the same unit as a recording's startTime, which it replaces in
      // LoadScript.
      o.clockStartMs = Calendar::UnixMillisOfLocal(*when);
    } else if (a == "--device-model") {
      if (!need(value) || value.empty()) return fail("--device-model needs a model name, for example iPhone10,3");
      o.deviceModel = value;
    } else if (a == "--data-dir") {
      if (!need(value) || value.empty()) return fail("--data-dir needs a folder");
      o.dataDir = value;
    } else {
      return fail("unknown argument \"" + args[i] + "\"");
    }
  }
  // Both are optionals, so this tests whether they were given and not their values: "--frames 0
  // --seconds 1" is a conflict too.
  if (o.frames && o.seconds) return fail("--frames and --seconds exclude each other");
  // --replay stores its file in inputScript, so one test covers both --input and --replay.
  if (!o.recordPath.empty() && (o.headless || !o.inputScript.empty()))
    return fail("--record records a window session played by hand; it excludes --headless, --input and --replay");
  if (o.fullscreen && o.windowed) return fail("--fullscreen and --windowed exclude each other");
  return r;
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(args);
}

}  // namespace eng
