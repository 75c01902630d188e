#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "ui/base/BaseView.h"

namespace eng {
class EventListenerMouse;
class EventMouse;
}  // namespace eng
struct LevelData;
class LevelAreaModule;
class MapAreaModule;
class NextKindAreaModule;
class SelectAreaModule;

// The level editor screen (F10): the grid, the next-ball strip, the palette and the level panel,
// with the mouse routed to them, the switch between normal and daily-challenge level files, and a
// question before a load would drop what is painted and not saved.
class EditView : public BaseView {
public:
    static EditView* create();
    EditView();
    ~EditView() override;

    static constexpr const char* kCsbPath = "res/edit/ui/EditView.csb";
    static constexpr float kDesignWidth = 1920.f;
    static constexpr float kDesignHeight = 1080.f;

    int getSelLevelId() const { return selectedLevelId; }
    virtual bool getChallengeMode() const { return challengeMode; }
    virtual void setChallengeMode(bool mode);

    void onInitView() override;
    void onInitListners() override;
    void onEnterView() override {}
    void onExitView() override {}

    void onLoadLevelData(int id);
    void updateMapView(const eng::Vec2& point, bool erase);
    void updateNextKindsView(const eng::Vec2& point, bool erase);
    void initMouseListener();
    void updateBgColor();

    // The level actions of the panel's buttons.
    bool saveLevel(int id);
    void deleteLevel(int id);
    std::string checkLevel(int id);
    void trialLevel(int id);

    // The mouse as the window delivers it.
    void onMouseDown(eng::EventMouse* e);
    void onMouseMove(eng::EventMouse* e);
    void onMouseUp(eng::EventMouse* e);
    void onMouseScroll(eng::EventMouse* e);

    MapAreaModule* getMapArea() const { return mapArea; }
    NextKindAreaModule* getNextKindArea() const { return nextKindArea; }
    LevelAreaModule* getLevelArea() const { return levelArea; }
    SelectAreaModule* getSelectArea() const { return selectArea; }
    eng::Node* getBgNode() const { return bgNode; }
    eng::Node* getLayout() const { return layout; }

private:
    static constexpr int kNoNyan = -1001;    // the nyan value of a level without one
    void readLevel(int id, bool challenge);  // asks first when work or a damaged file is at stake
    void switchMode(bool mode);              // the folder, the goals and the background follow
    void syncChallengeBox();
    bool differsFrom(const LevelData* level) const;  // the screen against a level file (null: none)
    void showLevel(int id, const LevelData* level);
    bool acceptsMouse() const;
    bool insideView(eng::Node* view, const eng::Vec2& point) const;
    int paintKind(bool erase) const;

    MapAreaModule* mapArea = nullptr;
    NextKindAreaModule* nextKindArea = nullptr;
    LevelAreaModule* levelArea = nullptr;
    SelectAreaModule* selectArea = nullptr;
    int selectedLevelId = 1;
    bool shownChallenge = false;  // the folder the level on screen came from
    eng::Node* bgNode = nullptr;
    eng::Node* layout = nullptr;
    bool challengeMode = false;
    eng::EventListenerMouse* mouse = nullptr;
};
