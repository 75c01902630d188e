#include "AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <utility>

#include "BoardPicture.h"
#include "GameConfig.h"
#include "GameMgr.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "data/LevelDataMgr.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/MissRecorder.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "game/balls/BaseBall.h"
#include "game/board/BoardGeometry.h"
#include "game/board/GameBoard.h"
#include "ui/base/BaseDialog.h"
#include "ui/base/CsbNode.h"
#include "ui/base/TipsDialog.h"
#include "ui/dialog/CourseDialog.h"
#include "ui/dialog/LevelWinCommit.h"
#include "ui/dialog/NormalGameOverDialog.h"
#include "ui/game/ShooterView.h"
#include "utils/DataDecodeFun.h"
#include "utils/MultiLanguageManager.h"
#include "utils/ResMgr.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr double kPi = eng::kPiDouble;
// The shooter shoots nothing flatter than 10 degrees; the search keeps a little inside that.
constexpr double kLowestAimDeg = 12.0;
constexpr double kAimStepDeg = 0.5;
constexpr int kEnterFrames = 600;        // the level's opening, up to the shooter's first ball
constexpr int kTurnFrames = 60 * 60;     // a turn longer than a minute of game time never ends
constexpr int kEndFrames = 60 * 60;      // the win's bonus flight or the loss, up to its dialog
constexpr int kMaxShots = 400;           // shots fired in one level, energy and revives included
constexpr double kClearValue = 10000.0;  // any clear is worth more than any placement

// Notifications counted since the run began: the turn's end and the level's.
std::map<std::string, int>& posts() {
    static std::map<std::string, int> counts;
    return counts;
}

int posted(const char* name) {
    auto it = posts().find(name);
    return it == posts().end() ? 0 : it->second;
}

bool sameColour(const BaseBall* a, const BaseBall* b) {
    return a && b && a->getKindType() == BaseBall::KIND_COLOR && b->getKindType() == BaseBall::KIND_COLOR &&
           a->getBallValue() == b->getBallValue();
}

}  // namespace

AutoPlayer::AutoPlayer(std::string assets, std::string dataDir, unsigned int seed)
    : assets_(std::move(assets)), dataDir_(std::move(dataDir)), seed_(seed), jitterStream_(seed) {
    if (!assets_.empty() && assets_.back() != '/') assets_ += '/';
    if (!dataDir_.empty() && dataDir_.back() != '/') dataDir_ += '/';
}

void AutoPlayer::step() {
    eng::Director::getInstance()->stepFrame(kFrame);
    ++frames_;
}

// The engine headless as the game's launch sets it up, on the design screen, without a picture.
bool AutoPlayer::boot() {
    eng::setLogSink([](const std::string&) {});
    auto* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(assets_);
    files->setWritablePath(dataDir_);
    files->addSearchPath(assets_ + "720p/");
    files->setDataDecodeFun(wkp_DataDecodeFun);
    files->setEnableDataCrypto("png", kDataCryptoKey);
    files->setEnableDataCrypto("jpg", kDataCryptoKey);
    eng::TextureCache::getInstance()->setSteppedDecode(true);
    if (!pictures_.empty()) {
        std::string error;
        if (!BoardPicture::open(error)) {
            std::fprintf(stderr, "plombaro-autoplay: no picture surface: %s\n", error.c_str());
            pictures_.clear();
        }
    }
    eng::Random::seed(seed_);
    auto* director = eng::Director::getInstance();
    director->setFrameSize(720.f, 1280.f);
    director->setDesignResolutionSize(720.f, 1280.f, eng::ResolutionPolicy::SHOW_ALL);
    eng::NotificationCenter::getInstance()->setPostRecorder(
        [](const std::string& name, eng::Ref*) { ++posts()[name]; });
    GameData* data = GameData::getInstance(false);
    GameConfig::setDesignDeviceSize(data->getDesignDeviceSize());
    GameConfig::getInstance();
    GameConfig::adpativeScreen();
    MultiLanguageManager::getInstance()->init("db/language_support.json");
    GameMgr* mgr = GameMgr::getInstance();
    if (!mgr->getScene()) return false;
    // The game's tables (levels, boosters, fly sprites, features), read as the launch reads them.
    bool configured = false;
    mgr->startLoadConfigs([&configured](void*) { configured = true; });
    for (int i = 0; i < kEnterFrames && !configured; ++i) step();
    return configured;
}

bool AutoPlayer::enterLevel(int levelId, LevelRun& run) {
    LevelDataMgr* levels = LevelDataMgr::getInstance();
    levels->init();
    if (!levels->existLevelData(levelId, false)) {
        run.failure = "no level file";
        return false;
    }
    GameData* data = GameData::getInstance(false);
    LevelData* level = levels->getLevelData(levelId, false);
    if (!level) {
        run.failure = "the level file does not load";
        return false;
    }
    run.targetType = level->targetType;
    run.shotsGiven = level->bubbles;
    data->setCurLevelId(levelId);
    data->setLevelData(level);
    // The pictures and sheets the launch and the level's wait screen load, before the play screen.
    ResMgr* res = ResMgr::getInstance();
    res->startLoadGameRes(true, nullptr);
    for (int i = 0; i < kEnterFrames && res->isLoading(); ++i) step();
    if (res->isLoading()) {
        run.failure = "the level's pictures never finished loading";
        return false;
    }
    GameMgr::getInstance()->joinGame(nullptr);
    return true;
}

// The tutorial card's play button, pressed as the player presses it: the card closes and the level
// goes on.
void AutoPlayer::pressPlay(CourseDialog* card) {
    CsbNode* layout = card->getCsbNode();
    auto* button = layout ? dynamic_cast<eng::ui::Widget*>(layout->getSubNode("btn")) : nullptr;
    card->onBtnClicked(button);
}

// The colour-blind offer a new player gets mid-level, declined with its "no" as most players do.
void AutoPlayer::declineOffer(TipsDialog* offer) {
    CsbNode* layout = offer->getCsbNode();
    auto* button = layout ? dynamic_cast<eng::ui::Widget*>(layout->getSubNode("root/no")) : nullptr;
    if (button && button->getTag() == TipsDialog::kNoTag) offer->onBtnClicked(button);
}

// Steps until the shooter takes a shot, closing a tutorial card the opening shows and declining the
// colour-blind offer as a player would.
bool AutoPlayer::waitReady(LevelRun& run, int shot) {
    GameMgr* mgr = GameMgr::getInstance();
    const int limit = shot == 0 ? kEnterFrames : kTurnFrames;
    for (int i = 0; i < limit; ++i) {
        GameBoard* board = mgr->getGameBoard();
        ShooterView* shooter = mgr->getShooterView();
        if (board && shot > 0 && (board->getLevelEnded() || board->isTaskFinish())) return true;
        if (board && shooter && shooter->getWaitShootingBall() && shooter->canOprate()) return true;
        if (auto* card = dynamic_cast<CourseDialog*>(mgr->getDialog("CourseDialog"))) pressPlay(card);
        if (auto* offer = dynamic_cast<TipsDialog*>(mgr->getDialog("TipsDialog"))) declineOffer(offer);
        step();
    }
    run.failure = shot == 0 ? "the shooter never became ready" : "the shooter never became ready again";
    run.failureShot = shot;
    return false;
}

namespace {

// What the special balls beside a landing make of the shot, as a player reads them on the board: a
// bomb, a lightning ball or an arrow goes off (worth the balls it takes), a +3 ball gives shots, a
// spirit flies to a ball, wood cracks; a thorn ball pops the shot and a black hole swallows it.
struct Neighbours {
    double worth = 0.0;
    bool burst = false;    // something goes off, as good as a clear
    bool thorn = false;    // the shot pops on a thorn ball
    bool swallow = false;  // the shot goes into a black hole
};

Neighbours neighboursOf(GameBoard* board, _Pos landing) {
    Neighbours n;
    auto ballsAround = [board](_Pos p) {
        int count = 0;
        for (const _Pos& q : board->getRingPosVec2(p, 1)) count += board->getBall(q) != nullptr;
        return count;
    };
    auto ballsInRow = [board](int row) {
        int count = 0;
        for (int c = 0; c < 11; ++c) count += board->getBall(_Pos(row, c)) != nullptr;
        return count;
    };
    for (const _Pos& p : board->getRingPosVec2(landing, 1)) {
        const BaseBall* b = board->getBall(p);
        if (!b || b->getDefState() == 1) continue;
        switch (b->getKindType()) {
            case BaseBall::KIND_BOMB:
            case BaseBall::KIND_ENERGY:
                n.burst = true;
                n.worth += 10.0 * ballsAround(p);
                break;
            case BaseBall::KIND_LIGHTNING:
            case BaseBall::KIND_ARROW:
                n.burst = true;
                n.worth += 10.0 * ballsInRow(p.row);
                break;
            case BaseBall::KIND_ADD3:
                n.burst = true;
                n.worth += 300.0;
                break;
            case BaseBall::KIND_SPRITE:
            case BaseBall::KIND_FORCE:
                n.burst = true;
                n.worth += 60.0;
                break;
            case BaseBall::KIND_WOOD:
                n.worth += 30.0;
                break;
            case BaseBall::KIND_IRON:
                n.thorn = true;
                break;
            case BaseBall::KIND_BLACK_HOLE:
                n.swallow = true;
                break;
            default:
                break;
        }
    }
    return n;
}

}  // namespace

// What a landing is worth to a player looking at the preview: a clear, and more what it drops, far
// above a ball placed beside its own colour for a later clear; the level's goal balls above all.
double AutoPlayer::aimValue(GameBoard* board) const {
    const board::AimResult& aim = board->getLastAim();
    if (!aim.landed || !board->getExistTipBall()) return -1.0;
    const BaseBall* shot = board->getShooterView() ? board->getShooterView()->getWaitShootingBall() : nullptr;
    const Neighbours around = neighboursOf(board, aim.landing);
    // A shot into a black hole is lost, whatever it would have matched.
    if (around.swallow && shot && shot->getKindType() == BaseBall::KIND_COLOR) return 0.0;
    const std::vector<_Pos> clears = board->previewClears();
    const int target = board->getTargetType();
    if (clears.empty() && around.burst) return kClearValue + around.worth;
    if (!clears.empty()) {
        const std::vector<_Pos> drops = board->previewDrops(clears);
        double goal = 0.0;
        for (const auto* list : {&clears, &drops})
            for (const _Pos& p : *list) {
                const BaseBall* b = board->getBall(p);
                if (target == LEVEL_TARGET_LOONG && b && b->getLoongState()) goal += 1.0;
            }
        return kClearValue + 10.0 * static_cast<double>(clears.size()) +
               14.0 * static_cast<double>(drops.size()) + 400.0 * goal + around.worth;
    }
    if (shot && shot->getKindType() == BaseBall::KIND_ENERGY) {
        // The energy ball bursts everything within two rings of where it lands.
        double hit = 0.0, goal = 0.0;
        for (int radius = 1; radius <= 2; ++radius)
            for (const _Pos& p : board->getRingPosVec2(aim.landing, radius))
                if (const BaseBall* b = board->getBall(p)) {
                    hit += 1.0;
                    if (target == LEVEL_TARGET_LOONG && b->getLoongState()) goal += 1.0;
                }
        if (hit > 0.0) return kClearValue + 10.0 * hit + 400.0 * goal;
    }
    // No clear: beside balls of its colour, high up rather than hanging under the board, and not
    // popped on a thorn ball where it would wait for nothing.
    int same = 0;
    for (const _Pos& p : board->getRingPosVec2(aim.landing, 1)) same += sameColour(board->getBall(p), shot);
    return (around.thorn ? 100.0 : 1000.0) + 100.0 * same + around.worth -
           static_cast<double>(aim.landing.row);
}

AutoPlayer::Aim AutoPlayer::bestAim(GameBoard* board) {
    Aim best;
    GameMgr* mgr = GameMgr::getInstance();
    for (double deg = kLowestAimDeg; deg <= 180.0 - kLowestAimDeg + 1e-9; deg += kAimStepDeg) {
        const float radian = static_cast<float>(deg * kPi / 180.0);
        mgr->updateLaserLineRedian(radian);
        double value = aimValue(board);
        if (value < 0.0) continue;
        // A small seeded jitter parts equal aims, so a seed plays its own game. It has a stream
        // of its own: the game's shared random numbers (the next balls) stay the game's.
        value += jitter_(jitterStream_);
        if (value > best.value) best = {radian, value, value >= kClearValue};
    }
    board->resetClearTipInfoMap();
    mgr->updateLaserLineRedian(0.f);
    return best;
}

bool AutoPlayer::soakFailure(LevelRun& run, int shot, const char* when) {
    GameMgr* mgr = GameMgr::getInstance();
    std::string what;
    GameBoard* board = mgr->getGameBoard();
    if (board && board->isTurnActive()) what = "the turn barrier is still raised";
    if (eng::Scene* scene = mgr->getScene(); scene && scene->getChildByName("invalid_touch_node"))
        what = "a touch block is left";
    for (const auto& miss : eng::MissRecorder::getInstance()->getMisses()) {
        what = std::string("the asset tree lacks ") + eng::MissRecorder::kindName(miss.kind) + " \"" +
               miss.what + "\" (asked from " + miss.where + ")";
        break;
    }
    if (what.empty()) return false;
    run.failure = what + " " + when;
    run.failureShot = shot;
    return true;
}

// Fires one shot and steps until the board hands out the next ball or the level ends.
bool AutoPlayer::playTurn(LevelRun& run, int shot) {
    GameMgr* mgr = GameMgr::getInstance();
    GameBoard* board = mgr->getGameBoard();
    ShooterView* shooter = mgr->getShooterView();
    Aim aim = bestAim(board);
    // A ball that clears nothing here may clear as another ball of the ring: each tap turns the
    // ring one place, so every ball in it is tried and the ring turned back to the best.
    const auto& balls = shooter->getBallVec();
    const int ring = static_cast<int>(balls.size());
    const bool full = std::find(balls.begin(), balls.end(), nullptr) == balls.end();
    if (!aim.clears && ring >= 2 && full) {
        int bestTurn = 0;
        for (int turn = 1; turn < ring; ++turn) {
            shooter->swapShooterBall();
            if (!waitReady(run, shot)) return false;
            const Aim other = bestAim(board);
            // Where nothing clears and a later ball parks as well, it goes: a ball left waiting in
            // the ring is never built up into a clear, and the colours it waits for stay on the board.
            if (other.value > aim.value - (aim.clears ? 0.0 : 1.0)) {
                aim = other;
                bestTurn = turn;
            }
        }
        // The ring is one turn short of where it began: (bestTurn + 1) more bring the best ball.
        for (int k = 0; k < (bestTurn + 1) % ring; ++k) {
            shooter->swapShooterBall();
            if (!waitReady(run, shot)) return false;
        }
    }
    if (aim.value < 0.0) {
        run.failure = "no aim lands anywhere";
        run.failureShot = shot;
        return false;
    }
    if (shotObserver_) shotObserver_(shot);
    const int next = posted("shooter_create_next_ball");
    const int over = posted("game_game_over\t");
    if (!shooter->shootAt(aim.radian)) {
        run.failure = "the shooter did not fire at its best aim";
        run.failureShot = shot;
        return false;
    }
    for (int i = 0; i < kTurnFrames; ++i) {
        step();
        if (posted("shooter_create_next_ball") > next || posted("game_game_over\t") > over) return true;
        if (board->getLevelEnded()) return true;
        // A turn can also end with no next-ball notice: the shot that fills the energy slot ends
        // with the energy ball brought into the ring, and the shooter simply becomes ready again.
        if (!board->isTurnActive() && shooter->getWaitShootingBall() && shooter->canOprate()) return true;
    }
    run.failure = "the turn never ended";
    run.failureShot = shot;
    return false;
}

// Steps the level's end to its dialog: the win's bonus flight (left to run, as a patient player
// does) up to the win dialog, or the loss's revive offer or fail dialog.
void AutoPlayer::finish(LevelRun& run) {
    GameMgr* mgr = GameMgr::getInstance();
    // What the shots scored before the leftover ones fly for their bonus.
    int playScore = mgr->getCurScore();
    for (int i = 0; i < kEndFrames; ++i) {
        GameBoard* board = mgr->getGameBoard();
        if (board && !board->getWindupStarted()) playScore = mgr->getCurScore();
        if (auto* win = dynamic_cast<NormalGameOverDialog*>(mgr->getDialog("NormalGameOverDialog"))) {
            run.won = true;
            run.score = win->getResult().score;
            run.stars = win->getResult().newStars;
            run.bonus = run.score - playScore;
            step();
            return;
        }
        if (mgr->existDialog("ReviveDialog") || mgr->existDialog("GameFailDialogN")) {
            run.won = false;
            run.score = mgr->getCurScore();
            return;
        }
        step();
    }
    run.failure = "the level ended but no win or fail dialog opened";
}

void AutoPlayer::picture(int levelId, const char* moment, LevelRun& run) {
    if (pictures_.empty()) return;
    char name[64];
    std::snprintf(name, sizeof name, "/level%05d-%s.png", levelId, moment);
    if (!BoardPicture::save(pictures_ + name) && run.failure.empty())
        std::fprintf(stderr, "plombaro-autoplay: cannot write %s%s\n", pictures_.c_str(), name);
}

bool AutoPlayer::open(int levelId, LevelRun& run) {
    run.levelId = levelId;
    frames_ = 0;
    posts().clear();
    if (!boot()) {
        run.failure = "the game did not start";
        return false;
    }
    return enterLevel(levelId, run) && waitReady(run, 0);
}

LevelRun AutoPlayer::play(int levelId) {
    const std::clock_t start = std::clock();
    LevelRun run;
    if (!open(levelId, run) || soakFailure(run, 0, "at the level's start")) {
        run.frames = frames_;
        run.cpuSeconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        return run;
    }
    picture(levelId, "start", run);
    GameMgr* mgr = GameMgr::getInstance();
    int shot = 0;
    bool clean = true;
    while (clean) {
        GameBoard* board = mgr->getGameBoard();
        if (!board || board->getLevelEnded() || (shot > 0 && board->isTaskFinish())) break;
        if (shot >= kMaxShots) {
            run.failure = "the level never ended";
            run.failureShot = shot;
            clean = false;
            break;
        }
        ++shot;
        clean =
            playTurn(run, shot) && waitReady(run, shot) &&
            (mgr->getGameBoard()->getLevelEnded() || !soakFailure(run, shot, "when the shooter is ready"));
    }
    run.shotsUsed = shot;
    if (clean) {
        finish(run);
        if (run.failure.empty()) soakFailure(run, shot, "at the level's end dialog");
        picture(levelId, "end", run);
    }
    run.frames = frames_;
    run.cpuSeconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    return run;
}
