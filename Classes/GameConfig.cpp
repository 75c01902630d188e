#include "GameConfig.h"

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/Director.h"

namespace {

eng::Size s_designDeviceSize{720.f, 1280.f};

}  // namespace

GameConfig* GameConfig::getInstance() {
    return eng::Singleton<GameConfig>::get([](GameConfig& config) {
        config.computeFit(eng::Director::getInstance()->getFrameSize(), s_designDeviceSize);
    });
}

void GameConfig::destroyInstance() {
    eng::Singleton<GameConfig>::destroy();
}

void GameConfig::setDesignDeviceSize(const eng::Size& size) {
    s_designDeviceSize = size;
}

eng::Size GameConfig::getDesignDeviceSize() {
    return s_designDeviceSize;
}

void GameConfig::adpativeScreen() {
    const eng::Size design = getInstance()->getDesignResolutionSize();
    eng::Director::getInstance()->setDesignResolutionSize(design.width, design.height,
                                                          eng::ResolutionPolicy::SHOW_ALL);
}

float GameConfig::getDesignScale() const {
    return DesignHScale == BgScale ? DesignWScale : DesignHScale;
}

void GameConfig::computeFit(const eng::Size& frame, const eng::Size& device) {
    // A window or device with no size has no aspect to keep: fall back to the device itself.
    if (frame.width <= 0.f || frame.height <= 0.f || device.width <= 0.f || device.height <= 0.f) {
        eng::log("GameConfig: no frame or design device size (%.0fx%.0f, %.0fx%.0f); using the device",
                 frame.width, frame.height, device.width, device.height);
        DesignResolutionSize = device;
        return;
    }
    // The height that keeps the window's aspect at the device's width.
    const float height = frame.height / (frame.width / device.width);
    DesignHScale = BgScale = height / device.height;
    if (frame.width / device.width > frame.height / device.height) {
        // Relatively wider than the device: keep the height, widen the design.
        const float width = frame.width / (frame.height / device.height);
        DesignWScale = BgScale = width / device.width;
        DesignResolutionSize = eng::Size(width, device.height);
    } else {
        DesignResolutionSize = eng::Size(device.width, height);
    }
}
