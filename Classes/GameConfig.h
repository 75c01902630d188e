#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Singleton.h"

// The fit of the game's design size to the window: computed once, from the frame size and the
// design device size at the moment the instance is created.
class GameConfig {
public:
    static GameConfig* getInstance();
    // Tests: forget the instance, so the next getInstance computes the fit again.
    static void destroyInstance();

    static void setDesignDeviceSize(const eng::Size& size);
    static eng::Size getDesignDeviceSize();

    // Applies the computed design resolution to the director, showing the whole design area.
    static void adpativeScreen();

    virtual ~GameConfig() = default;

    virtual eng::Size getDesignResolutionSize() const { return DesignResolutionSize; }
    virtual void setDesignResolutionSize(const eng::Size& size) { DesignResolutionSize = size; }
    virtual float getBgScale() const { return BgScale; }
    virtual void setBgScale(float scale) { BgScale = scale; }
    virtual float getDesignWScale() const { return DesignWScale; }
    virtual void setDesignWScale(float scale) { DesignWScale = scale; }
    virtual float getDesignHScale() const { return DesignHScale; }
    virtual void setDesignHScale(float scale) { DesignHScale = scale; }

    float getDesignScale() const;

    // The design resolution for a frame of frameSize on a design device of deviceSize.
    void computeFit(const eng::Size& frameSize, const eng::Size& deviceSize);

private:
    friend class eng::Singleton<GameConfig>;
    GameConfig() = default;

    eng::Size DesignResolutionSize{0.f, 0.f};
    float BgScale = 1.f;
    float DesignWScale = 1.f;
    float DesignHScale = 1.f;
};
