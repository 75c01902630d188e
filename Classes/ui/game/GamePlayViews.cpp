#include "game/board/PlayViews.h"
#include "ui/base/GameHub.h"
#include "ui/game/PowerSlotView.h"
#include "ui/game/PropView.h"
#include "ui/game/ScoreUI.h"
#include "ui/game/ShooterView.h"
#include "ui/game/TopView.h"

namespace {

// The play screen's views as the board sees them: built here, registered with the game manager.
class GamePlayViews : public PlayViews {
public:
    BoardShooter* createShooterView() override { return ShooterView::create(); }
    BoardEnergySlot* createPowerSlotView() override { return PowerSlotView::create(); }
    BoardScorePool* createScoreUI() override { return ScoreUI::create(); }

    BoardShooter* getShooterView() const override { return GameHub::get()->getShooterView(); }
    // Only the play screen's shooter is ever built for the board, so nothing else is registered.
    void setShooterView(BoardShooter* shooter) override {
        GameHub::get()->setShooterView(dynamic_cast<ShooterView*>(shooter));
    }
    BoardTopBar* getTopView() const override { return GameHub::get()->getTopView(); }
    BoardBoosterBar* getPropView() const override { return GameHub::get()->getPropView(); }
};

}  // namespace

PlayViews* PlayViews::get() {
    static GamePlayViews views;
    return &views;
}
