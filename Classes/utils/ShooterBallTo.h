#pragma once

#include <functional>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {
class ClippingNode;
}

// The flight of a shot ball: a straight line at `angle` folded back at the walls (x = ±half width),
// with a tail of up to 10 clipped pieces that draws the folded path, each visible only between the
// walls. Positions are in the ball's parent space.
class ShooterBallTo : public eng::ActionInterval {
public:
    static constexpr int kMaxTailPieces = 10;

    static ShooterBallTo* create(float duration, float angle, float distance, const eng::Vec2& destination,
                                 float halfWidth);
    bool init(float duration, float angle, float distance, const eng::Vec2& destination, float halfWidth);
    ~ShooterBallTo() override;

    virtual const eng::Color3B& getTailColor() const { return tailColor_; }
    virtual void setTailColor(const eng::Color3B& color) { tailColor_ = color; }  // before it starts
    virtual float getPerDistance() const { return PerDistance; }
    virtual void setPerDistance(float distance) { PerDistance = distance; }

    void startWithTarget(eng::Node* target) override;
    void update(float t) override;

    // x folded back between walls at ±halfWidth, as a ball bouncing off them would be.
    static float foldBetweenWalls(float x, float halfWidth);

    eng::ClippingNode* getTailClip() const { return tailClip_; }  // null once the flight has ended
    size_t getTailPieceCount() const { return pieces_.size(); }
    float getTailPieceRotation(size_t k) const { return pieces_[k].rotation; }
    eng::Vec2 getTailPieceStart(size_t k) const { return pieces_[k].start; }

    // Told PerDistance × t every step when set.
    std::function<void(float)> distanceCallback;

private:
    struct Piece {
        eng::ClippingNode* clip = nullptr;  // owned by the tail clip
        float rotation = 0.f;
        eng::Vec2 start;
    };
    void buildTail();
    void dropTail();

    eng::Color3B tailColor_ = eng::Color3B(255, 255, 255);
    float PerDistance = 0.f;
    eng::Vec2 destination_;
    float angle_ = 0.f;
    float duration_ = 0.f;
    float halfWidth_ = 0.f;
    float dx_ = 0.f, dy_ = 0.f;
    float distance_ = 0.f;
    eng::Vec2 start_;
    eng::ClippingNode* tailClip_ = nullptr;  // retained while the flight holds it
    std::vector<Piece> pieces_;
};
