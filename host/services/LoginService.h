#pragma once

#include <string>

namespace host {

class DesktopServices;

// The desktop account login: Facebook, Google Play or Apple identities with the configured user
// ids; a login answers success, the configured error, or nothing at all.
class LoginService {
public:
    explicit LoginService(DesktopServices& services);

    bool isLoggedIn(int loginType) const;
    std::string uidOf(int loginType) const;

private:
    DesktopServices& services_;
    bool loggedIn_[3] = {false, false, false};
};

}  // namespace host
