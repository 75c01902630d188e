#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

class LaserLine;
class ShooterView;

// The shooter's touch aiming: a held finger turned into an aim angle, the aim line drawn for it
// once a step, the board asked where the ball would land, and the release that swaps, fires or
// gives up. Owned by the shooter, which forwards its touches and runs the aim step every 1/60 s
// while a finger is down.
class ShooterAim {
public:
    explicit ShooterAim(ShooterView& shooter);

    void setLine(LaserLine* line);  // the shooter's aim line, one of its children
    LaserLine* getLine() const { return line_; }

    float aimAngleAt(const eng::Vec2& worldPoint) const;  // 0 below the dead zone
    bool begin(const eng::Vec2& worldPoint);              // false: refused (held, or the shooter may not act)
    void move(const eng::Vec2& worldPoint);
    void end(bool inRing);  // the release: a tap on the ring swaps, a release in range may fire
    void step();            // the aim step
    void redraw();          // the aim step as if the angle had changed (a new current ball)
    bool shootAt(float radian);

    bool isHolding() const { return holding_; }
    float getCurRadian() const { return curRadian_; }
    const std::vector<float>& getRadianHistory() const { return radianHistory_; }

    static constexpr float kDeadZone = 65.f;  // above the aim origin, itself the ring radius above the centre
    static constexpr double kLineMin = 0.3490658529996091;      // 20 degrees: the line shows above
    static constexpr double kReleaseMin = 0.17453292519943295;  // 10 degrees: a release fires above
    static constexpr double kReleaseMax = 2.9670597283903604;   // 170 degrees
    static constexpr int kHistorySize = 7;

private:
    void takeCurrentBall();  // the line's colour and kind from the ball about to be shot
    void forget();           // line hidden, angles and history gone, the board's aim reset

    ShooterView& shooter_;
    eng::WeakRef<LaserLine> line_;
    bool holding_ = false;
    float curRadian_ = 0.f;
    float lastRadian_ = 0.f;
    std::vector<float> radianHistory_;
    std::vector<eng::Vec2> touchHistory_;
};
