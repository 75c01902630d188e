/*
 * Turns an aim (angle, length, band width, rebound on or off) into up to three clipped line
 * segments, sparks at the wall hits and a marker at the end. A setter that changes the picture
 * stores its value and calls updateView, which takes the geometry from laser::compute and copies
 * it onto nodes that initView makes on the first onEnter. Before that, updateView only stores the
 * geometry, so values can be set on a line that is not in a scene yet. Sparks and end marker
 * follow the line's own visibility, which is why setVisible redraws too.
 */
#include "ui/game/LaserLine.h"

#include <cmath>
#include <cstdio>

#include "data/GameData.h"
#include "engine/base/Geometry.h"
#include "engine/events/NotificationCenter.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "game/board/GameBoard.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/BaseView.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/game/TopView.h"

namespace {

constexpr const char* kSegmentCsb = "res/game/ui/LaserLine_0.csb";
constexpr const char* kMaskPicture = "res/game/img/mask.png";
constexpr const char* kFirePicture = "res/game/img/laserline/fire.png";
constexpr const char* kNotShooterPicture = "res/game/img/laserline/notshooter.png";
constexpr const char* kSparkParticle1 = "particle/anim30_Particle_1.plist";
constexpr const char* kSparkParticle2 = "particle/anim30_Particle_2.plist";
constexpr int kLineSpriteTag = 2;
constexpr float kStencilThreshold = 0.01f;

// Gives null when the particle file yields no emitter, so the result is tested wherever it is
// used. A missing fire frame is tolerated: the emitter is then used as loaded.
eng::ParticleSystemQuad* makeSparks(const char* file) {
    eng::ParticleSystemQuad* p = eng::ParticleSystemQuad::create(file);
    if (!p) return nullptr;
    if (eng::SpriteFrame* fire = get_sprite_frame("%s", kFirePicture)) p->setDisplayFrame(fire);
    p->setPositionType(eng::ParticleSystemQuad::PositionType::GROUPED);
    p->setVisible(false);
    return p;
}

}  // namespace

LaserLine* LaserLine::create() {
    return eng::createAutoreleased<LaserLine>();
}

LaserLine::LaserLine() {
    fillColourTable();
    UtilsDelegate::getInstance()->crashlyticsLog("LaserLine");
}

LaserLine::~LaserLine() {
    UtilsDelegate::getInstance()->crashlyticsLog("~LaserLine");
}

void LaserLine::fillColourTable() {
    auto c = [](int r, int g, int b) { return eng::Color4F(r / 255.f, g / 255.f, b / 255.f, 1.f); };
    const bool colorBlind = GameData::getInstance(false)->getColorBlindState();
    // The index is the colour id. Id 6 has a second shade for colour-blind mode, so the table must
    // be refilled when that mode changes.
    colourTable_ = {c(255, 255, 255),
                    c(255, 95, 90),
                    c(25, 150, 255),
                    c(255, 180, 30),
                    c(130, 255, 220),
                    c(200, 75, 185),
                    colorBlind ? c(55, 190, 225) : c(75, 175, 190),
                    c(255, 190, 90)};
}

eng::Color4F LaserLine::sparkColor(int colorId) const {
    // Ids outside 0 to 7 fall back to entry 0, so both -1 and 9 give white and the table is never
    // read out of range.
    return colourTable_[(colorId >= 0 && colorId < 8) ? colorId : 0];
}

std::string LaserLine::linePicture(int colorId, bool colorBlind) {
    char name[96];
    // Ids 4 and 6 have a second picture: in colour-blind mode id 4 gives laserline_04c.png, while
    // id 5 stays laserline_05.png.
    const bool alternate = colorBlind && (colorId == 4 || colorId == 6);
    std::snprintf(name, sizeof(name), "res/game/img/laserline/laserline_%02d%s.png", colorId,
                  alternate ? "c" : "");
    return name;
}

void LaserLine::onEnter() {
    eng::Node::onEnter();
    // The line can leave a scene and enter again: the nodes are kept from the first time, while
    // the observer is added on each enter and removed in onExit, so it stays registered once.
    if (!built_) initView();
    eng::NotificationCenter::getInstance()->addObserver(
        this, callfuncO_selector(LaserLine::onColorBlindChanged), "noti_ball_update_colorblind_mode");
}

void LaserLine::onExit() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    eng::Node::onExit();
}

void LaserLine::initView() {
    if (built_) return;
    // Set before the work starts, because setLineColor(0) at the end runs updateView, which would
    // return before placing the new nodes if this were still false.
    built_ = true;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    for (SegmentNodes& s : segments_) {
        s.mask =
            eng::Scale9Sprite::createWithSpriteFrameName(kMaskPicture, eng::Rect(20.f, 20.f, 20.f, 20.f));
        // An empty sprite takes the mask's place if its picture is missing, since updateView moves
        // and resizes the mask without a null test.
        if (!s.mask) s.mask = eng::Scale9Sprite::create();
        s.mask->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        s.mask->setContentSize(win);
        s.clip = eng::ClippingNode::create(s.mask);
        s.clip->setAlphaThreshold(kStencilThreshold);
        addChild(s.clip);
        s.layout = CsbNode::create(kSegmentCsb, false);
        if (s.layout) {
            s.clip->addChild(s.layout);
            s.layout->play(0, true);
            s.root = s.layout->getSubNode("root");
            if (eng::Node* anim = s.layout->getSubNode("root/anim"))
                s.line = dynamic_cast<eng::Sprite*>(anim->getChildByTag(kLineSpriteTag));
        }
    }
    particleLayer_ = eng::Node::create();
    // The sparks sit beside the clipping nodes, not inside them; otherwise the bands would cut
    // them off right at the wall hits.
    addChild(particleLayer_, 100);
    for (SegmentNodes& s : segments_) {
        s.sparks[0] = makeSparks(kSparkParticle1);
        s.sparks[1] = makeSparks(kSparkParticle2);
        if (s.sparks[0]) particleLayer_->addChild(s.sparks[0]);
        if (s.sparks[1]) particleLayer_->addChild(s.sparks[1], 1);
    }
    endMarker_ = makeSparks(kSparkParticle2);
    if (endMarker_) particleLayer_->addChild(endMarker_, 1);
    notShooterMarker_ = eng::Sprite::createWithSpriteFrameName(kNotShooterPicture);
    if (notShooterMarker_) {
        notShooterMarker_->setVisible(false);
        if (GameData::getInstance(false)->is480p()) notShooterMarker_->setScale(1.49f);
        addChild(notShooterMarker_, 101);
    }
    lineColor_ = -1;  // the first colour always sets the picture
    setLineColor(0);
}

void LaserLine::setVisible(bool visible) {
    eng::Node::setVisible(visible);
    if (TopView* top = GameHub::get()->getTopView()) top->showAlpha(visible);
    if (GameBoard* board = GameHub::get()->getGameBoard()) board->showAlphaBtns(visible);
    updateView();
}

void LaserLine::setAngle(float degrees) {
    angle_ = degrees;
    setRadian(degrees * eng::kPi / 180.f);
}

void LaserLine::setRadian(float radian) {
    // An unchanged aim returns early, which also leaves a not-shooter marker on screen; a redraw
    // would hide it.
    if (radian == radian_) return;
    radian_ = radian;
    updateView();
}

void LaserLine::setLength(float length) {
    if (length < 0.f) length = kDefaultLength;
    if (length == length_) return;
    length_ = length;
    updateView();
}

void LaserLine::setReboundState(bool rebound) {
    if (rebound == rebound_) return;
    rebound_ = rebound;
    updateView();
}

void LaserLine::setLineColor(int colorId) {
    if (colorId == lineColor_) return;
    const std::string picture = linePicture(colorId, GameData::getInstance(false)->getColorBlindState());
    if (eng::SpriteFrame* frame = get_sprite_frame("%s", picture.c_str())) {
        for (SegmentNodes& s : segments_)
            if (s.line) s.line->setSpriteFrame(frame);
    }
    lineColor_ = colorId;
    // The redraw comes after the id is stored because updateView tints the sparks from lineColor_.
    updateView();
}

void LaserLine::setNotShooter(bool notShooter) {
    notShooter_ = notShooter;
    // Only visibility changes here. Both markers were placed by the last updateView, so this call
    // has to follow the redraw for the current aim.
    if (notShooterMarker_) notShooterMarker_->setVisible(notShooter);
    if (endMarker_) endMarker_->setVisible(!notShooter);
}

void LaserLine::onColorBlindChanged(eng::Ref*) {
    fillColourTable();
    updateView();
}

void LaserLine::updateView() {
    ++redraws_;
    // With width 650, length 1000 and an aim of 45 degrees, the rise is 650 and the line ends at
    // height 707. Only the first spark, at (325, 325), lies below that. The end's x of 707 is past
    // the wall at 325 and folds to 650 - 707 = -57.
    geometry_ = laser::compute(radian_, length_, globalWidth_, rebound_);
    if (!built_) return;
    const bool shown = isVisible();
    for (int i = 0; i < laser::kSegmentCount; ++i) {
        SegmentNodes& nodes = segments_[i];
        const laser::Segment& g = geometry_.segments[i];
        for (eng::ParticleSystemQuad* spark : nodes.sparks) {
            if (!spark) continue;
            spark->setVisible(shown && g.sparkVisible);
            spark->setPosition(g.sparkPosition);
        }
        if (eng::ParticleSystemQuad* first = nodes.sparks[0]) {
            first->setStartColor(sparkColor(lineColor_));
            // An emitter that is already running is left alone, so the sparks don't start over on
            // each redraw while the player moves the aim.
            if (shown && !first->isActive())
                first->resetSystem();
            else if (!shown)
                first->stopSystem();
        }
        const bool segmentShown = i < maxLineCount_ && g.visible;
        nodes.clip->setVisible(segmentShown);
        nodes.mask->setPosition(g.stencilPosition);
        nodes.mask->setContentSize(g.stencilSize);
        // The layout is as long as the whole line in all three segments; the mask set above cuts
        // out the stretch that belongs to this one.
        if (nodes.root) nodes.root->setContentSize(eng::Size(nodes.root->getContentSize().width, length_));
        if (nodes.layout) {
            // At 45 degrees and width 650, segment 1 starts at x = 650 and leans left by 45
            // degrees, so it meets the right wall at (325, 325), just where segment 0 ends and its
            // own band begins.
            nodes.layout->setPosition(g.x, 0.f);
            nodes.layout->setRotation(g.rotation);
        }
    }
    // A redraw shows the end marker again; the board marks a bomb's missing cell after it.
    notShooter_ = false;
    if (endMarker_) {
        endMarker_->setPosition(geometry_.end);
        // With rebounds on, endShown stays false once the line climbs to 2.5 rises or more, past
        // its third segment, and no end marker is drawn.
        endMarker_->setVisible(shown && geometry_.endShown);
    }
    if (notShooterMarker_) {
        notShooterMarker_->setPosition(geometry_.end);
        notShooterMarker_->setVisible(false);
    }
}
