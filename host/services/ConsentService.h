#pragma once

namespace host {

class DesktopServices;

// The desktop consent form: whether the device is in a consent region (from the configured
// country unless forced), the player's answer after a moment, the consent level, and whether the
// form was shown during this run.
class ConsentService {
public:
    explicit ConsentService(DesktopServices& services);

    bool isConsentRegion() const;
    bool shownThisRun() const { return shown_; }

private:
    void showForm();

    DesktopServices& services_;
    bool shown_ = false;
};

}  // namespace host
