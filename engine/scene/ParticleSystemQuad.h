#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

namespace eng {

class Image;
class SpriteFrame;
class Texture2D;

// Decodes a picture carried inside a particle file: base64 (line breaks allowed) of a gzip'd or
// zlib'd PNG of at most 2048 pixels a side. False, with `image` untouched, for anything else.
bool decodeEmbeddedPicture(const std::string& base64, Image& image);

// A particle emitter drawn as textured quads, set up from a ".plist" particle file with the usual
// emitter fields (gravity or radius mode, life, speed, angle, sizes, spins, colours and their
// variances, source position and variance, blend, duration, texture file). Emits while active;
// stopSystem() lets the live particles die out, resetSystem() starts over. Particles either move with
// the emitter (GROUPED), stay where they were emitted in the world (FREE), or in the parent's space
// (RELATIVE). With auto-remove on, the node leaves its parent once a finite run has ended and the
// last particle has died. The picture is the one the file carries ("textureImageData": base64 of a
// gzip'd PNG, decoded once per file), else the one it names ("textureFileName"), else a soft dot.
class ParticleSystemQuad : public Node {
public:
    enum class PositionType { FREE, RELATIVE, GROUPED };
    enum class Mode { GRAVITY, RADIUS };
    static constexpr float kDurationInfinity = -1.f;
    static constexpr float kStartSizeEqualToEndSize = -1.f;
    static constexpr float kStartRadiusEqualToEndRadius = -1.f;

    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* createWithTotalParticles(int count);
    ~ParticleSystemQuad() override;

    bool initWithFile(const std::string& plistFile);
    // The emitter a particle file's dictionary describes; `file` names the file for its picture's
    // folder and for the cache key of a picture the dictionary carries.
    bool initWithDictionary(const ValueMap& dict, const std::string& file);
    bool initWithTotalParticles(int count);

    void stopSystem();
    void resetSystem();
    void start() { resetSystem(); }
    bool isActive() const { return active_; }
    bool isFull() const { return static_cast<int>(particles_.size()) >= total_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    // Draws this emitter's particles from a stream of its own instead of the game's generator, so
    // that an effect played between two of the game's random choices leaves them as they were.
    void setOwnRandomSeed(uint32_t seed);

    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void setEmitterMode(Mode m) { mode_ = m; }
    Mode getEmitterMode() const { return mode_; }

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    void setDisplayFrame(SpriteFrame* frame);  // texture and rectangle of a sprite frame
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void setStartColor(const Color4F& c) { startColor_ = c; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }

    void setTotalParticles(int count);
    int getTotalParticles() const { return total_; }
    void setDuration(float d) { duration_ = d; }
    float getDuration() const { return duration_; }
    void setEmissionRate(float r) { emissionRate_ = r; }
    float getEmissionRate() const { return emissionRate_; }
    void setLife(float l) { life_ = l; }
    float getLife() const { return life_; }
    void setLifeVar(float v) { lifeVar_ = v; }
    void setAngle(float a) { angle_ = a; }
    void setAngleVar(float v) { angleVar_ = v; }
    void setSpeed(float s) { speed_ = s; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    void setGravity(const Vec2& g) { gravity_ = g; }
    const Vec2& getGravity() const { return gravity_; }
    void setStartSize(float s) { startSize_ = s; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    void setEndSize(float s) { endSize_ = s; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    void setStartSpin(float s) { startSpin_ = s; }
    void setEndSpin(float s) { endSpin_ = s; }
    void setSourcePosition(const Vec2& p) { sourcePosition_ = p; }
    const Vec2& getSourcePosition() const { return sourcePosition_; }
    void setPosVar(const Vec2& v) { posVar_ = v; }
    void setRadialAccel(float a) { radialAccel_ = a; }
    void setTangentialAccel(float a) { tangentialAccel_ = a; }
    void setStartRadius(float r) { startRadius_ = r; }
    void setEndRadius(float r) { endRadius_ = r; }
    void setRotatePerSecond(float d) { rotatePerSecond_ = d; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;
    std::string getDescription() const override;

protected:
    ParticleSystemQuad() = default;

private:
    struct Particle {
        Vec2 pos, startPos;  // pos relative to the emitter; startPos where the emitter was (see type)
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
        Vec2 dir;                                            // gravity mode
        float radialAccel, tangentialAccel;                  // gravity mode
        float angle, degreesPerSecond, radius, deltaRadius;  // radius mode
    };
    void emitOne();
    Vec2 emitterOrigin() const;  // where startPos is measured, per position type
    void useDefaultTexture();
    bool embeddedTexture(const ValueMap& dict, const std::string& file);
    bool useFileTexture(const ValueMap& dict, const std::string& file);

    std::vector<Particle> particles_;
    int total_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
    float elapsed_ = 0.f;
    float emitCounter_ = 0.f;
    PositionType positionType_ = PositionType::FREE;
    Mode mode_ = Mode::GRAVITY;

    Texture2D* texture_ = nullptr;
    Rect texRect_;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;

    float duration_ = kDurationInfinity, emissionRate_ = 0.f;
    float life_ = 1.f, lifeVar_ = 0.f;
    float angle_ = 90.f, angleVar_ = 0.f;
    float speed_ = 0.f, speedVar_ = 0.f;
    Vec2 gravity_;
    float radialAccel_ = 0.f, radialAccelVar_ = 0.f, tangentialAccel_ = 0.f, tangentialAccelVar_ = 0.f;
    float startSize_ = 10.f, startSizeVar_ = 0.f, endSize_ = kStartSizeEqualToEndSize, endSizeVar_ = 0.f;
    float startSpin_ = 0.f, startSpinVar_ = 0.f, endSpin_ = 0.f, endSpinVar_ = 0.f;
    Color4F startColor_{1.f, 1.f, 1.f, 1.f}, startColorVar_{0.f, 0.f, 0.f, 0.f};
    Color4F endColor_{1.f, 1.f, 1.f, 0.f}, endColorVar_{0.f, 0.f, 0.f, 0.f};
    Vec2 sourcePosition_, posVar_;
    float startRadius_ = 0.f, startRadiusVar_ = 0.f, endRadius_ = kStartRadiusEqualToEndRadius,
          endRadiusVar_ = 0.f;
    float rotatePerSecond_ = 0.f, rotatePerSecondVar_ = 0.f;

    std::vector<V2F_C4B_T2F_Quad> quads_;
    std::unique_ptr<std::mt19937> ownRandom_;  // null: the game's generator
};

}  // namespace eng
