#pragma once

#include <array>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"
#include "ui/game/LaserGeometry.h"

namespace eng {
class ClippingNode;
class ParticleSystemQuad;
class Sprite;
class Scale9Sprite;
}  // namespace eng
class CsbNode;

// The shooter's aim line: a dotted line in the colour of the ball about to fire, with two rebounds off
// the side walls, sparks where it hits a wall, a marker where it ends and, for a bomb that finds no
// cell, the not-shooter marker. The shooter creates it hidden at the aim origin; the line's pieces are
// built once when it enters the scene and only moved and resized afterwards.
class LaserLine : public eng::Node {
public:
    static LaserLine* create();
    LaserLine();
    ~LaserLine() override;

    void onEnter() override;
    void onExit() override;
    // Also fades the top bar and the board's side buttons while the line shows, and redraws.
    void setVisible(bool visible) override;

    virtual void initView();
    virtual int getMaxLineCount() const { return maxLineCount_; }
    virtual void setMaxLineCount(int n) { maxLineCount_ = n; }
    virtual float getAngle() const { return angle_; }
    virtual void setAngle(float degrees);  // in degrees; goes through setRadian
    virtual float getRadian() const { return radian_; }
    virtual void setRadian(float radian);  // redraws only on a change
    virtual float getLength() const { return length_; }
    virtual void setLength(float length);  // negative: the full default length; redraws on a change
    virtual float getGlobalWidth() const { return globalWidth_; }
    virtual void setGlobalWidth(float w) { globalWidth_ = w; }
    virtual int getLineColor() const { return lineColor_; }
    virtual void setLineColor(int colorId);  // the line picture of the colour id, then a redraw
    virtual int getLineColorId() const { return lineColor_; }
    virtual void setLineColorId(int colorId) { lineColor_ = colorId; }
    virtual bool getReboundState() const { return rebound_; }
    virtual void setReboundState(bool rebound);  // redraws on a change
    void setNotShooter(bool notShooter);         // the not-shooter marker in place of the end marker
    bool getNotShooter() const { return notShooter_; }

    // The spark colour of a colour id (white for ids of 8 and up), colour-blind mode included.
    eng::Color4F sparkColor(int colorId) const;
    static std::string linePicture(int colorId, bool colorBlind);

    const laser::Geometry& getGeometry() const { return geometry_; }
    int getRedrawCount() const { return redraws_; }

    static constexpr float kDefaultLength = laser::kDefaultLength;
    static constexpr float kLineWidth = 26.f;  // the dotted picture's width

private:
    void updateView();
    void fillColourTable();
    void onColorBlindChanged(eng::Ref*);

    int maxLineCount_ = laser::kSegmentCount;
    float angle_ = 0.f;
    float radian_ = 0.f;
    float length_ = kDefaultLength;
    float globalWidth_ = laser::kBandWidth;
    int lineColor_ = 0;
    bool rebound_ = true;
    bool notShooter_ = false;
    bool built_ = false;
    int redraws_ = 0;
    laser::Geometry geometry_;
    std::array<eng::Color4F, 8> colourTable_;

    struct SegmentNodes {
        eng::ClippingNode* clip = nullptr;
        eng::Scale9Sprite* mask = nullptr;
        CsbNode* layout = nullptr;
        eng::Node* root = nullptr;
        eng::Sprite* line = nullptr;
        std::array<eng::ParticleSystemQuad*, 2> sparks{};
    };
    std::array<SegmentNodes, laser::kSegmentCount> segments_;
    eng::Node* particleLayer_ = nullptr;
    eng::ParticleSystemQuad* endMarker_ = nullptr;
    eng::Sprite* notShooterMarker_ = nullptr;
};
