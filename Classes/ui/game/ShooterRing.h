#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

class BaseBall;
class ShooterView;

// The ring of waiting balls around the shooter's centre: the balls in its places (index 0 the
// front, the others clockwise; an entry is empty after a shot), the moves that turn it, the new
// balls that scale in at its last place and the extra place of the slot start booster. The balls
// are children of the shooter's layout; the ring only watches them. Owned by the shooter, which
// decides when the ring moves; the ring reads the shots left and sets the shooter's current ball.
class ShooterRing {
public:
    explicit ShooterRing(ShooterView& shooter);

    // The ring's places, in shooter space, for 2, 3 or 4 places, and a place's scale.
    static eng::Vec2 ringPlace(int places, int index);
    static float placeScale(int index) { return 1.f - 0.15f * static_cast<float>(index); }
    // Where a new ball scales in: the last place of a ring of `target` places.
    static eng::Vec2 scaleInPlace(int target);

    std::vector<BaseBall*> balls() const;  // a copy; empty entries stay null
    void setBalls(const std::vector<BaseBall*>& balls);
    int size() const { return static_cast<int>(balls_.size()); }
    bool empty() const { return balls_.empty(); }
    BaseBall* front() const;
    int waitBallCount() const { return waitBallCount_; }
    bool isRotating() const { return rotating_; }

    void fill();                       // a new ring of waitBallCount balls, straight at their places
    void removeAll();                  // every ring ball leaves the scene
    void topUp();                      // new balls scale in at the last place until the ring is full
    void turn(bool swap);              // every ring ball moves to its place
    bool swap();                       // the front ball goes to the end; false when the ring may not turn
    void moveOn();                     // after a shot emptied the front: the others move forward
    void recolourLostColours();        // colour balls whose colour left the board take another
    void refill();                     // the +n shots: new balls straight at their places
    void addPlace();                   // the slot start booster: one place more, with its ball
    void emptyFront();                 // the front ball has left its place, which stays empty
    void insertFront(BaseBall* ball);  // a ball (or an empty entry) before the front
    void setFront(BaseBall* ball);     // fills the front entry
    void setBallsVisible(bool visible);
    void showFrontGlow();  // the glow of the ball about to be shot, on the front ball only

    static constexpr float kRingRadius = 60.f;
    static constexpr int kScaleInTag = 7301;

private:
    BaseBall* makeBall() const;  // a ball of the next kind, in the shooter, on the layout
    void clearScaleInMarker(BaseBall* ball);

    ShooterView& shooter_;
    std::vector<eng::WeakRef<BaseBall>> balls_;
    int waitBallCount_ = 2;
    bool rotating_ = false;
    int movesLeft_ = 0;
    int scaleInCount_ = 0;
};
