#pragma once

// The host application's classes the game calls by class path, as named on the phone.
namespace host_class {
constexpr const char* kAdSdk = "com/tozu/gamesdk/AdSdk/AdSdk";
constexpr const char* kGdprSdk = "com/tozu/gamesdk/GDPR/GdprSdk";
constexpr const char* kLoginSdk = "com/tozu/gamesdk/Login/LoginSdk";
constexpr const char* kUtils = "org/zentrix/cpp/utils/UtilsJniHelper";
}  // namespace host_class

// The engine application's own host queries: the device country and ending the application.
namespace host_class {
constexpr const char* kApp = "org/zentrix/cpp/AppHelper";
}  // namespace host_class

// The store-purchase service.
namespace host_class {
constexpr const char* kPaySdk = "com/tozu/gamesdk/Pay/PaySdk";
}  // namespace host_class
