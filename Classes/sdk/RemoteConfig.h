#pragma once

#include <string>

// The remote-configuration values the game reads, with the defaults applied when the host answers
// 0 or an empty string.
class RemoteConfig {
public:
    static int adInterval();
    static int adBannerShowLevel();
    static int adFullscreenShowLevel();
    static int enableCourseOpening();
    static int rewardDoubleLevel();
    static std::string levelTest();
    static std::string bgImg();  // the default also replaces a value shorter than 4 or longer than 20
};
