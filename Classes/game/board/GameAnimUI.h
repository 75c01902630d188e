#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class BaseBall;
class CsbNode;

// The board's clear effects over the balls: one pool of idle layout nodes per effect type (0 to
// 11 have a file; the pools stop at 20), handed out shown and rotated, played once from their
// first frame and taken back at their "finish" event. It lives in the ball layer, so every effect
// scrolls with the balls; its nodes stay children of the layer for its whole life.
class GameAnimUI : public eng::Node {
public:
    static constexpr int kTypeCount = 20;
    static constexpr int kReserved = 200;
    static const char* const kAnimPaths[12];

    static GameAnimUI* create();
    bool init() override;

    // An effect node of the type, shown and rotated; the caller places and plays it. Null for a
    // type without a file or one that gives no node.
    CsbNode* getAnimNodeByType(const int& type);
    void recoveryAnimNodeByType(CsbNode* node, const int& type);  // hides and pools; null ignored
    // Plays a clear effect at a point of the layer; `done(true)` once it has finished,
    // `done(false)` at once when no effect could be played.
    void playClearAnim(const eng::Vec2& point, int type, std::function<void(bool)> done);
    // The same at the ball's place, turned by the ball's own rotation; nothing for a null ball.
    void playClearAnim(BaseBall* ball, int type, std::function<void(bool)> done);
    // The same at the centre of a cell; a cell outside the grid reports false.
    void playClearAnim(int row, int col, int type, std::function<void(bool)> done);
    static eng::Vec2 getDstPosition(int row, int col);

    // The rays of the big gold ball's burst, and the board's pull as its coin moves.
    void playBigGoldLightAnim(CsbNode* node);

    void setClearRotation(float degrees) { clearRotation_ = degrees; }
    float getClearRotation() const { return clearRotation_; }
    void setClearColor(const eng::Color3B& color) { clearColor_ = color; }
    const eng::Color3B& getClearColor() const { return clearColor_; }
    void setClearPosition(const eng::Vec2& p) { clearPosition_ = p; }
    void resetZorder() { zorderCounter_ = 0; }

    // Idle nodes in the type's pool (0 for a type out of range).
    size_t getPoolSize(int type) const;

private:
    std::array<std::vector<CsbNode*>, kTypeCount> animPools_;
    std::array<std::string, kTypeCount> animPaths_;
    int zorderCounter_ = 0;
    eng::Color3B clearColor_ = eng::Color3B(255, 255, 255);
    eng::Vec2 clearPosition_;
    float clearRotation_ = 0.f;
    int coinSoundId_ = -1;
};
