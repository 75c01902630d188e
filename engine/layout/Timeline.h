#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

class Node;

// A layout's animation: tracks of keyframes that move, scale, turn, skew, fade, tint, show or hide,
// re-picture and re-order the nodes under the node it runs on, named animations (frame ranges) and
// event frames carrying a text. It runs as an action of that node and never finishes on its own.
//
// Tracks name their node by path from the node the timeline runs on ("" is that node, "a/b" its
// child a's child b), so one file's timeline can animate another layout's node that has the same
// children. Paths are resolved when the timeline starts on a node. Before its first key a track
// leaves its node as it is; after its last key the last value holds.
//
// Frame events: every event frame in (previous frame, current frame] fires once per pass, the end
// frame included, however large the step; the start frame of a pass counts as reached.
class Timeline : public Action {
public:
    enum class Property { Position, Scale, Rotation, Skew, Opacity, Color, Visible, Frame, ZOrder };
    enum class Ease {
        Linear,
        QuadIn,
        QuadOut,
        QuadInOut,
        SineIn,
        SineOut,
        SineInOut,
        BackIn,
        BackOut,
        BackInOut,
        Instant  // holds the key's value until the next key
    };

    struct Key {
        int frame = 0;
        float x = 0.f, y = 0.f;  // position, scale, skew; x alone for rotation, opacity, visible, z
        uint8_t r = 255, g = 255, b = 255;  // colour
        std::string text;                   // sprite-frame name
        Ease ease = Ease::Linear;           // shapes the way to the next key
    };
    struct Animation {
        std::string name;
        int start = 0, end = 0;  // both frames included
    };

    static Timeline* create();
    bool init() { return true; }

    // --- building -------------------------------------------------------------------------
    void setFrameRate(float fps) { fps_ = fps > 0.f ? fps : 60.f; }
    float getFrameRate() const { return fps_; }
    void setDuration(int frames) { duration_ = frames > 0 ? frames : 0; }
    int getDuration() const { return duration_; }  // the last frame
    void addAnimation(const std::string& name, int start, int end);
    // Keys are kept sorted by frame; returns the track's index.
    int addTrack(const std::string& nodePath, Property property);
    void addKey(int track, const Key& key);
    void addEventFrame(int frame, const std::string& text);
    // Names the file the timeline came from, for the misses it reports.
    void setSource(const std::string& source) { source_ = source; }
    const std::string& getSource() const { return source_; }

    bool hasAnimation(const std::string& name) const;
    const Animation* getAnimation(const std::string& name) const;
    const std::vector<Animation>& getAnimations() const { return animations_; }
    bool hasEventFrame(const std::string& text) const;
    size_t getTrackCount() const { return tracks_.size(); }

    // --- playing --------------------------------------------------------------------------
    // Plays a named animation; an unknown name changes nothing and returns false.
    bool play(const std::string& name, bool loop);
    // Plays from a frame to the last frame of the timeline (looping back to that frame).
    void gotoFrameAndPlay(int startFrame, bool loop);
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    void gotoFrameAndPause(int frame);  // shows that frame and holds it
    void pause();                       // holds where it is
    void resume();
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }
    int getCurrentFrame() const;
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }
    void setTimeSpeed(float speed) { speed_ = speed > 0.f ? speed : 0.f; }
    float getTimeSpeed() const { return speed_; }

    // Installing replaces the previous callback; an empty function removes it.
    void setFrameEventCallFunc(std::function<void(const std::string& text)> callback);
    void clearFrameEventCallFunc() { eventCallback_ = nullptr; }
    // Called each time playback reaches the last frame of what it plays (each pass of a loop).
    void setLastFrameCallFunc(std::function<void()> callback) { lastFrameCallback_ = std::move(callback); }
    void clearLastFrameCallFunc() { lastFrameCallback_ = nullptr; }
    // Called each time the named animation reaches its end frame; an empty function removes it.
    void setAnimationEndCallFunc(const std::string& name, std::function<void()> callback);

    // --- action -----------------------------------------------------------------------------
    Timeline* clone() const override;  // the tracks, animations and events; not the callbacks
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

    ~Timeline() override;

    Timeline();

private:
    struct Track {
        std::string path;
        Property property;
        std::vector<Key> keys;
        Node* node = nullptr;  // held while bound
        int lastKey = -2;      // the key a stepped property last applied
    };
    struct Event {
        int frame;
        std::string text;
    };

    void bindTracks();
    void unbindTracks();
    void apply(double frame);
    void applyTrack(Track& track, double frame);
    void start(int startFrame, int endFrame, bool loop, const std::string& animation);
    // Fires the events in (from, to]; false when a callback changed what plays.
    bool fireEvents(double from, double to, unsigned generation);
    bool invoke(const std::function<void()>& fn, unsigned generation, const char* what);

    float fps_ = 60.f;
    int duration_ = 0;
    float speed_ = 1.f;
    std::vector<Animation> animations_;
    std::vector<Track> tracks_;
    Node* boundTarget_ = nullptr;  // the node the tracks were bound on (not held)
    std::vector<Event> events_;    // sorted by frame, stable
    std::string source_;

    bool playing_ = false;
    bool loop_ = false;
    int start_ = 0, end_ = 0;
    double current_ = 0.0;
    double lastEvent_ = -1.0;  // events after this frame and up to the current one are still due
    std::string animation_;    // the named animation playing, if any
    unsigned generation_ = 0;  // bumped by every play, goto and stop, so callbacks can redirect a step
    bool pendingApply_ = false;

    std::function<void(const std::string&)> eventCallback_;
    std::function<void()> lastFrameCallback_;
    std::map<std::string, std::function<void()>> endCallbacks_;
};

}  // namespace eng
