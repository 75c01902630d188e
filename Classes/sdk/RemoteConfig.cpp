/*
 * Reads remote values through UtilsDelegate on every call, with nothing cached here. The integer
 * getters share remoteInt() for their defaults, while the string getters treat the answer
 * themselves.
 */
#include "sdk/RemoteConfig.h"

#include "sdk/AnalyticsEvents.h"
#include "sdk/UtilsDelegate.h"

namespace {
int remoteInt(const char* key, int fallback) {
    int value = UtilsDelegate::getInstance()->getRemoteInteger(key);
    // 0 stands for "not set", so a remote 0 can't be told from a missing value and yields the
    // fallback.
    return value == 0 ? fallback : value;
}
}  // namespace

int RemoteConfig::adInterval() {
    return remoteInt(remote_key::kAdInterval, remote_key::kAdIntervalDefault);
}
int RemoteConfig::adBannerShowLevel() {
    return remoteInt(remote_key::kAdBannerShowLevel, remote_key::kAdBannerShowLevelDefault);
}
int RemoteConfig::adFullscreenShowLevel() {
    return remoteInt(remote_key::kAdFullscreenShowLevel, remote_key::kAdFullscreenShowLevelDefault);
}
int RemoteConfig::enableCourseOpening() {
    return remoteInt(remote_key::kEnableCourseOpening, remote_key::kEnableCourseOpeningDefault);
}
int RemoteConfig::rewardDoubleLevel() {
    return remoteInt(remote_key::kRewardDoubleLevel, remote_key::kRewardDoubleLevelDefault);
}
// Handed on as received, with no default, so a caller must cope with an empty string.
std::string RemoteConfig::levelTest() {
    return UtilsDelegate::getInstance()->getRemoteString(remote_key::kLevelTest);
}
std::string RemoteConfig::bgImg() {
    std::string value = UtilsDelegate::getInstance()->getRemoteString(remote_key::kBgImg);
    // Lengths count bytes; 4 and 20 themselves pass, and an empty answer fails the lower bound.
    if (value.size() < 4 || value.size() > 20) return remote_key::kBgImgDefault;
    return value;
}
