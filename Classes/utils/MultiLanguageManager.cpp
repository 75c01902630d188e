/*
 * Chooses the interface language and brings in its string table and picture sheet. init reads the
 * support list, takes the saved code or the device's, and hands it to loadLanguage, which points
 * CStrinCfg at that language's table. changeLanguage goes the same way with saving on, then has
 * ResMgr fetch the sheet before it posts the notification. File names go through tableName, which
 * turns a code that is not offered into English, so the current code and the files in use can
 * differ.
 */
#include "utils/MultiLanguageManager.h"

#include <rapidjson/document.h>

#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "utils/CStrinCfg.h"
#include "utils/ResMgr.h"

namespace {

// Indexed by LanguageType value, so the order must follow the enum. The unused codes 17 to 20 and
// 22 hold "english" to keep 21, 23 and 24 in their places.
const char* const kNames[kLanguageCodeCount] = {
    "english",    "chinese", "chinese_tradition", "french",     "italian",  "german",
    "spanish",    "dutch",   "russian",           "korean",     "japanese", "hungarian",
    "portuguese", "arabic",  "norwegian",         "polish",     "turkish",  "english",
    "english",    "english", "english",           "vietnamese", "english",  "indonesian",
    "farsi"};

// The names the support list and saved files may use to name a language; the others (dutch,
// hungarian, norwegian, polish) read back as English.
const struct {
    const char* name;
    LanguageType code;
} kParsed[] = {
    {"english", LANGUAGE_ENGLISH},
    {"chinese", LANGUAGE_CHINESE},
    {"chinese_tradition", LANGUAGE_CHINESE_TRADITION},
    {"french", LANGUAGE_FRENCH},
    {"italian", LANGUAGE_ITALIAN},
    {"german", LANGUAGE_GERMAN},
    {"spanish", LANGUAGE_SPANISH},
    {"russian", LANGUAGE_RUSSIAN},
    {"korean", LANGUAGE_KOREAN},
    {"japanese", LANGUAGE_JAPANESE},
    {"portuguese", LANGUAGE_PORTUGUESE},
    {"arabic", LANGUAGE_ARABIC},
    {"turkish", LANGUAGE_TURKISH},
    {"vietnamese", LANGUAGE_VIETNAMESE},
    {"indonesian", LANGUAGE_INDONESIAN},
    {"farsi", LANGUAGE_FARSI},
};

const char* const kDefaultFont = "fonts/arialbd.ttf";

}  // namespace

MultiLanguageManager* MultiLanguageManager::getInstance() {
    return eng::Singleton<MultiLanguageManager>::get();
}

void MultiLanguageManager::destroyInstance() {
    if (MultiLanguageManager* old = eng::Singleton<MultiLanguageManager>::take()) old->release();
}

MultiLanguageManager::MultiLanguageManager() {
    for (auto& font : fonts_) font = kDefaultFont;
}

std::string MultiLanguageManager::toString(int code) {
    if (code < 1 || code >= kLanguageCodeCount) return "english";
    return kNames[code];
}

// Matches the whole name, case included. The result for an unknown name cannot be told from a real
// "english".
LanguageType MultiLanguageManager::parse(const std::string& name) {
    for (const auto& entry : kParsed)
        if (name == entry.name) return entry.code;
    return LANGUAGE_ENGLISH;
}

void MultiLanguageManager::init(const std::string& path) {
    supportList_.clear();
    auto* files = eng::FileUtils::getInstance();
    if (files->isFileExist(path)) {
        rapidjson::Document doc;
        const std::string text = files->getStringFromFile(path);
        if (!eng::parseJson(doc, text.c_str(), text.size()) || !doc.IsArray()) {
            eng::log("MultiLanguageManager: %s is not a list of languages; English only", path.c_str());
        } else {
            for (const auto& entry : doc.GetArray()) {
                // The limit counts accepted entries only, as skipped ones never reach
                // supportList_.
                if (static_cast<int>(supportList_.size()) >= kMaxSupportLanguages) {
                    eng::log("MultiLanguageManager: %s lists more than %d languages; the rest are ignored",
                             path.c_str(), kMaxSupportLanguages);
                    break;
                }
                // IsObject has to be asked first: RapidJSON allows HasMember only on an object.
                if (!entry.IsObject() || !entry.HasMember("type") || !entry["type"].IsString() ||
                    !entry.HasMember("name") || !entry["name"].IsString())
                    continue;
                // Offered unless "support" says otherwise; anything but true there means not offered.
                if (entry.HasMember("support") && !(entry["support"].IsBool() && entry["support"].GetBool()))
                    continue;
                supportList_.push_back({parse(entry["type"].GetString()), entry["name"].GetString(), true});
            }
        }
    } else {
        eng::log("MultiLanguageManager: no language list at %s; English only", path.c_str());
    }
    SupportLanguageCount = static_cast<int>(supportList_.size());

    // The device language is only the fallback and is not saved here, so it is asked again at each
    // launch until a choice is stored. The saved number is not range-checked at this point;
    // tableName does that.
    const int saved = eng::UserDefault::getInstance()->getIntegerForKey("game_lang", deviceLanguage());
    loadLanguage(static_cast<LanguageType>(saved), false);
}

bool MultiLanguageManager::isLanguageSupport(LanguageType code) const {
    for (const auto& info : supportList_)
        if (info.type == code && info.support) return true;
    return false;
}

// The range test comes before the lookup in kNames, so a stray saved code cannot index past it.
// With French offered, 3 gives "french"; 3 when it is not offered, 0, 19 and 99 all give
// "english".
std::string MultiLanguageManager::tableName(int code) const {
    if (code >= 1 && code < kLanguageCodeCount && isLanguageSupport(static_cast<LanguageType>(code)))
        return kNames[code];
    return "english";
}

std::string MultiLanguageManager::getCurLanguageString() const {
    return tableName(CurLanguageType);
}

void MultiLanguageManager::loadLanguage(LanguageType code, bool save) {
    // Kept as asked for, even when tableName falls back and the English table is loaded.
    CurLanguageType = code;
    if (save) eng::UserDefault::getInstance()->setIntegerForKey("game_lang", code);
    CStrinCfg* table = CStrinCfg::getInstance();  // the base table is read on first use
    table->setStringFile("db/language/" + tableName(code) + ".xml");
    table->loadString();
}

void MultiLanguageManager::changeLanguage(LanguageType code) {
    // This must come first, since startLoadLanRes builds its path from the current language. The
    // post waits in the callback, which runs even when the sheet's picture is missing, so the
    // views are told in either case.
    loadLanguage(code, true);
    ResMgr::getInstance()->startLoadLanRes(
        [] { eng::NotificationCenter::getInstance()->postNotification("notify_language"); }, true);
}

const std::string& MultiLanguageManager::getLanguageFont() const {
    return getLanguageFont(CurLanguageType);
}

const std::string& MultiLanguageManager::getLanguageFont(int code) const {
    if (code < 0 || code >= kLanguageCodeCount) code = 0;
    return fonts_[code];
}

void MultiLanguageManager::bindLanguageFont(int code, const std::string& font) {
    if (code >= 0 && code < kLanguageCodeCount) fonts_[code] = font;
}
