#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/balls/BaseBall.h"
#include "game/board/AimPredictor.h"
#include "game/board/BoardGeometry.h"
#include "game/board/BoardGrid.h"
#include "game/board/BoardMatch.h"
#include "ui/base/BaseView.h"

class BoardAim;
class BoardBoosterClears;
class BoardLevelEnd;
class BoardLevelStart;
class BoardScroll;
class BoardSideControls;
class BoardTurn;
class NyanGoal;
class ShotFlight;
class CheckUI;
namespace eng {
class ClippingNode;
class EventListenerTouchOneByOne;
}  // namespace eng
class CsbNode;
class EffectUI;
class GameAnimUI;
class BoardEnergySlot;
class BoardScorePool;
class BoardShooter;
class TipBall;
class TipBallsRootUI;
class ColorStateRootUI;
class RandomStateRootUI;
class DefStateRootUI;
class IceStateRootUI;
class KnotStateRootUI;
class CloudStateRootUI;
struct LevelData;

// The play field of one level: the hexagonal grid of balls hanging from the top of the play
// screen, the aim prediction, the shot's flight and landing, matching in clear waves, drops, the
// turn barrier that waits for every animation, the scroll, and the hand-over of the next ball.
// The play screen builds it and registers it with the game manager; one board exists at a time.
class GameBoard : public BaseView {
public:
    using Wave = BoardMatch::Wave;
    using Waves = BoardMatch::Waves;

    static GameBoard* create();
    GameBoard();
    ~GameBoard() override;

    void onInitView() override;
    void onInitListners() override;
    void onChangeLanguage(eng::Ref* object) override;
    void onEnterView() override;
    void onExitView() override;

    // --- the board's accessor pairs, getter then setter, in their fixed order ---------------------
    // Three kinds, one line each: a value the board keeps, a view or layer it reads through a weak
    // reference (a view taken away reads null; the setter is defined in GameBoard.cpp, where the
    // view's type is whole), and a value one of its parts keeps (forwarded there).
#define BOARD_PAIR(Type, Name, member) \
    virtual Type get##Name() const {   \
        return member;                 \
    }                                  \
    virtual void set##Name(Type v) {   \
        member = v;                    \
    }
#define BOARD_VIEW_PAIR(Type, Name, member) \
    virtual Type* get##Name() const {       \
        return member.get();                \
    }                                       \
    virtual void set##Name(Type* v);
#define BOARD_PART_PAIR(Type, Name) \
    virtual Type get##Name() const; \
    virtual void set##Name(Type v);
    BOARD_PART_PAIR(bool, TipBallVisible)  // the aim's; showing the tip again does more than store
    BOARD_PAIR(std::vector<std::vector<BaseBall*>>, BallsVec, BallsVec)
    BOARD_PAIR(std::vector<std::vector<int>>, MapsVec, MapsVec)
    BOARD_PAIR(int, BallNum, BallNum)
    BOARD_PAIR(int, LoongNum, LoongNum)
    BOARD_PAIR(int, LoongAllNum, LoongAllNum)
    BOARD_PAIR(int, BigGoldNum, BigGoldNum)
    BOARD_PAIR(int, SmallGoldNum, SmallGoldNum)
    BOARD_PAIR(int, SmallGoldAllCnt, SmallGoldAllCnt)
    BOARD_VIEW_PAIR(BoardEnergySlot, PowerSlotView, PowerSlotView_)
    BOARD_VIEW_PAIR(BoardShooter, ShooterView, ShooterView_)
    BOARD_PART_PAIR(std::vector<std::string>, ClearBallInfo)  // the shot's
    BOARD_PART_PAIR(TipBall*, TipBall)                        // the aim's
    BOARD_PART_PAIR(bool, ExistTipBall)                       // the aim's
    BOARD_VIEW_PAIR(eng::Node, BallParent, BallParent)
    BOARD_PART_PAIR(int, WaitClearBallCount)  // the turn's
    BOARD_PAIR(bool, CurMapRow, CurMapRow)
    BOARD_PAIR(_Pos, NyanPos, NyanPos)
    BOARD_VIEW_PAIR(EffectUI, EffectUI, EffectUI_)
    BOARD_VIEW_PAIR(BoardScorePool, ScoreUI, ScoreUI_)
    BOARD_PART_PAIR(bool, WaitReviveState)  // the level end's
    BOARD_PAIR(bool, mPropEnergyUseState, mPropEnergyUseState)
    BOARD_PAIR(bool, mPropAdd5UseState, mPropAdd5UseState)
    BOARD_VIEW_PAIR(ColorStateRootUI, ColorStateRootUI, ColorStateRootUI_)
    BOARD_VIEW_PAIR(RandomStateRootUI, RandomStateRootUI, RandomStateRootUI_)
    BOARD_VIEW_PAIR(DefStateRootUI, DefStateRootUI, DefStateRootUI_)
    BOARD_VIEW_PAIR(IceStateRootUI, IceStateRootUI, IceStateRootUI_)
    BOARD_VIEW_PAIR(KnotStateRootUI, KnotStateRootUI, KnotStateRootUI_)
    BOARD_VIEW_PAIR(CloudStateRootUI, CloudStateRootUI, CloudStateRootUI_)
    BOARD_VIEW_PAIR(TipBallsRootUI, TipBallsRootUI, TipBallsRootUI_)
    BOARD_VIEW_PAIR(GameAnimUI, GameAnimUI, GameAnimUI_)
    BOARD_PART_PAIR(bool, WaitRotateHelm)          // the turn's
    BOARD_PART_PAIR(bool, WaitSwicthArrow)         // the turn's
    BOARD_PART_PAIR(bool, AlreadySwicthBallState)  // the turn's
#undef BOARD_PART_PAIR
#undef BOARD_VIEW_PAIR
#undef BOARD_PAIR

    // --- grid and geometry ----------------------------------------------------------------------
    BoardGrid& grid() {
        return *grid_;
    }
    const BoardGrid& grid() const {
        return *grid_;
    }
    eng::Vec2 getMapBallPosition(int row, int col) const {
        return board::cellCentre(row, col);
    }
    float getMapBallPositionY(int row) const {
        return board::cellY(row);
    }
    bool validPos(_Pos p) const {
        return validPos(p.row, p.col);
    }
    bool validPos(int row, int col) const {
        return grid_->validPos(row, col);
    }  // inside the rows in use
    bool validPos2(_Pos p) const {
        return validPos2(p.row, p.col);
    }
    bool validPos2(int row, int col) const;  // inside the 300-row grid
    bool validPos3(_Pos p) const {
        return validPos3(p.row, p.col);
    }
    bool validPos3(int row, int col) const;  // a column of the row's width, any row
    bool existBall(_Pos p) const {
        return grid_->existBall(p);
    }
    BaseBall* getBall(_Pos p) const {
        return grid_->getBall(p);
    }  // null for an empty cell or one outside the rows in use
    BaseBall* getBall(int row, int col) const {
        return getBall(_Pos(row, col));
    }
    int getRowCount() const {
        return grid_->rowCount();
    }
    void setRowCount(int rows) {
        grid_->setRowCount(rows);
    }
    // The ball of any grid cell, whether or not its row is in use (the cell must be in the grid).
    BaseBall* ballAt(int row, int col) const {
        return grid_->at(row, col);
    }
    void setMapBall(const _Pos& pos, BaseBall* ball, bool bind) {
        grid_->setMapBall(pos, ball, bind);
    }
    void bindCircumBalls(BaseBall* ball) {
        grid_->bindCircumBalls(ball);
    }
    void resetBall(_Pos pos, bool clearStates);
    std::vector<_Pos> getRingPosVec2(_Pos centre, int radius) const {
        return board::ringCells(centre, radius);
    }
    std::vector<_Pos> getRingPosVec(_Pos centre, int radius) const {
        return grid_->getRingPosVec(centre, radius);
    }
    std::vector<BaseBall*> getRoundBalls(BaseBall* ball, int radius) const {
        return grid_->getRoundBalls(ball, radius);
    }
    void initMapBalls();
    void updateRetain();
    float getLatestMapPositionY();
    bool isTaskFinish() const;
    std::vector<int> getAllColorBallValues(bool allRows) const;
    void pushBall(BaseBall* ball) {
        grid_->pushBall(ball);
    }
    BaseBall* popBall(int kind);
    BaseBall* popBall(BaseBall::KindType type);
    void pushDropBall(BaseBall* ball) {
        grid_->pushDropBall(ball);
    }
    BaseBall* popDropBall(int kind);
    BaseBall* popDropBall(BaseBall::KindType type);
    void clearAllBalls(_Pos centre);
    BaseBall* createBall(int kind, int row, int col, bool flag);
    std::vector<BaseBall*> createBallLine(const std::vector<int>& kinds);
    void removeMapLine(int row);
    void setRollPositionY(float y);
    void setBallParentOrginPosition(const eng::Vec2& p) {
        ballParentOrigin = p;
    }
    const eng::Vec2& getBallParentOrginPosition() const {
        return ballParentOrigin;
    }
    int getFillRows() const {
        return fills.fillRows;
    }
    int getFillRowsNyan() const {
        return fills.fillRowsNyan;
    }
    int getLoadStartY() const {
        return fills.loadStartY;
    }
    int getTargetType() const {
        return targetType;
    }
    LevelData* getLevelData() const {
        return levelData;
    }

    // --- aim -------------------------------------------------------------------------------------
    BoardAim& aim() {
        return *aim_;
    }
    void updateLaserLineRedian(float angle);
    bool checkImpact(float angle, float originX);
    float getShooterDistance(float angle, const eng::Vec2& rel, bool = false) const;
    std::vector<int> getContactAreaId(float angle, const eng::Vec2& rel, bool = false) const;
    TipBall* createTipBall(int row, int col);
    TipBall* createTipBall(int row, int col, const std::vector<int>& dirs, bool = false, bool = false);
    void showClearRangeTipBalls();
    void showLaserClearRangeTipBalls();
    void clearClearRangeTipBalls();
    void resetClearTipInfoMap();
    void closeTipBall();
    void setClearTipState(const _Pos& pos, bool state);
    bool isCrossBalls(_Pos from, _Pos to) const;
    void showSlideTipAnim();
    void hideSlideTipAnim();
    TipBall* popTipBallFromPool();
    void pushTipBallToPool(TipBall* tip);
    void showTipBall(_Pos);
    void updateTipBall(_Pos) {}
    void clearSelBall() {}
    void updateLaserInfo(eng::Ref*) {}
    float getAimAngle() const;
    float getAimDistance() const;
    bool getAimBounced() const;
    void setAimBounced(bool bounced);
    float getAimOriginY() const;
    BaseBall* getContactBall() const;
    void setContactBall(BaseBall* ball);
    const std::vector<BaseBall*>& getAirBallsOnPath() const;
    const std::deque<float>& getAirBallDistances() const;  // how far along the path each air ball bursts
    const board::AimResult& getLastAim() const;
    // What the last aim's landing would clear and drop, as cells (the same rules as the level
    // probe and the editor's check use).
    std::vector<_Pos> previewClears() const;
    std::vector<_Pos> previewDrops(const std::vector<_Pos>& cleared) const;
    // The ball-layer point the shooter's current ball shoots from (its position converted).
    eng::Vec2 getShotOrigin() const;

    // --- shot ------------------------------------------------------------------------------------
    ShotFlight& shot() {
        return *shot_;
    }
    void onBeginShooterBall(eng::Ref* ball);
    void beginShooterBall(BaseBall* ball);
    void onRecordAirBalls(eng::Ref*);
    bool isHeadOverBall(BaseBall* ball);
    void playBallsVibrateAnim(BaseBall* ball);
    void clrClearBallInfo(const std::string& name);
    bool isTurnActive() const;
    void setTurnActive(bool active);  // from a launch until the turn has settled

    // --- matching and drops ----------------------------------------------------------------------
    BoardMatch& match() {
        return *match_;
    }
    const BoardMatch& match() const {
        return *match_;
    }
    void clearBalls(BaseBall* ball);
    Waves getWillClearColorBallsVec(BaseBall* ball, int threshold, bool resetChecks);
    Waves getWillClearPowerBallsVec(BaseBall* ball, bool takeAll);
    std::vector<std::vector<_Pos>> getSameColorBallPosVec(BaseBall* tip, int threshold);
    void onClearBalls(float dt);
    void onClearBalls2();
    void startClearBalls();
    void stopClearBalls();
    void updateDropBalls(const std::vector<BaseBall*>& removed);
    std::vector<BaseBall*> getWillDropOverHeadBalls(const std::vector<BaseBall*>& removed);
    bool isTied(BaseBall* ball) const;
    bool waitClear(BaseBall* ball) const;
    void clearAroundGoldBalls(_Pos cell);
    void clearAroundCloudStates(_Pos cell);
    bool isClearBallsFinish() const;
    void clearBallsVecCheck();
    void clearNotDropBallsState();
    int updateClearRecord(_Pos cell) {
        return grid_->updateClearRecord(cell);
    }
    int getClearedThisShot() const {
        return match_->getClearedThisShot();
    }
    const Waves& getColorWaves() const {
        return match_->getColorWaves();
    }
    const Waves& getPowerWaves() const {
        return match_->getPowerWaves();
    }
    int getFlyingSprites() const {
        return match_->getFlyingSprites();
    }
    void setFlyingSprites(int n) {
        match_->setFlyingSprites(n);
    }
    // Hands a ball that burst as it fell to its special effect (the nyan goal's drop rule).
    virtual void dealDropPowerBall(BaseBall* ball);

    // --- turn end, scroll, next ball -------------------------------------------------------------
    void onAddClearBall(eng::Ref*);
    void onRemoveClearBall(eng::Ref*);
    void onAddDropBall(eng::Ref*);
    void onRemoveDropBall(eng::Ref*);
    void onAddRandomColorAnim(eng::Ref*);
    void onSubRandomColorAnim(eng::Ref*);
    void onRandonColorFinish(eng::Ref*) {}
    void onInsertEnergyBallFinish(eng::Ref*) {}
    void onUpdateEnergyState(eng::Ref*);
    void onExistDropFlag(eng::Ref*);
    void onCloseReviveWait(eng::Ref*);
    void onFirstClearFinish();
    void onSecondClearFinish();
    void startSwicthBallStates();
    void rotateHelmBalls();
    void switchArrowBalls();
    void checkFinishSwicthStates();
    void switchRandomColorBalls();
    void onSwitchRandomColorBallsFinish(float);
    void postNextBall();  // hands the shooter its next ball and lets it shoot
    void startMoveMap();
    void updateMapPosition(float dt);
    void stopMoveMap();
    void updateMapRow();
    int getDropCount() const;
    int getRandomColorAnims() const;
    bool isDropBallsFinish() const;  // no drop, clear or colour change runs
    float getMapY() const;
    float getMapTargetY() const;
    const std::vector<BaseBall*>& getDropQueue() const {
        return match_->getDropQueue();
    }
    void queueDropBall(BaseBall* ball);  // once; held until its fall starts in the next clear step
    // Scrolls the map to where the rows in use want it; true while that scroll runs. With
    // `nearIsThere` a map within a hair of it stays.
    bool scrollToLatestRows(bool nearIsThere);
    void setMapPosition(float y);  // every scroll layer at once, the scroll's own place with them
    void setMapScroll(float y, float targetY);  // where the scroll is and where it heads, no layer moved
    void addScrollLayer(eng::Node* layer);
    // Whether the nyan takes over the turn (it flies, or the board scrolls to it); false on other goals.
    virtual bool checkAndMoveNyan();

    // --- the nyan goal ---------------------------------------------------------------------------
    NyanGoal& nyanGoal() {
        return *nyan_;
    }
    std::vector<_Pos> getNyanFlyPath();
    void startNyanMove(std::function<void()> done);  // `done` runs once, when the nyan rests
    void playNyanMoveAnim();
    void playNyanWaitAnim();
    void stopNyanWaitAnim(std::function<void()> done);
    void addSqueezeDropBall(BaseBall* ball);
    void onWaitSqueezingLightRemoved(float dt);
    CsbNode* getNyanNode() const;
    CsbNode* getFlySpirit2Node() const;
    const std::vector<_Pos>& getNyanPath() const;
    const eng::Vec2& getNyanStartPos() const;
    bool getNyanWinPlayed() const;
    virtual void playFlySpriteAnim();

    // --- level start: the slide into place, the goal banner, the tutorial card, the entrances ----
    void playGameBroadLoadAnim();  // the slide of the ball layer into place (the game manager starts it)
    void addSpeedListener();       // a touch during the slide doubles the game's speed until it ends
    void removeSpeedListener();
    void onBallsMapMoveFinish();    // top bar, goal counter, goal banner
    void playTargetTypeAnim();      // the goal banner, then the tutorial card or the opening
    void onTargetTypeAnimFinish();  // brings in the shooter and the energy slot and starts the clears
    void showShooter();
    void addPowerSlotView();
    void playVortexAnim();
    void showVortex();
    void hideVortex();
    // The vortex takes in a fallen ball; `callback` runs once it is in (at once without a vortex).
    virtual void playAbsorbBallAnim(BaseBall* ball, std::function<void()> callback);
    void playVortexLightAnim();
    void onMoveBallParent(float) {}
    bool isSliding() const;
    bool getSpeedUpArmed() const;
    CsbNode* getVortexNode() const;
    bool hasOpened() const;  // the shooter has come in: play has begun
    int getCurLevelId() const {
        return curLevelId;
    }
    // Keeps a text of the board in the interface language while it lives; null forgets the key.
    void trackLanguageText(const std::string& key, eng::ui::Text* text);

    // --- side controls: the whole-board view, the ad buttons, the developer buttons --------------
    BoardSideControls& sideControls() {
        return *side_;
    }
    CheckUI* getCheckUI() const;
    void showBtnAdd5(bool show);
    void showBtnEnergy(bool show);
    // The energy ad button takes touches (at full opacity) only while the slot shows and is not full.
    void refreshEnergyButton();
    void updateBtnsPostion();
    void showAlphaBtns(bool dim);
    void onWatchAllBallsOn(eng::Ref*);
    void onWatchAllBallsOff(eng::Ref*);
    void onWaitUseProp(eng::Ref*);
    void onCancelUseProp(eng::Ref*);
    CsbNode* getAdd5Button() const;
    CsbNode* getEnergyButton() const;
    int getAdd5Uses() const;
    int getEnergyUses() const;
    float getLowestMapY() const {
        return lowestMapY;
    }
    float getLatestMapY() const {
        return latestMapY;
    }

    // --- level end ---------------------------------------------------------------------------------
    BoardLevelEnd& levelEnd() {
        return *end_;
    }
    void onGameOver(eng::Ref*);
    void onOneKeyPass(eng::Ref*);
    void onOneKeyFail(eng::Ref*);
    void showFailDialog(eng::Ref*);
    void onSkipWinAnim(eng::Ref*);
    void onSettleShooterBallFinish(eng::Ref*);
    void onReviveFinish(eng::Ref*);  // a revive gave shots: the level goes on
    bool allowRevive() const;        // a gold revive the player can pay, or an ad revive, is left
    void playYouWinAnim();
    void playGameWinDropBallsAnim();
    void onWinDropBallsFinish();
    void onShooterBallSettle(float dt);
    void settleShooterBallFinish();
    void hideShooter();
    // Told how far the big gold ball's burst has moved its coin, to pull the balls with it.
    std::function<void(const eng::Vec2&)> bigGoldOffsetHandler;
    int getBonusScore() const;
    bool getWindupStarted() const;
    virtual void windupRetainBalls();
    virtual void playNyanWinAnim();
    void playComboAnim(const eng::Vec2& position);
    bool getLevelEnded() const;
    // Whether a goal count of `goal` left ends the level as a win.
    bool decidesLevel(int goal) const;
    float getClearInterval() const {
        return clearInterval;
    }

    // --- board effects (boosters, fly sprites) that land with their own features ------------------
    void drawToColorBall(eng::Ref* ball);  // draw balls beside a cleared colour ball take its colour
    void onChangeBall(eng::Ref* ball);
    void onAddWaitFlySprite(eng::Ref* sprite);
    void onAddLightBall(eng::Ref* icon);  // the start booster turns two low colour balls into lightning
    virtual void clearBallsByPropBomb(BaseBall* ball);
    virtual void clearBallsByPropLighting(BaseBall* ball);
    virtual void clearBallsByPropClearColor(BaseBall* ball);
    virtual void clearBallsByPropLaser(BaseBall* ball);
    void calculatePropClearBalls(BaseBall* ball);  // one ball hit by a booster joins the power waves
    void addDirectClearBalls(_Pos cell, int dir);  // an arrow's line from its cell
    void forceColorBalls(const std::vector<_Pos>& cells, int colourId);
    // The cells on the laser's straight path up to the top of the window, by row then column.
    std::vector<_Pos> getLaserPosVec(float angle) const;
    BaseBall* getSpriteHitBall();  // a waiting fly sprite's target; null: it flies off the top
    void playSpriteHitAnim(BaseBall* ball);
    size_t getWaitingSpriteCount() const;
    // Moves the ball layer with the big gold ball's light (a short lag behind it).
    void onBigGoldOffset(const eng::Vec2& offset);
    const std::function<void(const eng::Vec2&)>& getBigGoldOffsetHandler() const {
        return bigGoldOffsetHandler;
    }

    // Process-wide: the three flags every board's constructor resets, and the z order a clearing
    // ball is raised to (each shot's launch resets it).
    static bool mapMoving;
    static bool clearStepScheduled;
    static bool dropsPending;
    static int cls_zoder;

    static constexpr float kClearInterval = 0.064f;
    static constexpr float kShotSpeed = 3250.f;
    static constexpr float kScrollStep = 10.f;
    static constexpr float kShooterY = 245.f;
    static constexpr int kShotZ = 10000;
    static constexpr int kTipBallsZ = 1000006;
    static constexpr int kGameAnimZ = 1000007;
    static constexpr int kPooledKinds = BoardGrid::kPooledKinds;

private:
    friend class GameBoardTestAccess;

    std::vector<std::vector<BaseBall*>> BallsVec;
    std::vector<std::vector<int>> MapsVec;
    int BallNum = 0, LoongNum = 0, LoongAllNum = 0, BigGoldNum = 0, SmallGoldNum = 0, SmallGoldAllCnt = 0;
    // The board's own children, read through weak references: a view taken away reads null.
    eng::WeakRef<BoardEnergySlot> PowerSlotView_;
    eng::WeakRef<BoardShooter> ShooterView_;
    eng::WeakRef<eng::Node> BallParent;
    bool CurMapRow = false;
    _Pos NyanPos;
    eng::WeakRef<EffectUI> EffectUI_;
    eng::WeakRef<BoardScorePool> ScoreUI_;
    bool mPropEnergyUseState = false;
    bool mPropAdd5UseState = false;
    eng::WeakRef<ColorStateRootUI> ColorStateRootUI_;
    eng::WeakRef<RandomStateRootUI> RandomStateRootUI_;
    eng::WeakRef<DefStateRootUI> DefStateRootUI_;
    eng::WeakRef<IceStateRootUI> IceStateRootUI_;
    eng::WeakRef<KnotStateRootUI> KnotStateRootUI_;
    eng::WeakRef<CloudStateRootUI> CloudStateRootUI_;
    eng::WeakRef<TipBallsRootUI> TipBallsRootUI_;
    eng::WeakRef<GameAnimUI> GameAnimUI_;

    LevelData* levelData = nullptr;
    int targetType = 0;
    float clearInterval = kClearInterval;
    int curLevelId = 0;
    std::unique_ptr<BoardGrid> grid_;
    std::unique_ptr<BoardAim> aim_;
    std::unique_ptr<BoardMatch> match_;
    std::unique_ptr<BoardBoosterClears> boosters_;
    std::unique_ptr<BoardSideControls> side_;
    std::unique_ptr<BoardLevelStart> start_;
    std::unique_ptr<BoardLevelEnd> end_;
    std::unique_ptr<BoardScroll> scroll_;
    std::unique_ptr<BoardTurn> turn_;

    std::unique_ptr<NyanGoal> nyan_;
    std::unique_ptr<ShotFlight> shot_;

    float lowestMapY = 0.f;
    float latestMapY = 0.f;
    board::FillRows fills;
    eng::Vec2 ballParentOrigin;
};
