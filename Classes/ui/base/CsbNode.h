#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace eng {
class Timeline;
namespace ui {
class Widget;
}
}  // namespace eng

// A node built from a layout file with its timeline: parts found by slash paths ("root/btn_close"),
// buttons with the press animation, the click sound and `clickCallback`, and the timeline played,
// stopped and positioned with callbacks for frame events and for the last frame.
class CsbNode : public eng::Node {
public:
    static CsbNode* create(const std::string& path, bool bindButtons = true);

    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual eng::Node* getCsbNode() const { return root_; }
    virtual void setCsbNode(eng::Node* root) { root_ = root; }
    virtual eng::Timeline* getCsbTimeline() const { return timeline_; }
    virtual void setCsbTimeline(eng::Timeline* timeline) { timeline_ = timeline; }
    virtual const std::string& getCsbPath() const { return path_; }
    virtual void setCsbPath(const std::string& path) { path_ = path; }

    // The node at the end of the path, from `from` (the layout root when null); null when any name
    // on the way is missing.
    eng::Node* getSubNode(const std::string& path, eng::Node* from = nullptr) const;
    eng::Node* operator[](const char* path) const { return getSubNode(path ? path : "", nullptr); }

    // Plays the named animation when the timeline has it; otherwise changes nothing at all.
    void play(const std::string& name, bool loop, std::function<void(std::string)> onFrameEvent = nullptr);
    // Plays the timeline from a frame (0: the whole timeline) to its end.
    void play(int startFrame, bool loop, std::function<void(std::string)> onFrameEvent = nullptr);
    bool existAnim(const std::string& name) const;
    void setCsbEventCallback(std::function<void(std::string)> callback);  // empty: no more events
    void setEndFrameCallback(std::function<void()> callback);             // empty: cleared
    void stop();
    void gotoFrame(int frame);

    bool isBindButtons() const { return bindButtons_; }
    bool isLoaded() const { return loaded_; }  // the tree came from the file (not missing or unreadable)

    // Told of every completed click on a button of the layout (buttons bound at creation only).
    std::function<void(eng::ui::Widget* button)> clickCallback = [](eng::ui::Widget*) {};

    CsbNode() = default;

private:
    void onNodeLoaded(eng::Node* node);

    eng::Node* root_ = nullptr;
    eng::Timeline* timeline_ = nullptr;
    std::string path_;
    std::function<void(std::string)> eventCallback_;
    std::function<void()> endFrameCallback_;
    bool bindButtons_ = true;
    bool loaded_ = false;
};
