/*
 * Spells the texts under which values are saved and completes those that carry a name, id or
 * index. The constants hold the fixed part of a key, the inline builders join the variable part to
 * it and return a new string, and the table rows reuse the constants, so both follow a changed
 * text. Nothing here keeps state, so no call has to come before another. A key's text is the only
 * link to a value saved by an earlier run: change it and the old value stays behind unread while
 * the new key counts as missing.
 */
#pragma once
// Every key the game stores, in data.json or in the engine preferences, kept
// in one place so that a new key is added here first and nowhere else is a
// key spelt out by hand. `kSaveKeys` is the whole table (the headless dump
// and the tests read it); the named constants and builders below are what
// code uses.
#include <array>
#include <string>
#include <string_view>

namespace game::keys {

// Tells a reader of the table where a key is looked up. PrefsForward and Prefs both end in the
// engine preferences, so their keys share one set of names and must not collide; data.json is a
// separate set.
enum class Store {
  SaveFile,     // data.json through SaveAndLoad Get / TryGet / Set
  PrefsForward, // engine preferences through SaveAndLoad GetInt / SetInt
  Prefs,        // engine preferences used directly
};

// For a shape other than Exact the table holds just part of the stored key, so a lookup has to
// compare the start, the end or the text around the placeholder. The Suffix row "_bought", for
// example, covers the stored key "p1_bought".
enum class Shape {
  Exact,   // the key as written
  Prefix,  // the key followed by a name or id (see `suffix`)
  Suffix,  // an id followed by the key
  // Row "dailyBonusItem_{0}" with index 3 stands for the stored key "dailyBonusItem_3".
  Format,  // "{0}" replaced by an index
};

// Rows are filled by position, and four of the six fields are texts, so a swapped value and owner
// would still compile. The views own nothing: they point at string literals, which live as long as
// the program, and a row built from a temporary std::string would be left dangling.
struct KeyInfo {
  std::string_view key;
  Store store;
  Shape shape;
  // Wording for people that no code here enforces. The caller settles the real type, as in
  // Get<int>, and the two have to be kept in step by hand.
  std::string_view value;  // what the value means and its type
  std::string_view owner;  // the class that owns the key
  std::string_view use;
};

// --- data.json ---------------------------------------------------------------
inline constexpr std::string_view kStars = "stars";
// Vectors decode all or nothing: one element that is not a number makes the entire list read as
// missing, not just that entry.
inline constexpr std::string_view kItems = "items";
// The bool codec accepts only JSON true or false, so a stored 1 reads as missing. The 0/1 flags
// further down are ints because they live in the preferences.
inline constexpr std::string_view kOfferEnabled = "offerEnabled";
// The trailing space belongs to the key: Rewarded("Box") gives "rewarded Box". Neither this prefix
// nor "rewards " begins the other, and "rewardDay" begins with neither, so matching by prefix
// keeps the three apart.
inline constexpr std::string_view kRewardedPrefix = "rewarded ";
inline constexpr std::string_view kRewardsPrefix = "rewards ";
// Doubles pass through the floating-point codec, which stores 0.0 in place of an infinity or NaN,
// as JSON has no text for those.
inline constexpr std::string_view kOfferTimerSeconds = "offerTimerSeconds";
inline constexpr std::string_view kOfferTimerDay = "offerTimerDay";
inline constexpr std::string_view kAdTimeAdd = "adTimeAdd";
// Day of the month, 1 to 31. DailyReward reads it with Get and default 0, so the first read
// already stores a 0, which there means no visit yet.
inline constexpr std::string_view kDay = "day";
// Runs from 1 to DailyReward::kDays and names the panel last shown; DailyReward moves it on at a
// visit on the following day and treats a value outside the range as 1.
inline constexpr std::string_view kRewardDay = "rewardDay";
inline constexpr std::string_view kFirstLuckyBlock = "firstLuckyBlock";
inline constexpr std::string_view kReview = "review";

// Both halves are turned into std::string first because operator+ does not join a string with a
// string_view in the language versions in common use.
inline std::string Rewarded(std::string_view offerObjectName) { return std::string(kRewardedPrefix) + std::string(offerObjectName); }
inline std::string Rewards(std::string_view offerObjectName) { return std::string(kRewardsPrefix) + std::string(offerObjectName); }

// --- preferences through SaveAndLoad.GetInt / SetInt ---------------------------
inline constexpr std::string_view kDisableAds = "DisableAds";
inline constexpr std::string_view kTicketsValue = "TicketsValue";
// Suffix keys put the id first, so OpenedOnStart("p1") gives "p1_openedOnStart" and the keys of
// one product share their beginning rather than their end.
inline constexpr std::string_view kOpenedOnStartSuffix = "_openedOnStart";
inline constexpr std::string_view kBoughtSuffix = "_bought";
// Serves the table alone; DailyBonusItem below does not substitute into it but spells the
// beginning again. The two texts have to change together.
inline constexpr std::string_view kDailyBonusItemFormat = "dailyBonusItem_{0}";

inline std::string OpenedOnStart(std::string_view productId) { return std::string(productId) + std::string(kOpenedOnStartSuffix); }
inline std::string Bought(std::string_view productId) { return std::string(productId) + std::string(kBoughtSuffix); }
// Index 0 gives "dailyBonusItem_0". DailyBonusItems::GetKeyOfBonusItem in rewards/daily.cpp builds
// the same text on its own, so a change here has to be made there as well.
inline std::string DailyBonusItem(int index) { return "dailyBonusItem_" + std::to_string(index); }

// --- preferences used directly --------------------------------------------------
inline constexpr std::string_view kTutorial = "tutorial";
// The digit ending this and several keys below is part of the stored text. Dropping or raising it
// makes a different key, and a hint already seen or a level already reached would count as
// missing.
inline constexpr std::string_view kTutorialHandTv1 = "TutorialHandTv1";
inline constexpr std::string_view kTutorialTextHalloween1 = "TutorialTextHalloween1";
inline constexpr std::string_view kTutorialTextAngryBirds12 = "TutorialTextAngryBirds12";
inline constexpr std::string_view kFirstHelpText = "FirstHelpText";
inline constexpr std::string_view kCompleteRaverazudoLevels = "CompleteRaverazudoLevels";
inline constexpr std::string_view kCompleteVuzididuzLevels3 = "CompleteVuzididuzLevels3";
inline constexpr std::string_view kCompleteTvManLevels = "CompleteTvManLevels";
inline constexpr std::string_view kCompleteHalloweenLevels = "CompleteHalloweenLevels";
inline constexpr std::string_view kCompleteAngryBirdsLevels = "CompleteAngryBirdsLevels";
inline constexpr std::string_view kCompleteVolcanoLevels = "CompleteVolcanoLevels";
inline constexpr std::string_view kCompleteSampleLevels = "CompleteSampleLevels";
inline constexpr std::string_view kHealthLevel1 = "HealthLevel1";
inline constexpr std::string_view kDamageLevel1 = "DamageLevel1";
inline constexpr std::string_view kHealthLevelCameramen1 = "HealthLevelCameramen1";
inline constexpr std::string_view kWeaponLevelCameramen1 = "WeaponLevelCameramen1";
// Listed as a float in the table, while the upgrade levels above it are ints.
inline constexpr std::string_view kScoreCameramen = "ScoreCameramen";
// Cannot be confused with "AdsWatchCount_" when matching by prefix: after the common
// "AdsWatchCount" one goes on with "E", the other with the underscore.
inline constexpr std::string_view kAdsWatchCountEventPrefix = "AdsWatchCountEvent_";
// No separator stands between this prefix and the id, so MyBoolKey("7") gives "MyBoolKey7";
// TimerFinished joins the same way.
inline constexpr std::string_view kMyBoolKeyPrefix = "MyBoolKey";
inline constexpr std::string_view kTimerFinishedPrefix = "TimerFinished";
inline constexpr std::string_view kStartTimePrefix = "StartTime_";
inline constexpr std::string_view kAdsWatchCountPrefix = "AdsWatchCount_";
inline constexpr std::string_view kCompleteTimerSuffix = "_completeTimer";
// Differs from "StartTime_" in case and position: StartTime("a") gives "StartTime_a" for a level
// pack, OfferStartTime("a") gives "a_startTime" for an offer.
inline constexpr std::string_view kStartTimeSuffix = "_startTime";
// DailyReward tests only whether this key exists; the number stored is the day of the month on
// which it was first set.
inline constexpr std::string_view kFirstDay = "firstDay";
// Separate from "review" in data.json: that one records a press on the in-game prompt, this one
// that the system dialog was shown.
inline constexpr std::string_view kReviewOpenedKey = "ReviewOpenedKey";

inline std::string AdsWatchCountEvent(std::string_view saveId) { return std::string(kAdsWatchCountEventPrefix) + std::string(saveId); }
inline std::string MyBoolKey(std::string_view saveId) { return std::string(kMyBoolKeyPrefix) + std::string(saveId); }
inline std::string TimerFinished(std::string_view saveId) { return std::string(kTimerFinishedPrefix) + std::string(saveId); }
inline std::string StartTime(std::string_view saveId) { return std::string(kStartTimePrefix) + std::string(saveId); }
// The index is written as it comes, without a range check, so -1 would give a key of its own,
// "AdsWatchCount_-1".
inline std::string AdsWatchCount(int indexItem) { return std::string(kAdsWatchCountPrefix) + std::to_string(indexItem); }
// An empty id would leave the bare suffix as the key, shared by all callers that pass one, so ids
// have to be non-empty and distinct.
inline std::string CompleteTimer(std::string_view productId) { return std::string(productId) + std::string(kCompleteTimerSuffix); }
inline std::string OfferStartTime(std::string_view productId) { return std::string(productId) + std::string(kStartTimeSuffix); }

// The whole table, one row per key.
inline constexpr std::array kSaveKeys = {
    // data.json
    KeyInfo{kStars, Store::SaveFile, Shape::Exact, "int", "StarStorage", "stars balance; missing reads as 0"},
    KeyInfo{kItems, Store::SaveFile, Shape::Exact, "list of int", "ItemLocker", "per-item unlock list indexed by indexItem, grown with zeros"},
    KeyInfo{kOfferEnabled, Store::SaveFile, Shape::Exact, "bool", "ActivateOffer", "a character offer is active"},
    KeyInfo{kRewardedPrefix, Store::SaveFile, Shape::Prefix, "bool", "ActivateOffer", "followed by the offer object's name: that offer was already given"},
    KeyInfo{kRewardsPrefix, Store::SaveFile, Shape::Prefix, "int", "Offer", "followed by the offer object's name: advert views left; default needRewards"},
    KeyInfo{kOfferTimerSeconds, Store::SaveFile, Shape::Exact, "double", "ActivateOffer", "written when an offer opens; not read"},
    KeyInfo{kOfferTimerDay, Store::SaveFile, Shape::Exact, "int", "ActivateOffer", "day of the month when an offer opened; not read"},
    KeyInfo{kAdTimeAdd, Store::SaveFile, Shape::Exact, "int", "AdTimer", "bonus added to the interstitial advert interval"},
    KeyInfo{kDay, Store::SaveFile, Shape::Exact, "int", "DailyReward", "day of the month of the last daily reward"},
    KeyInfo{kRewardDay, Store::SaveFile, Shape::Exact, "int", "DailyReward", "number of the next daily reward; TryGet with default 1"},
    KeyInfo{kFirstLuckyBlock, Store::SaveFile, Shape::Exact, "bool", "RandomEventButton", "first random-event reward taken; not read"},
    KeyInfo{kReview, Store::SaveFile, Shape::Exact, "int", "OpenReview", "1 once the in-game review prompt was pressed"},
    // preferences through SaveAndLoad.GetInt / SetInt
    KeyInfo{kDisableAds, Store::PrefsForward, Shape::Exact, "int, 1 = adverts off", "Ad", "Ad.Disabled"},
    KeyInfo{kTicketsValue, Store::PrefsForward, Shape::Exact, "int", "Tickets", "tickets balance"},
    KeyInfo{kOpenedOnStartSuffix, Store::PrefsForward, Shape::Suffix, "int 0/1", "OfferItem", "after the offer product id: offer shown at start"},
    KeyInfo{kBoughtSuffix, Store::PrefsForward, Shape::Suffix, "int 0/1", "OfferItem", "after the offer product id: offer bought"},
    KeyInfo{kDailyBonusItemFormat, Store::PrefsForward, Shape::Format, "int, 1 = unlocked", "DailyBonusItems", "{0} is the bonus index"},
    // preferences used directly
    KeyInfo{kTutorial, Store::Prefs, Shape::Exact, "int, 1 = done", "Tutorial", "sandbox tutorial completed"},
    KeyInfo{kTutorialHandTv1, Store::Prefs, Shape::Exact, "int", "RE Zur levels", "level hint shown"},
    KeyInfo{kTutorialTextHalloween1, Store::Prefs, Shape::Exact, "int", "Halloween levels", "level hint shown"},
    KeyInfo{kTutorialTextAngryBirds12, Store::Prefs, Shape::Exact, "int", "slingshot levels", "level hint shown"},
    KeyInfo{kFirstHelpText, Store::Prefs, Shape::Exact, "int", "war mode", "help shown"},
    KeyInfo{kCompleteRaverazudoLevels, Store::Prefs, Shape::Exact, "int", "EventsManager", "completed levels of the pack"},
    KeyInfo{kCompleteVuzididuzLevels3, Store::Prefs, Shape::Exact, "int", "EventsManager", "completed levels of the pack"},
    KeyInfo{kCompleteTvManLevels, Store::Prefs, Shape::Exact, "int", "EventsManager", "completed levels of the pack"},
    KeyInfo{kCompleteHalloweenLevels, Store::Prefs, Shape::Exact, "int", "EventsManager", "completed levels of the pack"},
    KeyInfo{kCompleteAngryBirdsLevels, Store::Prefs, Shape::Exact, "int", "EventsManager", "completed levels of the pack"},
    KeyInfo{kCompleteVolcanoLevels, Store::Prefs, Shape::Exact, "int", "EventsManager", "completed levels of the pack"},
    KeyInfo{kCompleteSampleLevels, Store::Prefs, Shape::Exact, "int", "EventsManager", "completed levels of the sample pack (tests, the level guide)"},
    KeyInfo{kHealthLevel1, Store::Prefs, Shape::Exact, "int", "EventsManager", "hero upgrade level"},
    KeyInfo{kDamageLevel1, Store::Prefs, Shape::Exact, "int", "EventsManager", "hero upgrade level"},
    KeyInfo{kHealthLevelCameramen1, Store::Prefs, Shape::Exact, "int", "EventsManager", "hero upgrade level"},
    KeyInfo{kWeaponLevelCameramen1, Store::Prefs, Shape::Exact, "int", "EventsManager", "hero upgrade level"},
    KeyInfo{kScoreCameramen, Store::Prefs, Shape::Exact, "float", "EventsManager", "points of the Vuzididuz pack"},
    KeyInfo{kAdsWatchCountEventPrefix, Store::Prefs, Shape::Prefix, "int", "level-pack card", "followed by saveId: adverts watched toward the card"},
    KeyInfo{kMyBoolKeyPrefix, Store::Prefs, Shape::Prefix, "int 0/1", "level-pack card", "followed by saveId: level pack bought"},
    KeyInfo{kTimerFinishedPrefix, Store::Prefs, Shape::Prefix, "int 0/1", "level-pack card", "followed by saveId: level-pack timer finished"},
    KeyInfo{kStartTimePrefix, Store::Prefs, Shape::Prefix, "string, clock ticks", "level-pack card", "followed by saveId: level-pack timer start"},
    KeyInfo{kAdsWatchCountPrefix, Store::Prefs, Shape::Prefix, "int", "ItemLockerAd", "followed by indexItem: adverts watched toward an item"},
    KeyInfo{kCompleteTimerSuffix, Store::Prefs, Shape::Suffix, "int 0/1", "OfferItem, OfferOpener", "after the offer product id: offer timer completed"},
    KeyInfo{kStartTimeSuffix, Store::Prefs, Shape::Suffix, "string, clock ticks", "OfferItem", "after the offer product id: offer timer start"},
    KeyInfo{kFirstDay, Store::Prefs, Shape::Exact, "int", "DailyReward", "marker set once when it is missing"},
    KeyInfo{kReviewOpenedKey, Store::Prefs, Shape::Exact, "int, 1 = opened", "ReviewOpener", "system review dialog already shown"},
};

}  // namespace game::keys
