#pragma once

// The game's language codes, as the device reports them and as "game_lang" stores them. Codes 17 to
// 20 and 22 have no language of their own and read as English.
enum LanguageType : int {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_CHINESE = 1,
    LANGUAGE_CHINESE_TRADITION = 2,
    LANGUAGE_FRENCH = 3,
    LANGUAGE_ITALIAN = 4,
    LANGUAGE_GERMAN = 5,
    LANGUAGE_SPANISH = 6,
    LANGUAGE_DUTCH = 7,
    LANGUAGE_RUSSIAN = 8,
    LANGUAGE_KOREAN = 9,
    LANGUAGE_JAPANESE = 10,
    LANGUAGE_HUNGARIAN = 11,
    LANGUAGE_PORTUGUESE = 12,
    LANGUAGE_ARABIC = 13,
    LANGUAGE_NORWEGIAN = 14,
    LANGUAGE_POLISH = 15,
    LANGUAGE_TURKISH = 16,
    LANGUAGE_VIETNAMESE = 21,
    LANGUAGE_INDONESIAN = 23,
    LANGUAGE_FARSI = 24,
};

constexpr int kLanguageCodeCount = 25;

// The device's interface language in the game's codes. On the desktop it is read from the locale
// variables (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, first set wins); anything unknown is English.
LanguageType deviceLanguage();
