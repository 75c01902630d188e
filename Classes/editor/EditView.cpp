/*
 * Runs the level editor's screen: it builds the layout, hands its parts to four area modules and
 * connects them. The modules report user actions through callbacks, and this view loads, saves,
 * checks or test-plays levels with LevelDataMgr. A level or mode change goes through readLevel,
 * which asks before unsaved work is lost. selectedLevelId and shownChallenge together name the
 * file the screen is compared with, while challengeMode picks the folder to read and write. Mouse
 * input is filtered here first and then passed to the area under the pointer.
 */
#include "editor/EditView.h"

#include "data/GameData.h"
#include "data/LevelDataMgr.h"
#include "data/QZUserDefault.h"
#include "editor/ConfirmView.h"
#include "editor/EditorUtils.h"
#include "editor/LevelAreaModule.h"
#include "editor/MapAreaModule.h"
#include "editor/NextKindAreaModule.h"
#include "editor/SelectAreaModule.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventMouse.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/balls/BaseBall.h"
#include "ui/base/GameHub.h"
#include "utils/CsbActMgr.h"
#include "utils/Global_Func.h"

namespace {

const eng::Color3B kChallengeBg(173, 216, 230);
const eng::Color3B kNormalBg(229, 229, 229);

}  // namespace

EditView* EditView::create() {
    return eng::createAutoreleased<EditView>();
}

EditView::EditView() {
    setClassName("EditView");
    // The grid holds real balls, with the game's pictures and state overlays.
    setUsedPlistVec({"res/edit/plist/edit", "res/game/plist/ball", "res/game/plist/game"});
    selectedLevelId = QZUserDefault::getInstance()->getIntegerForKey("sel_level_id", 1);
    challengeMode = QZUserDefault::getInstance()->getBoolForKey("mChallengeMode", false);
    shownChallenge = challengeMode;
}

EditView::~EditView() {
    // The listener's lambdas hold a bare pointer to this view, so it is unregistered before the
    // reference taken in initMouseListener is given back.
    if (mouse) {
        if (mouse->isRegistered())
            eng::Director::getInstance()->getEventDispatcher()->removeEventListener(mouse);
        mouse->release();
    }
    // These three were retained in onInitView and are null if the layout failed to load. The
    // select area came from plain new, so it is deleted instead of released.
    if (mapArea) mapArea->release();
    if (nextKindArea) nextKindArea->release();
    if (levelArea) levelArea->release();
    delete selectArea;
}

void EditView::onInitView() {
    BaseView::onInitView();  // the sheets; the layout is built here
    layout = CsbActMgr::getInstance()->createNode(kCsbPath);
    // Leaves every area null, which is why the other methods test them before use.
    if (!layout) return;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Centres the design rectangle: a window 200 units wider than kDesignWidth moves the layout
    // right by 100, and a narrower one gives a negative offset.
    layout->setPosition((win.width - kDesignWidth) / 2.f, (win.height - kDesignHeight) / 2.f);
    layout->setName("EditView");
    addChild(layout);

    mapArea = MapAreaModule::create();
    mapArea->retain();
    mapArea->initView(editor::findNode(layout, "l_area/map"));
    nextKindArea = NextKindAreaModule::create();
    nextKindArea->retain();
    nextKindArea->initView(editor::findNode(layout, "l_area/next"));
    levelArea = LevelAreaModule::create();
    levelArea->retain();
    // Set before initView, so the panel already has its editor while it builds.
    levelArea->setEditView(this);
    levelArea->initView(editor::findNode(layout, "r_area/level"));
    selectArea = new SelectAreaModule();
    selectArea->setEditView(this);
    selectArea->initView(editor::findNode(layout, "r_area/select"));
    // One tool choice goes to both the grid and the next-ball list, so the two stay in the same
    // state. Both exist by now, so the lambda can use them unchecked.
    selectArea->stateChangedCallback = [this](SelectAreaModule::StateTool tool) {
        mapArea->setCurStateCallback(tool);
        nextKindArea->setCurStateCallback(tool);
    };

    bgNode = editor::findNode(layout, "bg");
    if (auto* box = dynamic_cast<eng::ui::CheckBox*>(editor::findNode(bgNode, "challenge"))) {
        // Ticked before the listener is attached, so restoring the stored mode cannot start a
        // level read.
        box->setSelected(challengeMode);
        box->addEventListener([this](eng::Ref*, eng::ui::CheckBox::EventType type) {
            setChallengeMode(type == eng::ui::CheckBox::EventType::SELECTED);
        });
    }
    updateBgColor();
}

void EditView::onInitListners() {
    BaseView::onInitListners();
    initMouseListener();
    // The panel exists only if onInitView found its layout. The id arguments come from the panel;
    // capture ignores its own, because it pictures whatever the grid shows.
    if (levelArea) {
        levelArea->levelLoadCallback = [this](int id) { onLoadLevelData(id); };
        levelArea->saveCallback = [this](int id) { saveLevel(id); };
        levelArea->deleteCallback = [this](int id) { deleteLevel(id); };
        levelArea->checkCallback = [this](int id) { checkLevel(id); };
        levelArea->trialCallback = [this](int id) { trialLevel(id); };
        levelArea->captureCallback = [this](int) {
            if (mapArea) mapArea->capture(eng::FileUtils::getInstance()->getWritablePath());
        };
    }
    if (mapArea && levelArea) {
        LevelAreaModule* panel = levelArea;
        // Runs whenever the grid reports new counts. Numbers are padded to two digits but not cut:
        // 7 shows as "07" and 123 as "123". The 16-byte buffer holds any 32-bit int.
        mapArea->ballCountCallback = [panel](int balls, int loongs, int golds) {
            char buf[16];
            auto put = [&buf](eng::ui::Text* t, int v) {
                if (!t) return;
                std::snprintf(buf, sizeof buf, "%02d", v);
                t->setString(buf);
            };
            put(panel->getCurBallNumTxt(), balls);
            put(panel->getCurLongNumTxt(), loongs);
            put(panel->getCurGoldNumTxt(), golds);
        };
        // Called once by hand, so the texts show the grid's present counts without waiting for a
        // change.
        mapArea->ballCountCallback(mapArea->getBallCount(), mapArea->getLoongCount(),
                                   mapArea->getGoldCount());
    }
}

// A Layout has a background colour of its own, while another kind of node can only be tinted. With
// no bgNode both tests fail and nothing happens.
void EditView::updateBgColor() {
    const eng::Color3B colour = challengeMode ? kChallengeBg : kNormalBg;
    if (auto* panel = dynamic_cast<eng::ui::Layout*>(bgNode))
        panel->setBackGroundColor(colour);
    else if (bgNode)
        bgNode->setColor(colour);
}

void EditView::setChallengeMode(bool mode) {
    if (mode == challengeMode) return;
    // The same level is read from the other folder; the mode changes only once it is on screen, so
    // answering NO to a question keeps the mode, the level and the work as they were.
    readLevel(selectedLevelId, mode);
}

// Makes the mode current and stores it for the next editor session. challengeMode must change
// first, because the colour and the check box are both refreshed from it.
void EditView::switchMode(bool mode) {
    if (mode == challengeMode) return;
    challengeMode = mode;
    QZUserDefault::getInstance()->setBoolForKey("mChallengeMode", mode);
    if (levelArea) levelArea->rebuildTargets();
    updateBgColor();
    syncChallengeBox();
    if (levelArea) levelArea->updateView();
}

// Puts the tick back in line with challengeMode. The box flips as soon as it is pressed, so this
// is needed whenever the change is refused or cannot be asked about.
void EditView::syncChallengeBox() {
    if (auto* box = dynamic_cast<eng::ui::CheckBox*>(editor::findNode(bgNode, "challenge")))
        box->setSelected(challengeMode);
}

// Compares the screen with a level; a null level stands for an empty one, so differsFrom(nullptr)
// asks whether the screen holds anything at all. It uses all three areas without testing them, so
// the caller must have done that, as readLevel does.
bool EditView::differsFrom(const LevelData* level) const {
    const std::vector<std::vector<int>> rows = mapArea->getKindsVec();
    const std::vector<int> nexts = nextKindArea->getNextKinds();
    const int nyan = mapArea->nyanValue();
    // No file is an empty level of any goal, without a nyan.
    if (!level) return !rows.empty() || !nexts.empty() || nyan != kNoNyan;
    // A nyan value below 1000 (or off the grid) is no nyan, to the game as to the grid.
    const _Pos fileCell(level->nyan / 1000, level->nyan % 1000);
    // A nyan of 3004 splits into the cell (3, 4) and counts only if the grid has that cell. A
    // value such as 42 becomes kNoNyan and so matches a grid without one, which avoids a needless
    // question.
    const int fileNyan = level->nyan > 999 && mapArea->validPos(fileCell) ? level->nyan : kNoNyan;
    return level->targetType != levelArea->getTargetType() || level->nexts != nexts || level->map != rows ||
           fileNyan != nyan;
}

// Replaces the screen's contents. The old balls are cleared before the new data is laid out, and a
// null level is passed on to both areas for an id without a file.
void EditView::showLevel(int id, const LevelData* level) {
    mapArea->setBigGoldPos(_Pos());
    mapArea->resetBallsVec();
    mapArea->syncLevelData(level);
    nextKindArea->syncLevelData(level);
    levelArea->loadLevelData(id);
    // Update both fields together: readLevel uses the pair to find the saved file that the screen
    // came from.
    selectedLevelId = id;
    shownChallenge = challengeMode;
}

void EditView::onLoadLevelData(int id) {
    readLevel(id, challengeMode);
}

// Reads the level first, then either shows it at once or leaves that to the answer of a question
// box. The requested mode travels with the level and is not applied until the level is shown.
void EditView::readLevel(int id, bool challenge) {
    if (!mapArea || !nextKindArea || !levelArea) return;
    mapArea->setBigGoldPos(_Pos());
    auto* files = LevelDataMgr::getInstance();
    std::string path;
    // An empty result means there is no damage to report; the path is wanted only for the message
    // below.
    const std::string damage = files->savedFileProblem(id, challenge, &path);
    // A damaged edited file reads as the shipped level (or none), as the game plays it.
    std::shared_ptr<LevelData> level(files->loadFromLocal(id, challenge).release());
    // Nothing is lost when the screen is empty, holds the level being read, or holds the saved
    // file of the level on screen; otherwise the designer is asked first.
    bool ask = differsFrom(nullptr) && differsFrom(level.get());
    // With level 5 shown unchanged and level 6 requested, the screen is neither empty nor equal to
    // 6, but it matches file 5, so no question is needed. A negative id in use skips this
    // comparison and the question stays.
    if (ask && levelArea->getCurUseId() >= 0) {
        auto shown = files->loadFromLocal(selectedLevelId, shownChallenge);
        ask = differsFrom(shown.get());
    }
    eng::WeakRef<EditView> self(this);
    // The lambda may run long after this method has returned. It therefore shares ownership of the
    // level and holds the view weakly, doing nothing if the view is gone.
    auto show = [self, id, challenge, level] {
        if (EditView* view = self) {
            // The mode comes first, because showLevel copies challengeMode into shownChallenge.
            view->switchMode(challenge);
            view->showLevel(id, level.get());
        }
    };
    // Damage always leads to a question, even over an empty grid.
    if (damage.empty() && !ask) {
        show();
        return;
    }
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    ConfirmView* confirm = ConfirmView::create();
    // With nowhere to ask, nothing is loaded and the box returns to the current mode.
    if (!scene || !confirm) {
        syncChallengeBox();
        return;
    }
    // snprintf cuts a long path or damage text to fit instead of running past the end.
    char text[320];
    if (!damage.empty()) {
        const bool shipped = files->existShippedLevelData(id, challenge);
        std::snprintf(
            text, sizeof text, "%s in the data folder cannot be read: %s. %s%s", path.c_str(), damage.c_str(),
            shipped ? "Read the shipped level instead?" : "No level is shipped there: open it empty?",
            ask ? " The grid's changes are dropped." : "");
        confirm->setConfirmTitle("Level file cannot be read");
    } else {
        std::snprintf(text, sizeof text, "The grid is not saved. Load level %d and drop the changes?", id);
        confirm->setConfirmTitle("Unsaved changes");
    }
    confirm->setConfirmContent(text);
    confirm->yesCallback = show;
    // NO keeps the screen, the level in use and the mode; the box shows the mode again.
    confirm->noCallback = [self] {
        if (EditView* view = self) view->syncChallengeBox();
    };
    scene->addChild(confirm, ConfirmView::kZOrder);
}

// Writes the screen to the file of the given id in the current mode. False means nothing was
// recorded as saved, and the designer has been told why.
bool EditView::saveLevel(int id) {
    if (!mapArea || !nextKindArea || !levelArea) return false;
    // Taken once, so the rows that are checked are the very rows that are saved.
    const std::vector<std::vector<int>> rows = mapArea->getKindsVec();
    // The game must never get a slab or big coin with a part missing.
    const std::string broken = MapAreaModule::listCells(MapAreaModule::brokenParts(rows));
    if (!broken.empty()) {
        // Only the fixed part goes through the buffer; the list of cells can be any length and is
        // joined as a string.
        char text[64];
        std::snprintf(text, sizeof text, "Level %d is not saved. Not whole: ", id);
        editor::showMessageBox(text + broken, MapAreaModule::kNotWholeTitle);
        return false;
    }
    const bool ok = LevelDataMgr::getInstance()->setLevelData(id, rows, nextKindArea->getNextKinds(),
                                                              levelArea->getTargetType(),
                                                              mapArea->nyanValue(), challengeMode);
    if (!ok) {
        char text[96];
        std::snprintf(text, sizeof text, "Level %d could not be saved", id);
        showToast(text);
        return false;
    }
    // The screen now belongs to this file. After level 5's grid is saved as 9, later loads compare
    // the screen with 9.
    selectedLevelId = id;
    shownChallenge = challengeMode;
    return true;
}

// The id is ignored: the screen is what gets emptied, and selectedLevelId stays as it was.
void EditView::deleteLevel(int) {
    if (!mapArea || !nextKindArea || !levelArea) return;
    // The level is emptied on screen; the next save removes its file.
    mapArea->setBigGoldPos(_Pos());
    mapArea->resetBallsVec();
    nextKindArea->resetBalls();
    mapArea->clearNyan();
    levelArea->updateView();
}

// Returns the text from the grid's check. An empty string means either that nothing is loose or
// that there is no grid; only the first case shows the toast.
std::string EditView::checkLevel(int) {
    if (!mapArea) return std::string();
    const std::string loose = mapArea->checkValid();
    if (loose.empty()) showToast("Every ball is held");
    return loose;
}

// Plays the level that LevelDataMgr returns for the id and current mode; nothing is taken from the
// grid here. The id and data must be in GameData before joinGame starts the game.
void EditView::trialLevel(int id) {
    GameData* data = GameData::getInstance();
    data->setCurLevelId(id);
    data->setLevelData(LevelDataMgr::getInstance()->getLevelData(id, challengeMode));
    GameHub::get()->joinGame(nullptr);
}

// --- mouse ------------------------------------------------------------------------------------

void EditView::initMouseListener() {
    // A second call must not add another listener, or each click would be handled twice.
    if (mouse) return;
    mouse = eng::EventListenerMouse::create();
    // Retained so that the destructor can still ask the listener whether it is registered.
    mouse->retain();
    mouse->onMouseDown = [this](eng::EventMouse* e) { onMouseDown(e); };
    mouse->onMouseMove = [this](eng::EventMouse* e) { onMouseMove(e); };
    mouse->onMouseUp = [this](eng::EventMouse* e) { onMouseUp(e); };
    mouse->onMouseScroll = [this](eng::EventMouse* e) { onMouseScroll(e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(mouse, this);
}

bool EditView::acceptsMouse() const {
    // Not while a level is test-played (the editor's layer is hidden), nor under a question.
    if (!getParent() || !getParent()->isVisible() || !isVisible() || !mapArea) return false;
    // ConfirmView's own listener swallows touches, whereas these are mouse events, so an open box
    // is looked up by its node name instead.
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    return !(scene && (scene->getChildByName(ConfirmView::kNodeName) ||
                       scene->getChildByName(editor::kMessageBoxName)));
}

// The point is converted to the view's own space, so the view's position and scale are accounted
// for. Edges count as inside: in a 200 by 100 view, (200, 100) is a hit. A missing or hidden view
// never is.
bool EditView::insideView(eng::Node* view, const eng::Vec2& point) const {
    if (!view || !view->isVisible()) return false;
    const eng::Vec2 p = view->convertToNodeSpace(point);
    const eng::Size size = view->getContentSize();
    return p.x >= 0.f && p.y >= 0.f && p.x <= size.width && p.y <= size.height;
}

// Kind 0 empties a cell. With no ball selected, painting falls back to the first colour.
int EditView::paintKind(bool erase) const {
    if (erase) return 0;
    BaseBall* ball = selectArea ? selectArea->getSelBall() : nullptr;
    return ball ? ball->getKind() : kindword::colorBall(0);
}

// While the nyan tool is on, the click places or removes the nyan and the selected ball is not
// used.
void EditView::updateMapView(const eng::Vec2& point, bool erase) {
    if (!mapArea || !insideView(mapArea->getScrollView(), point)) return;
    if (selectArea && selectArea->getNyanState())
        mapArea->updateNyan(point, erase);
    else
        mapArea->updateKind(point, paintKind(erase));
}

void EditView::updateNextKindsView(const eng::Vec2& point, bool erase) {
    if (!nextKindArea || !insideView(nextKindArea->getListView(), point)) return;
    nextKindArea->updateKind(point, paintKind(erase));
}

// Only the left button acts on the press. Both updates are called because each one ignores a point
// outside its own view.
void EditView::onMouseDown(eng::EventMouse* e) {
    if (!acceptsMouse() || e->getMouseButton() != eng::EventMouse::MouseButton::BUTTON_LEFT) return;
    const eng::Vec2 p = e->getLocation();
    if (insideView(mapArea->getScrollView(), p)) mapArea->nextLine(0);
    updateMapView(p, false);
    updateNextKindsView(p, false);
}

// Dragging paints with the left button and erases with the right; moves with neither button do
// nothing.
void EditView::onMouseMove(eng::EventMouse* e) {
    if (!acceptsMouse()) return;
    const auto button = e->getMouseButton();
    if (button != eng::EventMouse::MouseButton::BUTTON_LEFT &&
        button != eng::EventMouse::MouseButton::BUTTON_RIGHT)
        return;
    const bool erase = button == eng::EventMouse::MouseButton::BUTTON_RIGHT;
    updateMapView(e->getLocation(), erase);
    updateNextKindsView(e->getLocation(), erase);
}

// A right click without movement erases here, since the press handler ignores that button. The
// left button already painted on the press.
void EditView::onMouseUp(eng::EventMouse* e) {
    if (!acceptsMouse() || e->getMouseButton() != eng::EventMouse::MouseButton::BUTTON_RIGHT) return;
    updateMapView(e->getLocation(), true);
    updateNextKindsView(e->getLocation(), true);
}

// Scrolls only the first area that contains the pointer. The cast drops fractions, so a scroll of
// 2.7 gives -2 steps.
void EditView::onMouseScroll(eng::EventMouse* e) {
    if (!acceptsMouse()) return;
    // The wheel turned away from the designer moves the view up, towards the first rows.
    const int steps = static_cast<int>(-e->getScrollY());
    const eng::Vec2 p = e->getLocation();
    if (insideView(mapArea->getScrollView(), p))
        mapArea->nextLine(steps);
    else if (nextKindArea && insideView(nextKindArea->getListView(), p))
        nextKindArea->nextLine(steps);
    else if (levelArea && insideView(levelArea->getScrollView(), p))
        levelArea->nextLine(steps);
}
