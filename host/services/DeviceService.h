#pragma once

#include <string>
#include <vector>

namespace host {

class DesktopServices;

// The desktop answers to the utility class's device queries and actions: app version and
// environment, thread and memory descriptions, low-end device, the device country, screen
// placements, debug lines, alerts, mail, share, rating, links, clearing the log, erasing the local
// user data (the engine's key-value store), and ending the application. Actions are logged; the
// links are not opened.
class DeviceService {
public:
    explicit DeviceService(DesktopServices& services);

    // What the game asked the device to do, one line each ("sendEmail to ...", "openWebUrl ...").
    const std::vector<std::string>& actions() const { return actions_; }
    const std::string& placement() const { return placement_; }

private:
    // `developer`: a line for the debug log only (clearing the log happens at every level start).
    void act(const std::string& line, bool developer = false);
    void eraseLocalStore();

    DesktopServices& services_;
    std::vector<std::string> actions_;
    std::string placement_;
};

}  // namespace host
