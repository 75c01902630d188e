/*
 * Plays keyframe animation on a node and the children below it, moving a playhead over a frame
 * range and reporting event frames, the last frame and the end of a named animation. Starting on a
 * target resolves each track's path to a node. Each step then advances the playhead, writes the
 * values for that frame to the nodes, and only then runs callbacks. A callback may pause, restart
 * or drop the timeline, so every such change raises a generation counter that the running step
 * compares before it goes on. The apply and event code relies on keys and events staying sorted by
 * frame.
 */
#include "engine/layout/Timeline.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/actions/Easing.h"
#include "engine/base/Log.h"
#include "engine/base/MissRecorder.h"
#include "engine/base/NumericCast.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng {

namespace {
// Frame times are sums of dt * fps; this keeps 60 steps of 1/60 s at 60 fps on frame 60, not 59.999.
constexpr double kFrameSlack = 1e-4;
// A looping step that spans more passes than this (a huge dt on a tiny loop) drops the rest.
constexpr int kMaxPassesPerStep = 1000;

// Maps progress between two keys to a blend factor. The back curves overshoot, so the result can
// leave 0..1 and callers that need a bounded value must clamp it.
float eased(Timeline::Ease ease, float t) {
    using E = Timeline::Ease;
    switch (ease) {
        case E::Linear:
            return t;
        case E::QuadIn:
            return easing::quadraticIn(t);
        case E::QuadOut:
            return easing::quadraticOut(t);
        case E::QuadInOut:
            return easing::quadraticInOut(t);
        case E::SineIn:
            return easing::sineIn(t);
        case E::SineOut:
            return easing::sineOut(t);
        case E::SineInOut:
            return easing::sineInOut(t);
        case E::BackIn:
            return easing::backIn(t);
        case E::BackOut:
            return easing::backOut(t);
        case E::BackInOut:
            return easing::backInOut(t);
        // A factor of 0 holds the earlier key's value until the playhead reaches the next key,
        // where that key takes over.
        case E::Instant:
            return 0.f;
    }
    return t;
}

// These properties have no value in between, so applyTrack sets them once per key instead of
// blending.
bool isStepped(Timeline::Property p) {
    return p == Timeline::Property::Visible || p == Timeline::Property::Frame ||
           p == Timeline::Property::ZOrder;
}

// Walks one name per level: "body/arm" looks for "body" under the start node, then "arm" under
// that. An empty path gives the start node itself, and the first name not found ends the walk with
// null.
Node* childByPath(Node* from, const std::string& path) {
    Node* node = from;
    size_t pos = 0;
    while (node && pos <= path.size() && !path.empty()) {
        size_t slash = path.find('/', pos);
        std::string name = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        node = node->getChildByName(name);
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    return node;
}
}  // namespace

Timeline::Timeline() = default;

// Child nodes held by bindTracks must be released even when stop was not called.
Timeline::~Timeline() {
    unbindTracks();
}

Timeline* Timeline::create() {
    return createAutoreleased<Timeline>();
}

// Adding a name that exists replaces its range, so names stay unique. The range does not extend
// duration_; only keys and events do.
void Timeline::addAnimation(const std::string& name, int start, int end) {
    for (auto& a : animations_) {
        if (a.name == name) {
            a.start = start;
            a.end = end;
            return;
        }
    }
    animations_.push_back({name, start, end});
}

// The returned index is what addKey takes. The path is looked up later, in bindTracks.
int Timeline::addTrack(const std::string& nodePath, Property property) {
    Track t;
    t.path = nodePath;
    t.property = property;
    tracks_.push_back(std::move(t));
    return int(tracks_.size()) - 1;
}

// Keeps keys sorted, which applyTrack's binary search needs. A key on a frame already used goes
// after the older one and wins once that frame is reached. An unknown track index is ignored.
void Timeline::addKey(int track, const Key& key) {
    if (track < 0 || size_t(track) >= tracks_.size()) return;
    auto& keys = tracks_[size_t(track)].keys;
    auto at = std::upper_bound(keys.begin(), keys.end(), key.frame,
                               [](int f, const Key& k) { return f < k.frame; });
    keys.insert(at, key);
    if (key.frame > duration_) duration_ = key.frame;
}

// Events on the same frame fire in the order they were added. A late event also lengthens
// duration_, the end used when playing without an end frame.
void Timeline::addEventFrame(int frame, const std::string& text) {
    auto at = std::upper_bound(events_.begin(), events_.end(), frame,
                               [](int f, const Event& e) { return f < e.frame; });
    events_.insert(at, {frame, text});
    if (frame > duration_) duration_ = frame;
}

bool Timeline::hasAnimation(const std::string& name) const {
    return getAnimation(name) != nullptr;
}

const Timeline::Animation* Timeline::getAnimation(const std::string& name) const {
    for (const auto& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

bool Timeline::hasEventFrame(const std::string& text) const {
    return std::any_of(events_.begin(), events_.end(), [&](const Event& e) { return e.text == text; });
}

void Timeline::setFrameEventCallFunc(std::function<void(const std::string&)> callback) {
    eventCallback_ = std::move(callback);
}

// An empty callback removes the entry, so whatever step finds in the map can be called without a
// check.
void Timeline::setAnimationEndCallFunc(const std::string& name, std::function<void()> callback) {
    if (callback)
        endCallbacks_[name] = std::move(callback);
    else
        endCallbacks_.erase(name);
}

int Timeline::getCurrentFrame() const {
    // The slack keeps rounding from showing the previous frame: 59.99995 gives 60, not 59.
    return int(std::floor(current_ + kFrameSlack));
}

// --- playing ------------------------------------------------------------------------------

void Timeline::start(int startFrame, int endFrame, bool loop, const std::string& animation) {
    // Tells a step that is waiting on a callback that playback was redirected, so it must not
    // touch the new position.
    ++generation_;
    start_ = std::max(0, startFrame);
    end_ = std::max(start_, endFrame);
    loop_ = loop;
    animation_ = animation;
    current_ = start_;
    lastEvent_ = start_ - 0.5;  // the start frame's own events are due on the first step
    playing_ = true;
    apply(current_);
}

// An unknown name is reported and leaves the current playback as it was.
bool Timeline::play(const std::string& name, bool loop) {
    const Animation* a = getAnimation(name);
    if (!a) {
        MissRecorder::getInstance()->report(MissRecorder::Kind::Animation, name,
                                            source_.empty() ? "timeline" : source_);
        return false;
    }
    Animation copy = *a;
    start(copy.start, copy.end, loop, copy.name);
    return true;
}

void Timeline::gotoFrameAndPlay(int startFrame, bool loop) {
    // The empty name means no animation-end callback fires for this range.
    start(startFrame, duration_, loop, "");
}

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    start(startFrame, endFrame, loop, "");
}

void Timeline::gotoFrameAndPause(int frame) {
    ++generation_;
    playing_ = false;
    current_ = std::max(0, frame);
    // Events on the frame jumped to count as delivered and do not fire on resume.
    lastEvent_ = current_;
    apply(current_);
}

void Timeline::pause() {
    ++generation_;
    playing_ = false;
}

void Timeline::resume() {
    ++generation_;
    // A finished single pass stays finished; anything else goes on from where it was held.
    playing_ = loop_ || current_ + kFrameSlack < end_;
}

// --- action ---------------------------------------------------------------------------------

Timeline* Timeline::clone() const {
    // The copy gets the tracks, ranges and events but not the callbacks, the playhead or the bound
    // nodes, so it must be played and started on its own target.
    Timeline* t = Timeline::create();
    t->fps_ = fps_;
    t->duration_ = duration_;
    t->speed_ = speed_;
    t->animations_ = animations_;
    t->events_ = events_;
    t->source_ = source_;
    for (const auto& tr : tracks_) {
        Track copy;
        copy.path = tr.path;
        copy.property = tr.property;
        copy.keys = tr.keys;
        t->tracks_.push_back(std::move(copy));
    }
    return t;
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Binding reads target_, so it follows the base call. A frame requested before there was a
    // target is shown right after.
    bindTracks();
    if (pendingApply_) apply(current_);
}

void Timeline::stop() {
    unbindTracks();
    Action::stop();
}

void Timeline::bindTracks() {
    unbindTracks();
    if (!target_) return;
    // Remembered apart from target_ because on a restart target_ is already the new node when
    // unbindTracks runs. Comparing with the old one keeps retain and release paired.
    boundTarget_ = target_;
    for (auto& t : tracks_) {
        t.node = t.path.empty() ? target_ : childByPath(target_, t.path);
        // No key index equals -2, so the first apply after binding sets stepped properties again.
        t.lastKey = -2;
        // A part removed from the layout keeps its animation instead of dangling. The node the
        // timeline runs on is not held: its action list holds the timeline, and it drops the
        // timeline when it is cleaned up.
        if (t.node && t.node != target_) {
            t.node->retain();
        } else if (!t.node) {
            std::string where = (source_.empty() ? std::string("timeline") : source_) + " on node \"" +
                                target_->getName() + "\"";
            MissRecorder::getInstance()->report(MissRecorder::Kind::Node, t.path, where);
        }
    }
}

void Timeline::unbindTracks() {
    for (auto& t : tracks_) {
        if (t.node && t.node != boundTarget_) t.node->release();
        t.node = nullptr;
    }
    boundTarget_ = nullptr;
}

void Timeline::apply(double frame) {
    if (!target_) {
        pendingApply_ = true;  // shown as soon as the timeline starts on its node
        return;
    }
    pendingApply_ = false;
    for (auto& t : tracks_)
        if (t.node && !t.keys.empty()) applyTrack(t, frame);
}

void Timeline::applyTrack(Track& t, double frame) {
    const auto& keys = t.keys;
    // Finds the first key after the frame; the one before it is in force. With keys at 10 and 20,
    // frame 15 gives index 0 and frame 5 gives -1.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame + kFrameSlack,
                                 [](double f, const Key& k) { return f < double(k.frame); });
    int index = int(next - keys.begin()) - 1;
    if (index < 0) return;  // before its first key a track leaves the node as the layout made it
    const Key& a = keys[size_t(index)];
    Node* n = t.node;

    if (isStepped(t.property)) {
        if (index == t.lastKey) return;  // a frame swap or re-order only when the key changes
        t.lastKey = index;
        switch (t.property) {
            case Property::Visible:
                n->setVisible(a.x != 0.f);
                break;
            case Property::ZOrder:
                n->setLocalZOrder(clampToInt<int>(a.x));
                break;
            case Property::Frame:
                if (auto* sprite = dynamic_cast<Sprite*>(n)) {
                    SpriteFrame* picture = SpriteFrameCache::getInstance()->getSpriteFrameByName(a.text);
                    if (picture) {
                        sprite->setSpriteFrame(picture);
                    } else {  // the sprite keeps its picture
                        MissRecorder::getInstance()->report(
                            MissRecorder::Kind::Frame, a.text,
                            (source_.empty() ? std::string("timeline") : source_) + " track \"" + t.path +
                                "\"");
                    }
                }
                break;
            default:
                break;
        }
        return;
    }

    float k = 0.f;
    // Past the last key both ends are the same key, so its value holds.
    const Key* b = &a;
    if (next != keys.end()) {
        b = &*next;
        float span = float(b->frame - a.frame);
        // Linear keys x=100 at frame 10 and x=200 at frame 20 give k=0.5 at frame 15, so x is 150.
        k = span > 0.f ? eased(a.ease, float((frame - a.frame) / span)) : 1.f;
    }
    auto mix = [k](float u, float v) { return u + (v - u) * k; };
    switch (t.property) {
        case Property::Position:
            n->setPosition(mix(a.x, b->x), mix(a.y, b->y));
            break;
        case Property::Scale:
            n->setScale(mix(a.x, b->x), mix(a.y, b->y));
            break;
        case Property::Rotation:
            n->setRotation(mix(a.x, b->x));
            break;
        case Property::Skew:
            n->setSkewX(mix(a.x, b->x));
            n->setSkewY(mix(a.y, b->y));
            break;
        case Property::Opacity:
            // Clamped before the cast because an overshooting curve can pass the limits: 280 would
            // wrap to 24 in a uint8_t.
            n->setOpacity(uint8_t(std::lround(std::min(255.f, std::max(0.f, mix(a.x, b->x))))));
            break;
        case Property::Color:
            n->setColor(Color3B(clampToInt<uint8_t>(std::round(mix(a.r, b->r))),
                                clampToInt<uint8_t>(std::round(mix(a.g, b->g))),
                                clampToInt<uint8_t>(std::round(mix(a.b, b->b)))));
            break;
        default:
            break;
    }
}

// Runs a callback and returns whether the caller may carry on. Exceptions are caught here so that
// step still reaches its closing release.
bool Timeline::invoke(const std::function<void()>& fn, unsigned generation, const char* what) {
    try {
        fn();
    } catch (const std::exception& e) {
        eng::log("timeline %s: %s callback threw: %s", source_.c_str(), what, e.what());
    } catch (...) {
        eng::log("timeline %s: %s callback threw", source_.c_str(), what);
    }
    // Stopped (the node removed, its actions dropped) or redirected by another play or goto.
    return target_ != nullptr && generation == generation_;
}

// Fires events after `from` up to and including `to`; false means a callback stopped or redirected
// playback. With a range starting at 10, `from` is 9.5, so frame 10 is due and frame 9 is not.
bool Timeline::fireEvents(double from, double to, unsigned generation) {
    for (size_t i = 0; i < events_.size(); ++i) {
        double f = events_[i].frame;
        if (f <= from + kFrameSlack || f > to + kFrameSlack) continue;
        lastEvent_ = f;  // a callback that redirects nothing still sees this event as delivered
        if (events_[i].text.empty() || !eventCallback_) continue;
        auto callback = eventCallback_;  // the callback may replace itself
        // Copied because a callback that adds events can move the vector's storage.
        std::string text = events_[i].text;
        if (!invoke([&] { callback(text); }, generation, "frame event")) return false;
    }
    // Moves the window on even when nothing fired, so the next step does not scan these frames
    // again.
    lastEvent_ = std::max(lastEvent_, to);
    return true;
}

// Handles one range pass per loop turn. In a looping range 0..60 at frame 58, a step of 7 frames
// has goal 65: it plays to 60, runs the end callbacks, then starts again with goal 5.
void Timeline::step(float dt) {
    if (!playing_ || !target_) return;
    double goal = current_ + std::max(0.0, double(dt) * fps_ * speed_);
    unsigned generation = generation_;
    retain();  // a callback may drop this timeline from its node
    for (int pass = 0; pass < kMaxPassesPerStep; ++pass) {
        if (goal + kFrameSlack < end_) {
            current_ = goal;
            apply(current_);
            fireEvents(lastEvent_, current_, generation);
            break;
        }
        // Stops exactly on the end frame, so the final pose and its events are not skipped by a
        // large step.
        current_ = end_;
        apply(current_);
        if (!fireEvents(lastEvent_, end_, generation)) break;
        // Cleared before the callbacks run, so one that calls play keeps the timeline playing.
        if (!loop_) playing_ = false;
        if (lastFrameCallback_) {
            auto cb = lastFrameCallback_;
            if (!invoke(cb, generation, "last frame")) break;
        }
        auto end = animation_.empty() ? endCallbacks_.end() : endCallbacks_.find(animation_);
        if (end != endCallbacks_.end()) {
            auto cb = end->second;
            if (!invoke(cb, generation, "animation end")) break;
        }
        if (!loop_) break;
        // The next pass starts at the start frame with the rest of the step.
        double rest = goal - end_;
        current_ = start_;
        lastEvent_ = start_ - 0.5;
        // A range without length never uses up the rest, so it ends after one pass per step.
        if (end_ <= start_) {
            apply(current_);
            break;
        }
        goal = start_ + rest;
    }
    // May destroy this timeline if a callback dropped it, so no member may be used after this.
    release();
}

}  // namespace eng
