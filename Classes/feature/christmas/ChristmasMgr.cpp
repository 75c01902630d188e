/*
 * Keeps the progress of the gift chain in memory and in the key-value store. The constructor reads
 * the saved values, works out the season's window and lets startSeason drop an outdated chain; the
 * table is loaded later, and each gift then takes its state from the saved digits. The setters of
 * saved values write at once, and only on a change, so memory and store stay in step. A purchase
 * is asked for with canEarnGift and carried out by earnGift, which moves the chain on by one gift.
 */
#include "feature/christmas/ChristmasMgr.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

#include "data/DataFiles.h"
#include "data/GameData.h"
#include "data/LocalDay.h"
#include "data/QZUserDefault.h"
#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "utils/Global_Func.h"

namespace {

constexpr const char* kTablePath = "db/ChristmasEvent.json";
// The year in which the season of the saved gift chain began.
constexpr const char* kSeasonKey = "mChristmasSeason";

// Tilt (degrees) and picture style of the first gifts on the tree, by gift index.
struct GiftLook {
    float tilt;
    int style;
};
constexpr GiftLook kGiftLooks[] = {{14, 5}, {5, 1},   {0, 3},   {-6, 2}, {-7, 4}, {-15, 5}, {0, 1},
                                   {3, 3},  {2, 2},   {8, 4},   {15, 5}, {17, 1}, {5, 3},   {0, 2},
                                   {-9, 4}, {-11, 5}, {-19, 1}, {-8, 3}, {0, 2},  {-5, 4},  {13, 5},
                                   {0, 1},  {-10, 3}, {-15, 2}, {0, 4}};

// A member that is missing or not an int reads as 0, so a gift without a usable "id" gets id 0,
// which earnGift refuses.
int intMember(const rapidjson::Value& row, const char* name) {
    auto it = row.FindMember(name);
    return it != row.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

// tm counts years from 1900 and months from 0. With tm_isdst at -1, mktime itself finds out
// whether daylight saving holds on that date.
long localMidnight(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_isdst = -1;
    return static_cast<long>(std::mktime(&tm));
}

QZUserDefault* store() {
    return QZUserDefault::getInstance();
}

}  // namespace

ChristmasMgr* ChristmasMgr::getInstance(bool recreate) {
    return recreate ? eng::Singleton<ChristmasMgr>::rebuild() : eng::Singleton<ChristmasMgr>::get();
}

ChristmasMgr::ChristmasMgr() {
    christmasYDay_ = store()->getIntegerForKey("ChristmasYDay", 0);
    openTimes_ = store()->getIntegerForKey("ChristmasOneDayOpenTimes", 0);
    earnStates_ = store()->getStringForKey("mChristmasEarnStates", "");
    sweets_ = store()->getIntegerForKey("mSweetsCnt", 1);
    sweetsGetYDay_ = store()->getIntegerForKey("mSweetsGetYDay", 0);
    waitGetSweet_ = store()->getIntegerForKey("mWaitGetSweetState", 0) != 0;
    // The season runs from 12 December 00:00 to 9 January 00:00, local time, every year: the one
    // that holds now, or else the next one.
    std::time_t now = gameNow();
    std::tm local{};
    localtime_r(&now, &local);
    int year = local.tm_year + 1900;
    // Before 9 January the running season is the one begun last year: on 5 January 2025 the year
    // becomes 2024 and the window is 12 December 2024 to 9 January 2025. From 9 January 2025 on it
    // stays 2025, which gives the window of the coming December.
    if (now < localMidnight(year, 1, 9)) --year;
    beginTime_ = localMidnight(year, 12, 12);
    endTime_ = localMidnight(year + 1, 1, 9);
    // Has to come last: it tests the window set just above, and its setters compare against the
    // values loaded from the store.
    startSeason(year, now);
}

void ChristmasMgr::startSeason(int season, std::time_t now) {
    // Each season has a chain of its own: a tree finished (or sweets kept) in an earlier season
    // starts again from its first gift. A save from before seasons were recorded keeps its tree
    // while the season is running, since it can only be this season's, and starts afresh outside it.
    const int saved = store()->getIntegerForKey(kSeasonKey, 0);
    // The season number moves on at 9 January, so a finished season's chain is dropped the first
    // time the manager is built from that day on, not only when December comes.
    if (saved == season) return;
    const bool running = beginTime_ < static_cast<long>(now) && static_cast<long>(now) < endTime_;
    if (saved != 0 || !running) {
        earnStates_.clear();
        store()->setStringForKey("mChristmasEarnStates", earnStates_);
        setSweetsCnt(1);
        setSweetsGetYDay(0);
        setWaitGetSweetState(false);
    }
    store()->setIntegerForKey(kSeasonKey, season);
}

ChristmasMgr::~ChristmasMgr() {
    clearConfigs();
}

void ChristmasMgr::clearConfigs() {
    for (ChristmasConfig* c : configs_) delete c;
    configs_.clear();
}

void ChristmasMgr::setConfigs(std::vector<ChristmasConfig*> configs) {
    // The manager owns the gifts it is given. The very same list is left alone, because clearing
    // would delete the gifts being handed in.
    if (configs == configs_) return;
    clearConfigs();
    configs_ = std::move(configs);
}

void ChristmasMgr::loadLocalConfigs(const std::function<void()>& callback) {
    tableText_ = readResourceText(kTablePath);  // empty, with a log line, when missing
    initWithData(tableText_);
    if (callback) callback();
}

// Builds one gift for each object in the array. Elements of another kind are skipped and take no
// index, and the index is what links a gift to its look and its saved digit. A text that cannot be
// used leaves the list empty.
void ChristmasMgr::initWithData(const std::string& json) {
    clearConfigs();
    rapidjson::Document doc;
    std::string error;
    if (!eng::parseJson(doc, json, &error) || !doc.IsArray()) {
        if (!json.empty())
            eng::log("%s: %s; the table is empty", kTablePath,
                     error.empty() ? "not an array" : error.c_str());
        return;
    }
    for (const auto& element : doc.GetArray()) {
        if (!element.IsObject()) continue;
        auto* gift = new ChristmasConfig();
        gift->setId(intMember(element, "id"));
        gift->setNeedSweets(intMember(element, "targetNum"));
        gift->rewards = readRewardPairs(element, "reward%d", "num%d", true);
        configs_.push_back(gift);
    }
    for (size_t i = 0; i < configs_.size(); ++i) {
        // Gifts past the end of the look table keep the tilt and style they were constructed with.
        if (i < sizeof kGiftLooks / sizeof kGiftLooks[0]) {
            configs_[i]->tilt = kGiftLooks[i].tilt;
            configs_[i]->setStyle(kGiftLooks[i].style);
        }
        configs_[i]->setEarnState(getEarnState(static_cast<int>(i)));
    }
    // No earlier purchase can make the first gift current, so it is opened here if the saved chain
    // left it locked. Only the gift object changes; the saved text is not touched.
    if (!configs_.empty() && configs_[0]->getEarnState() == ChristmasConfig::kLocked)
        configs_[0]->setEarnState(ChristmasConfig::kCurrent);
}

bool ChristmasMgr::isOpen() const {
    const long now = static_cast<long>(gameNow());
    return beginTime_ < now && now < endTime_;
}

bool ChristmasMgr::canEarnGift() const {
    for (const ChristmasConfig* gift : configs_)
        if (gift->getEarnState() == ChristmasConfig::kCurrent && gift->getNeedSweets() <= sweets_)
            return true;
    return false;
}

int ChristmasMgr::getEarnState(int index) const {
    // With states "20", index 0 gives 2, index 1 gives 0, and index 5, past the end, gives 0 as
    // well. A character that is no digit also counts as 0.
    if (index < 0 || index >= static_cast<int>(earnStates_.size())) return 0;
    const char c = earnStates_[index];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

void ChristmasMgr::setEarnState(int index, int state) {
    if (index < 0 || state < 0 || state > 9) return;
    std::string text = earnStates_;
    // From "2", setting index 2 to state 1 first pads to "200" and then stores "201".
    if (static_cast<int>(text.size()) < index + 1) text.resize(index + 1, '0');
    const char digit = static_cast<char>('0' + state);
    // Comparing the whole text too means that padding is saved even when the digit itself already
    // matches.
    if (text[index] == digit && text == earnStates_) return;
    text[index] = digit;
    if (index < static_cast<int>(configs_.size())) configs_[index]->setEarnState(state);
    earnStates_ = text;
    store()->setStringForKey("mChristmasEarnStates", earnStates_);
}

void ChristmasMgr::consumeSweets(int n) {
    // Holding 5 and paying 3 leaves 2; holding 3 and paying 4 leaves 0 rather than a debt.
    setSweetsCnt(n < sweets_ ? sweets_ - n : 0);
}

void ChristmasMgr::addOneSweets() {
    const bool debug = store()->getBoolForKey("debug_mode", false);
    setSweetsCnt(sweets_ + (debug ? kDebugSweets : 1));
}

bool ChristmasMgr::isFinalGiftEarned() const {
    return !configs_.empty() && configs_.back()->getEarnState() == ChristmasConfig::kEarned;
}

void ChristmasMgr::earnGift(ChristmasConfig* gift, int multiple) {
    // Neither the price nor the state of the gift is checked here, so a caller has to have settled
    // both before. `multiple` scales the rewards only; the sweets are paid once.
    if (!gift || gift->getId() < 1) return;
    GameData* data = GameData::getInstance(false);
    for (const auto& reward : gift->rewards) {
        logEventCoinSource(reward.itemId, reward.count * multiple, "christmas_gift", -1);
        data->addItemCount(reward.itemId, reward.count * multiple);
    }
    consumeSweets(gift->getNeedSweets());
    // Ids count from 1 and digits from 0, so ids must follow the table's order: buying id 3 marks
    // digit 2 as earned and digit 3 as current. After the last gift the second call stores a digit
    // with no gift behind it, which a longer table would pick up on loading.
    setEarnState(gift->getId() - 1, ChristmasConfig::kEarned);
    setEarnState(gift->getId(), ChristmasConfig::kCurrent);
}

std::string ChristmasMgr::clockText(long remaining) {
    if (remaining < 0) return std::string();
    char text[32];
    // A full day, 86400 s, still reads "24:00", while 86401 s is rounded up to "2d". Seconds are
    // cut off, so the last 59 s read "00:00".
    if (remaining >= 86401)
        std::snprintf(text, sizeof text, "%dd", static_cast<int>(std::ceil(remaining / 86400.0)));
    else
        std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(remaining / 3600),
                      static_cast<int>((remaining / 60) % 60));
    return text;
}

void ChristmasMgr::setSweetsCnt(int n) {
    if (n == sweets_) return;
    sweets_ = n;
    store()->setIntegerForKey("mSweetsCnt", n);
}

void ChristmasMgr::setSweetsGetYDay(int day) {
    if (day == sweetsGetYDay_) return;
    sweetsGetYDay_ = day;
    store()->setIntegerForKey("mSweetsGetYDay", day);
}

void ChristmasMgr::setWaitGetSweetState(bool waiting) {
    if (waiting == waitGetSweet_) return;
    waitGetSweet_ = waiting;
    store()->setIntegerForKey("mWaitGetSweetState", waiting ? 1 : 0);
}

void ChristmasMgr::setChristmasYDay(int day) {
    if (day == christmasYDay_) return;
    christmasYDay_ = day;
    store()->setIntegerForKey("ChristmasYDay", day);
}

void ChristmasMgr::setChristmasOneDayOpenTimes(int n) {
    if (n == openTimes_) return;
    openTimes_ = n;
    store()->setIntegerForKey("ChristmasOneDayOpenTimes", n);
}
