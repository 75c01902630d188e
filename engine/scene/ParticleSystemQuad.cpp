/*
 * Simulates particles on the CPU and draws them as one batch of textured quads. A particle file's
 * dictionary, or plain setters, fill the emitter's settings; each update() then turns elapsed time
 * into new particles, ages and moves the live ones and drops the dead, and draw() turns what is
 * left into corners, colours and texture coordinates. The particle list is the state these steps
 * share, and emission stops when it reaches the total. Where a particle was emitted is recorded at
 * birth in a space that depends on the position type, so emitterOrigin() and draw() must agree on
 * it.
 */
#include "engine/scene/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/base/Base64.h"
#include "engine/base/Inflate.h"
#include "engine/base/Log.h"
#include "engine/base/NumericCast.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

namespace {

// A colour channel held to 0..1; a file's infinite colour and its variance can make it NaN, which
// draws as 0.
float unitOrZero(float v) {
    return std::isnan(v) ? 0.f : clampf(v, 0.f, 1.f);
}

// Cuts off the fraction, so 0.5 gives 127. The clamp comes first because converting NaN or an
// out-of-range float to an integer is undefined.
uint8_t colourByte(float v) {
    return static_cast<uint8_t>(unitOrZero(v) * 255.f);
}

// In [-1, 1): from the emitter's own stream when it has one, else from the game's generator.
float rand11(std::mt19937* own) {
    if (!own) return Random::random_real(-1.f, 1.f);
    // Scales the generator's 32-bit output: 0 gives -1 and 2147483648 gives 0. The arithmetic is
    // done in double and narrowed only at the end.
    return static_cast<float>((*own)() * (2.0 / 4294967296.0) - 1.0);
}

// More than any effect of the game shows; a file asking for millions would exhaust memory.
constexpr int kMaxTotalParticles = 10000;

// The fallback stands in only for an absent key; a key that is present goes through asFloat(),
// whatever its type.
float num(const ValueMap& m, const char* key, float fallback = 0.f) {
    auto it = m.find(key);
    return it == m.end() ? fallback : it->second.asFloat();
}

// Builds the dot on first use and keeps one reference in a static, so all emitters without a
// picture share it. A changed backend generation makes the next call build a new one; emitters
// that retained the old dot keep it until their own texture is set again.
Texture2D* defaultDot() {
    static Texture2D* dot = nullptr;
    static uint32_t generation = 0;
    Renderer* r = Renderer::getInstance();
    if (dot && generation == r->getBackendGeneration()) return dot;
    const int s = 32;
    std::vector<uint8_t> px(s * s * 4);
    for (int y = 0; y < s; ++y) {
        for (int x = 0; x < s; ++x) {
            // Distance of the pixel's centre from the middle of the picture, as a fraction of the
            // radius. Alpha is 1 - d * d, so it is nearly full in the middle and 0 from the
            // inscribed circle outwards; the corners, at about 1.37, need the max() to stay at 0.
            const float d = std::hypot(x + 0.5f - s / 2.f, y + 0.5f - s / 2.f) / (s / 2.f);
            const uint8_t a = static_cast<uint8_t>(255.f * std::max(0.f, 1.f - d * d));
            uint8_t* p = &px[(y * s + x) * 4];
            // The same value in all four channels is white already multiplied by its alpha.
            p[0] = p[1] = p[2] = p[3] = a;
        }
    }
    ENG_SAFE_RELEASE(dot);
    dot = new Texture2D();
    dot->initWithData(px.data(), s, s, true);
    generation = r->getBackendGeneration();
    return dot;
}

// What a particle file may carry: a small picture, not the gigabytes a few zipped bytes can hold.
constexpr size_t kMaxEmbeddedBytes = 4u << 20;
// At four bytes a pixel, a picture of the largest size unpacks to 16 MiB.
constexpr uint32_t kMaxEmbeddedSide = 2048;

// The caller must make sure four bytes exist from `at`. Each char passes through uint8_t first,
// since a signed char of 0xFF would otherwise spread its sign over the higher bytes. Bytes 00 00
// 01 00 give 256.
uint32_t bigEndian32(const std::string& s, size_t at) {
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

}  // namespace

bool decodeEmbeddedPicture(const std::string& base64, Image& image) {
    std::string zipped, png;
    if (!base64Decode(base64, zipped, true) || zipped.empty()) return false;
    // The size limit is handed to the inflater, so a stream that swells is refused during
    // unpacking rather than measured afterwards.
    if (inflateStream(zipped.data(), zipped.size(), png, kMaxEmbeddedBytes, true) != 0) return false;
    // Only a PNG, and only one whose header asks for a picture of a sane size: its pixels are
    // decoded whole.
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // The 24 bytes are the 8-byte signature, the first chunk's 4-byte length and 4-byte type, then
    // width and height at 16 and 20. The length test must come first: compare() throws when its
    // start lies past the end, and bigEndian32() does not check at all.
    if (png.size() < 24 || png.compare(0, 8, kSignature, 8) != 0 || png.compare(12, 4, "IHDR") != 0)
        return false;
    const uint32_t w = bigEndian32(png, 16), h = bigEndian32(png, 20);
    if (w == 0 || h == 0 || w > kMaxEmbeddedSide || h > kMaxEmbeddedSide) return false;
    return image.initWithImageData(reinterpret_cast<const uint8_t*>(png.data()), png.size());
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* p = new ParticleSystemQuad();
    return autoreleaseOrDelete(p, p->initWithFile(plistFile));
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    auto* p = new ParticleSystemQuad();
    return autoreleaseOrDelete(p, p->initWithTotalParticles(count));
}

ParticleSystemQuad::~ParticleSystemQuad() {
    // Gives back the reference taken in setTextureWithRect().
    ENG_SAFE_RELEASE(texture_);
}

// Leaves the emission rate alone. On a new emitter that is 0, so one made from a count alone emits
// nothing until setEmissionRate() is called.
bool ParticleSystemQuad::initWithTotalParticles(int count) {
    if (!Node::init()) return false;
    setTotalParticles(count);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
    useDefaultTexture();
    return true;
}

void ParticleSystemQuad::setTotalParticles(int count) {
    if (count > kMaxTotalParticles)
        eng::log("ParticleSystemQuad: %d particles asked for; %d kept", count, kMaxTotalParticles);
    // Negative counts become 0 and 50000 becomes 10000. Lowering the total below the live count
    // drops the particles at the back of the list at once, without letting them die out.
    total_ = std::min(std::max(0, count), kMaxTotalParticles);
    if (static_cast<int>(particles_.size()) > total_) particles_.resize(total_);
}

void ParticleSystemQuad::useDefaultTexture() {
    // The rectangle must match the side of the picture defaultDot() makes.
    setTextureWithRect(defaultDot(), Rect(0, 0, 32, 32));
}

bool ParticleSystemQuad::initWithFile(const std::string& plistFile) {
    ValueMap d = FileUtils::getInstance()->getValueMapFromFile(plistFile);
    if (d.empty()) {
        eng::log("ParticleSystemQuad: missing or broken particle file \"%s\"", plistFile.c_str());
        // A default emitter keeps the caller going.
        return initWithTotalParticles(0);
    }
    return initWithDictionary(d, plistFile);
}

bool ParticleSystemQuad::initWithDictionary(const ValueMap& d, const std::string& plistFile) {
    // Comes before the other fields because it sets the total that the emission rate below is
    // worked out from, and installs the dot that remains if no picture can be loaded.
    if (!initWithTotalParticles(clampToInt<int>(num(d, "maxParticles", 100)))) return false;
    angle_ = num(d, "angle");
    angleVar_ = num(d, "angleVariance");
    // A file without a duration runs until stopSystem() is called.
    duration_ = num(d, "duration", kDurationInfinity);
    blend_.src = clampToInt<uint32_t>(num(d, "blendFuncSource", blend::SRC_ALPHA), blend::SRC_ALPHA);
    blend_.dst = clampToInt<uint32_t>(num(d, "blendFuncDestination", blend::ONE_MINUS_SRC_ALPHA),
                                      blend::ONE_MINUS_SRC_ALPHA);
    startColor_ = {num(d, "startColorRed"), num(d, "startColorGreen"), num(d, "startColorBlue"),
                   num(d, "startColorAlpha")};
    startColorVar_ = {num(d, "startColorVarianceRed"), num(d, "startColorVarianceGreen"),
                      num(d, "startColorVarianceBlue"), num(d, "startColorVarianceAlpha")};
    endColor_ = {num(d, "finishColorRed"), num(d, "finishColorGreen"), num(d, "finishColorBlue"),
                 num(d, "finishColorAlpha")};
    endColorVar_ = {num(d, "finishColorVarianceRed"), num(d, "finishColorVarianceGreen"),
                    num(d, "finishColorVarianceBlue"), num(d, "finishColorVarianceAlpha")};
    startSize_ = num(d, "startParticleSize");
    startSizeVar_ = num(d, "startParticleSizeVariance");
    // A value of -1 here equals kStartSizeEqualToEndSize and keeps each particle at its start
    // size; a missing key gives 0, which shrinks particles away.
    endSize_ = num(d, "finishParticleSize");
    endSizeVar_ = num(d, "finishParticleSizeVariance");
    sourcePosition_ = Vec2(num(d, "sourcePositionx"), num(d, "sourcePositiony"));
    posVar_ = Vec2(num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey"));
    startSpin_ = num(d, "rotationStart");
    startSpinVar_ = num(d, "rotationStartVariance");
    endSpin_ = num(d, "rotationEnd");
    endSpinVar_ = num(d, "rotationEndVariance");
    // Only 1 selects radius mode; any other number falls back to gravity mode.
    mode_ = clampToInt<int>(num(d, "emitterType")) == 1 ? Mode::RADIUS : Mode::GRAVITY;
    gravity_ = Vec2(num(d, "gravityx"), num(d, "gravityy"));
    speed_ = num(d, "speed");
    speedVar_ = num(d, "speedVariance");
    radialAccel_ = num(d, "radialAcceleration");
    radialAccelVar_ = num(d, "radialAccelVariance");
    tangentialAccel_ = num(d, "tangentialAcceleration");
    tangentialAccelVar_ = num(d, "tangentialAccelVariance");
    // The file's maximum radius is where a particle starts and its minimum is where it ends, so
    // particles normally spiral inwards.
    startRadius_ = num(d, "maxRadius");
    startRadiusVar_ = num(d, "maxRadiusVariance");
    endRadius_ = num(d, "minRadius");
    endRadiusVar_ = num(d, "minRadiusVariance");
    rotatePerSecond_ = num(d, "rotatePerSecond");
    rotatePerSecondVar_ = num(d, "rotatePerSecondVariance");
    life_ = num(d, "particleLifespan", 1.f);
    lifeVar_ = num(d, "particleLifespanVariance");
    // Without a rate of its own, a file gets the one that keeps the emitter about full: 100
    // particles living 2 seconds need 50 a second. It uses the total after clamping and the life
    // read just above. A life of 0 or less gives rate 0, which emits nothing.
    emissionRate_ = d.count("emissionRate") ? num(d, "emissionRate")
                                            : (life_ > 0.f ? static_cast<float>(total_) / life_ : 0.f);
    // 0 and unknown numbers leave the type as it was, which is FREE on a new emitter.
    const int positionType = clampToInt<int>(num(d, "positionType", 0));
    if (positionType == 2) positionType_ = PositionType::GROUPED;
    if (positionType == 1) positionType_ = PositionType::RELATIVE;

    // The embedded picture wins over the named one. When both fail, the dot set at the start
    // stays, so the result is not an error.
    if (!embeddedTexture(d, plistFile)) useFileTexture(d, plistFile);
    return true;
}

bool ParticleSystemQuad::embeddedTexture(const ValueMap& d, const std::string& plistFile) {
    auto data = d.find("textureImageData");
    if (data == d.end() || data->second.getType() != Value::Type::STRING || data->second.asString().empty())
        return false;
    // Every emitter of one file shares the picture: a pool of thirty dots decodes it once.
    const std::string full = FileUtils::getInstance()->fullPathForFilename(plistFile);
    // The resolved path makes different spellings of one file share an entry, and the suffix keeps
    // the picture's key distinct from the particle file's path.
    const std::string key = (full.empty() ? plistFile : full) + "#textureImageData";
    TextureCache* cache = TextureCache::getInstance();
    if (Texture2D* cached = cache->getTextureForKey(key)) {
        setTexture(cached);
        return true;
    }
    Image image;
    if (!decodeEmbeddedPicture(data->second.asString(), image)) {
        // Remembers the keys already reported, so many emitters of one broken file write a single
        // line to the log.
        static std::unordered_set<std::string> logged;
        if (logged.insert(key).second)
            eng::log("ParticleSystemQuad: the picture inside \"%s\" cannot be read", plistFile.c_str());
        return false;
    }
    Texture2D* t = cache->addImage(&image, key);
    if (!t) return false;
    setTexture(t);
    return true;
}

bool ParticleSystemQuad::useFileTexture(const ValueMap& d, const std::string& plistFile) {
    auto tex = d.find("textureFileName");
    if (tex == d.end() || tex->second.asString().empty()) return false;
    // The picture is named relative to the particle file's folder, or as a resource path.
    std::string name = tex->second.asString();
    const size_t slash = plistFile.rfind('/');
    // For "fx/a.plist" naming "dot.png" this gives "fx/dot.png", tried first, and then plain
    // "dot.png". A particle file without a folder gives the same name twice.
    std::string beside = (slash == std::string::npos ? std::string() : plistFile.substr(0, slash + 1)) + name;
    Texture2D* t = nullptr;
    if (FileUtils::getInstance()->isFileExist(beside)) t = TextureCache::getInstance()->addImage(beside);
    if (!t) t = TextureCache::getInstance()->addImage(name);
    if (!t) return false;
    setTexture(t);
    return true;
}

void ParticleSystemQuad::setOwnRandomSeed(uint32_t seed) {
    // Replaces any earlier stream, so calling this again restarts the sequence from the seed.
    // Particles already alive are not affected.
    ownRandom_ = std::make_unique<std::mt19937>(seed);
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    if (!texture) return;
    setTextureWithRect(texture, Rect(Vec2(), texture->getContentSize()));
}

// Ignores a null texture and keeps the current one, so an emitter that has been set up does not
// lose its picture.
void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    if (!texture) return;
    // Retain comes before release because the new texture may be the current one, and releasing
    // first could destroy it.
    ENG_SAFE_RETAIN(texture);
    ENG_SAFE_RELEASE(texture_);
    texture_ = texture;
    texRect_ = rect;
}

void ParticleSystemQuad::setDisplayFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return;
    setTextureWithRect(frame->getTexture(), frame->getRect());
}

// Ends emission only: update() goes on ageing the live particles, and auto-remove waits for the
// last of them.
void ParticleSystemQuad::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0.f;
}

// Removes live particles at once and restarts the clock. Settings and the emitter's own random
// stream carry on unchanged. An emitter that auto-removed itself needs this before being added
// again, or its next update() finds it inactive and empty and removes it once more.
void ParticleSystemQuad::resetSystem() {
    active_ = true;
    elapsed_ = 0.f;
    emitCounter_ = 0.f;
    particles_.clear();
}

void ParticleSystemQuad::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// The node's origin in world space for FREE and its position in the parent for RELATIVE. GROUPED
// needs no record, since draw() applies the node's current transform to the whole particle.
Vec2 ParticleSystemQuad::emitterOrigin() const {
    switch (positionType_) {
        case PositionType::FREE:
            return convertToWorldSpace(Vec2());
        case PositionType::RELATIVE:
            return getPosition();
        case PositionType::GROUPED:
            break;
    }
    return Vec2();
}

// Each property is its base value plus its variance times a random number from -1 to 1, so a life
// of 2 with variance 0.5 falls between 1.5 and 2.5. Start and end values are both picked here and
// stored as a start plus a change per second, which update() only has to add up.
void ParticleSystemQuad::emitOne() {
    std::mt19937* own = ownRandom_.get();
    Particle p{};
    // A life of 0 is allowed: update() ages new particles in the same call, so such a particle is
    // gone before it can be drawn.
    p.timeToLive = std::max(0.f, life_ + lifeVar_ * rand11(own));
    p.pos = sourcePosition_ + Vec2(posVar_.x * rand11(own), posVar_.y * rand11(own));
    auto clamp01 = [](float v) { return clampf(v, 0.f, 1.f); };
    Color4F s{clamp01(startColor_.r + startColorVar_.r * rand11(own)),
              clamp01(startColor_.g + startColorVar_.g * rand11(own)),
              clamp01(startColor_.b + startColorVar_.b * rand11(own)),
              clamp01(startColor_.a + startColorVar_.a * rand11(own))};
    Color4F e{clamp01(endColor_.r + endColorVar_.r * rand11(own)),
              clamp01(endColor_.g + endColorVar_.g * rand11(own)),
              clamp01(endColor_.b + endColorVar_.b * rand11(own)),
              clamp01(endColor_.a + endColorVar_.a * rand11(own))};
    p.color = s;
    // Stands in for a zero life in the divisions below, which would otherwise give infinite or NaN
    // rates.
    const float ttl = p.timeToLive > 0.f ? p.timeToLive : 1.f;
    p.deltaColor = {(e.r - s.r) / ttl, (e.g - s.g) / ttl, (e.b - s.b) / ttl, (e.a - s.a) / ttl};
    p.size = std::max(0.f, startSize_ + startSizeVar_ * rand11(own));
    if (endSize_ == kStartSizeEqualToEndSize) {
        p.deltaSize = 0.f;
    } else {
        // A particle going from size 32 to 8 over 2 seconds changes by -12 a second. The end size
        // is floored at 0 before the rate is taken.
        p.deltaSize = (std::max(0.f, endSize_ + endSizeVar_ * rand11(own)) - p.size) / ttl;
    }
    const float spinStart = startSpin_ + startSpinVar_ * rand11(own);
    const float spinEnd = endSpin_ + endSpinVar_ * rand11(own);
    p.rotation = spinStart;
    p.deltaRotation = (spinEnd - spinStart) / ttl;
    p.startPos = emitterOrigin();
    const float a = degreesToRadians(angle_ + angleVar_ * rand11(own));
    if (mode_ == Mode::GRAVITY) {
        // Angle 90 points along positive y. In this mode the vector is a velocity in units per
        // second.
        p.dir = Vec2(std::cos(a), std::sin(a)) * (speed_ + speedVar_ * rand11(own));
        p.radialAccel = radialAccel_ + radialAccelVar_ * rand11(own);
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * rand11(own);
    } else {
        const float r0 = startRadius_ + startRadiusVar_ * rand11(own);
        // The sentinel keeps the particle on a circle of its own start radius, variance included.
        const float r1 =
            endRadius_ == kStartRadiusEqualToEndRadius ? r0 : endRadius_ + endRadiusVar_ * rand11(own);
        p.radius = r0;
        p.deltaRadius = (r1 - r0) / ttl;
        p.angle = a;
        // Converted here, so the field holds radians per second and update() can add it straight
        // to the angle.
        p.degreesPerSecond = degreesToRadians(rotatePerSecond_ + rotatePerSecondVar_ * rand11(own));
    }
    particles_.push_back(p);
}

// Emits first, then ages and moves every particle, new ones included, and checks for auto-remove
// last, when the list is up to date.
void ParticleSystemQuad::update(float dt) {
    if (active_ && emissionRate_ > 0.f) {
        // Seconds per particle. At 50 a second this is 0.02, so a frame of 0.05 starting from an
        // empty counter emits two and carries about 0.01 over to the next frame.
        const float rate = 1.f / emissionRate_;
        // Time does not build up while the emitter is full; otherwise a long full spell would be
        // paid back as a burst once places came free.
        if (static_cast<int>(particles_.size()) < total_) emitCounter_ += dt;
        // A frame fills at most the free places (the total is bounded), however huge the rate:
        // at such a rate `emitCounter_ - rate` rounds back to itself.
        while (static_cast<int>(particles_.size()) < total_ && emitCounter_ > rate) {
            emitOne();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        // Checked after emitting, so the frame that passes the end of the run still gives its
        // particles.
        if (duration_ != kDurationInfinity && elapsed_ > duration_) stopSystem();
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            // Overwrites the dead particle with the last one, which avoids shifting the list but
            // changes drawing order. The index stays put so the moved particle gets its own turn,
            // and `p` must not be used after the pop.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (mode_ == Mode::GRAVITY) {
            // Positions are relative to the emitter, so this is the direction away from its
            // origin. The tangential one is a quarter turn counterclockwise: (1, 0) gives (0, 1).
            Vec2 radial = p.pos.getNormalized();
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = gravity_ + radial * p.radialAccel + tangential * p.tangentialAccel;
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is rebuilt from angle and radius each time, so the source position
            // picked in emitOne() has no effect in this mode. The minus signs put angle 0 to the
            // left of the emitter.
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // An endless emitter gets here only after stopSystem(), since nothing else clears the active
    // flag.
    if (autoRemove_ && !active_ && particles_.empty() && getParent()) {
        unscheduleUpdate();
        removeFromParent();  // may free this node; nothing after this line touches it
    }
}

void ParticleSystemQuad::draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t) {
    if (particles_.empty() || !texture_) return;
    // The buffer is a member so that its memory is reused from frame to frame.
    quads_.resize(particles_.size());
    const float tw = static_cast<float>(texture_->getPixelsWide()),
                th = static_cast<float>(texture_->getPixelsHigh());
    // Turns the rectangle into fractions of the texture: 32 by 32 at (32, 0) in a 64 by 64 texture
    // gives u from 0.5 to 1 and v from 0 to 0.5.
    const float u0 = texRect_.origin.x / tw, u1 = (texRect_.origin.x + texRect_.size.width) / tw;
    const float v0 = texRect_.origin.y / th, v1 = (texRect_.origin.y + texRect_.size.height) / th;
    const bool pm = texture_->hasPremultipliedAlpha();
    // Premultiplied pictures take premultiplied colours; a file's SRC_ALPHA source becomes ONE.
    BlendFunc bf = blend_;
    if (pm && bf.src == blend::SRC_ALPHA) bf.src = blend::ONE;
    const float opacity = getDisplayedOpacity() / 255.f;
    const Color3B tint = getDisplayedColor();
    // FREE particles keep their world place: only the node's rotation and scale apply to them.
    AffineTransform linear = nodeToWorld;
    linear.tx = linear.ty = 0.f;
    // Used by RELATIVE particles only, and worked out once rather than for each corner.
    AffineTransform parentToWorld =
        getParent() ? getParent()->getNodeToWorldTransform() : AffineTransform::IDENTITY;
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        const float a = unitOrZero(p.color.a) * opacity;
        // Full red at alpha 0.5 is sent as 127 for a premultiplied picture and as 255 for any
        // other.
        const float m = pm ? a : 1.f;
        const Color4B c(colourByte(p.color.r * tint.r / 255.f * m),
                        colourByte(p.color.g * tint.g / 255.f * m),
                        colourByte(p.color.b * tint.b / 255.f * m), colourByte(a));
        const float half = p.size * 0.5f;
        // Particle rotation is in clockwise degrees, while the corner formula turns
        // counterclockwise for positive angles, hence the minus.
        const float r = -degreesToRadians(p.rotation);
        const float cr = std::cos(r), sr = std::sin(r);
        auto corner = [&](float x, float y) {
            Vec2 local(p.pos.x + x * cr - y * sr, p.pos.y + x * sr + y * cr);
            switch (positionType_) {
                case PositionType::GROUPED:
                    return nodeToWorld.apply(local);
                case PositionType::FREE:
                    return linear.apply(local) + p.startPos;
                case PositionType::RELATIVE:
                    break;
            }
            AffineTransform toParent = getNodeToParentTransform();
            // Keeps the node's current rotation and scale but swaps its position for the one at
            // emission. Moving the node therefore leaves these particles behind, while moving its
            // parent carries them along.
            toParent.tx = p.startPos.x - getAnchorPointInPoints().x;
            toParent.ty = p.startPos.y - getAnchorPointInPoints().y;
            return parentToWorld.apply(toParent.apply(local));
        };
        auto put = [&](V2F_C4B_T2F& v, Vec2 pos, float u, float vv) {
            v.x = pos.x;
            v.y = pos.y;
            v.color = c;
            v.u = u;
            v.v = vv;
        };
        // The bottom corners take v1 and the top ones v0, because the texture rectangle is
        // measured from the top edge while y grows upwards.
        put(quads_[i].bl, corner(-half, -half), u0, v1);
        put(quads_[i].br, corner(half, -half), u1, v1);
        put(quads_[i].tl, corner(-half, half), u0, v0);
        put(quads_[i].tr, corner(half, half), u1, v0);
    }
    renderer->drawQuads(texture_, quads_.data(), quads_.size(), bf);
}

std::string ParticleSystemQuad::getDescription() const {
    return "<ParticleSystemQuad | Tag = " + std::to_string(getTag()) + ">";
}

}  // namespace eng
