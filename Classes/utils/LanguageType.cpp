#include "utils/LanguageType.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct LocaleCode {
    const char* prefix;  // language part of a POSIX locale name
    LanguageType code;
};

// Traditional Chinese is told apart by region or script before the plain "zh" entry is tried.
const LocaleCode kLocales[] = {
    {"zh_TW", LANGUAGE_CHINESE_TRADITION},
    {"zh_HK", LANGUAGE_CHINESE_TRADITION},
    {"zh_Hant", LANGUAGE_CHINESE_TRADITION},
    {"zh", LANGUAGE_CHINESE},
    {"fr", LANGUAGE_FRENCH},
    {"it", LANGUAGE_ITALIAN},
    {"de", LANGUAGE_GERMAN},
    {"es", LANGUAGE_SPANISH},
    {"nl", LANGUAGE_DUTCH},
    {"ru", LANGUAGE_RUSSIAN},
    {"ko", LANGUAGE_KOREAN},
    {"ja", LANGUAGE_JAPANESE},
    {"hu", LANGUAGE_HUNGARIAN},
    {"pt", LANGUAGE_PORTUGUESE},
    {"ar", LANGUAGE_ARABIC},
    {"nb", LANGUAGE_NORWEGIAN},
    {"nn", LANGUAGE_NORWEGIAN},
    {"no", LANGUAGE_NORWEGIAN},
    {"pl", LANGUAGE_POLISH},
    {"tr", LANGUAGE_TURKISH},
    {"vi", LANGUAGE_VIETNAMESE},
    {"id", LANGUAGE_INDONESIAN},
    {"fa", LANGUAGE_FARSI},
};

bool startsWithLanguage(const std::string& locale, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (locale.compare(0, n, prefix) != 0) return false;
    // "nl" must not match "nlx"; the language part ends at '_', '.', '@', '-' or the end.
    return locale.size() == n || std::strchr("_.@-", locale[n]) != nullptr;
}

}  // namespace

LanguageType deviceLanguage() {
    std::string locale;
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    // LANGUAGE may hold a list ("nl:en"); the first entry is the preferred one.
    locale = locale.substr(0, locale.find(':'));
    for (const auto& entry : kLocales)
        if (startsWithLanguage(locale, entry.prefix)) return entry.code;
    return LANGUAGE_ENGLISH;
}
