#pragma once

// The analytics event names and parameter names the ad service and consent gate send, and the
// remote-configuration keys with the defaults their readers apply when the host answers 0 or "".
namespace analytics {
constexpr const char* kAdFullscreenShow = "ad_fullscreen_show";
constexpr const char* kAdVideoShow = "ad_video_show";
constexpr const char* kAdVideoFinish = "ad_video_finish";
constexpr const char* kAdBannerImpression = "ad_banner_impression";
constexpr const char* kNotAccept = "not_accept";
constexpr const char* kParamCount = "count";
constexpr const char* kParamNowLevel = "now_level";
constexpr const char* kParamPlatform = "qz_ad_platform";
constexpr const char* kParamAttribution = "attribution";
constexpr const char* kParamValue = "value";
}  // namespace analytics

namespace remote_key {
constexpr const char* kAdInterval = "AD_interval";
constexpr int kAdIntervalDefault = 240;
constexpr const char* kAdBannerShowLevel = "AD_banner_showlevel";
constexpr int kAdBannerShowLevelDefault = 3;
constexpr const char* kAdFullscreenShowLevel = "AD_fullscreen_showlevel";
constexpr int kAdFullscreenShowLevelDefault = 3;
constexpr const char* kEnableCourseOpening = "enable_course_opening";
constexpr int kEnableCourseOpeningDefault = 0;
constexpr const char* kRewardDoubleLevel = "reward_double_level";
constexpr int kRewardDoubleLevelDefault = 0;
constexpr const char* kLevelTest = "level_test";
constexpr const char* kBgImg = "bg_img";
constexpr const char* kBgImgDefault = "02012345678";
}  // namespace remote_key
