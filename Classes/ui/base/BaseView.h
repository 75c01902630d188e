#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "ui/base/ResInfo.h"
#include "ui/base/VIEW_EVENT_TYPE.h"

namespace eng {
class Event;
class SpriteFrame;
class Sprite;
class Timeline;
class Touch;
namespace ui {
class Widget;
class Text;
}  // namespace ui
}  // namespace eng

class BaseDialog;
class CsbNode;
class GameData;
class SpriteText;

// The base of every screen, panel and dialog: one life cycle (built, entered, left, removed), the
// binding to its layout file, the sheets it needs, its texts and language pictures kept in step
// with the interface language, and the small services nearly every view uses.
class BaseView : public eng::Node {
public:
    // Language entries by string key; they do not hold their nodes (see lanTextMap).
    using LanTextMap = std::unordered_map<std::string, eng::WeakRef<eng::ui::Text>>;
    using LanSpriteMap = std::unordered_map<std::string, eng::WeakRef<eng::Sprite>>;

    BaseView();
    ~BaseView() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Runs removeCallback when set, then leaves the parent (which as a rule destroys the view).
    virtual void removeView();

    // The saved state is always the current instance: the configuration chain rebuilds it, so a
    // view never keeps a pointer of its own to it.
    virtual GameData* getGameData() const;
    virtual void setGameData(GameData*) {}
    virtual CsbNode* getCsbNode() const { return csbNode_; }
    virtual void setCsbNode(CsbNode* node) { csbNode_ = node; }
    virtual const std::string& getClassName() const { return className_; }
    virtual void setClassName(const std::string& name) { className_ = name; }
    virtual const std::vector<std::string>& getUsedImgVec() const { return usedImgVec_; }
    virtual void setUsedImgVec(const std::vector<std::string>& v) { usedImgVec_ = v; }
    virtual const std::vector<std::string>& getUsedPlistVec() const { return usedPlistVec_; }
    virtual void setUsedPlistVec(const std::vector<std::string>& v) { usedPlistVec_ = v; }
    virtual const std::vector<ResInfo>& getUsedResInfoVec() const { return usedResInfoVec_; }
    virtual void setUsedResInfoVec(const std::vector<ResInfo>& v) { usedResInfoVec_ = v; }

    virtual void initUI() {}
    virtual void forbidTouch(bool block);
    virtual void onInitView();
    virtual void onInitListners();
    virtual void onChangeLanguage(eng::Ref* object);
    virtual void onRemoveView(eng::Ref* object);
    virtual void onEnterView();
    virtual void onExitView() {}
    virtual void onBtnClicked(eng::ui::Widget*) {}
    virtual void onTouchEvent(eng::Node*, VIEW_EVENT_TYPE) {}
    virtual void bindCsb(const std::string& path, bool autoBind);

    eng::Node* getNodeFromCsb(const std::string& path) const;
    bool removeNodeFromCsb(eng::Node* node);
    bool removeNodeFromCsb(const std::string& path);

    void playCsbAnim(const std::string& name, std::function<void()> callback, eng::Timeline* timeline);
    void playEnterAnim();
    void playExitAnim(std::function<void()> callback);

    bool isInTouchArea(eng::Touch* touch, eng::Event* event) const;
    // Puts a picture text in the place of the node (its name, position, scale and rotation) and
    // points the view's path and language entries for the node at the new text.
    SpriteText* convertToSpriteText(eng::Node* node, const std::string& fontName, const std::string& text,
                                    float kerning);
    void updatePriceText(eng::ui::Text* textWidget, const std::string& text);
    void updateTextLan(const std::string& key, eng::ui::Text* textWidget);
    void updateSpriteLan(const std::string& key, eng::Sprite* picture);
    void clearLanNodeInfo();

    void addNotiListner(eng::SEL_CallFuncO selector, const std::string& name);
    void delNotiListner(const std::string& name);
    void postNoti(const std::string& name, eng::Ref* object = nullptr);
    void showDialog(BaseDialog* dialog);

    // The view asked for a layout file and got nothing from it (missing or unreadable).
    bool isLayoutMissing() const { return layoutMissing_; }

    eng::Node* getBoundRoot() const { return boundRoot_; }
    eng::Timeline* getBoundTimeline() const { return boundTimeline_; }
    eng::Node* getTouchBlocker() const { return touchBlocker_; }

    std::function<void()> removeCallback;

protected:
    std::string csbPath;
    // Texts and pictures redone on a language change. The entries do not hold their nodes: one
    // that is removed reads null and is skipped.
    LanTextMap lanTextMap;
    LanSpriteMap lanSpriteMap;

private:
    void bindNode(eng::Node* node, const std::string& parentPath);

    CsbNode* csbNode_ = nullptr;
    std::string className_ = "BaseView";
    std::vector<std::string> usedImgVec_;
    std::vector<std::string> usedPlistVec_;
    std::vector<ResInfo> usedResInfoVec_;
    eng::Node* boundRoot_ = nullptr;
    bool layoutMissing_ = false;
    eng::Timeline* boundTimeline_ = nullptr;
    std::unordered_map<std::string, eng::WeakRef<eng::Node>> pathMap_;  // bound nodes by path
    bool exitPlayed_ = false;
    eng::Node* touchBlocker_ = nullptr;
};

// The loaded sprite frame of the printf-formatted name (cut at 1023 characters), or null.
eng::SpriteFrame* get_sprite_frame(const char* format, ...) __attribute__((format(printf, 1, 2)));
