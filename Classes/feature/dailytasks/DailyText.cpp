/*
 * Fills a number into a localised text and formats the countdown to local midnight.
 */
#include "feature/dailytasks/DailyText.h"

#include <cstdio>
#include <ctime>

#include "data/LocalDay.h"
#include "utils/CStrinCfg.h"

std::string localNumberText(const char* key, int value) {
    std::string text = getLocalString(key);
    const size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(value));
    return text;
}

std::string midnightClockText() {
    const std::time_t now = gameNow();
    std::tm local{};
    localtime_r(&now, &local);
    // At 23:59:30 this is 30 and reads "00:00:30"; at midnight itself it is a full day,
    // "24:00:00".
    const int left = 86400 - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    char text[16];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", left / 3600, left / 60 % 60, left % 60);
    return text;
}
