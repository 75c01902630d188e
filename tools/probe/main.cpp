// plombaro-probe [--assets DIR] [--json] LEVEL ANGLE_DEG...
//
// Loads a level as the game does for its first shot (the board scrolled to its start position,
// the shooter holding its first ball) and prints, for each aim angle (90 straight up, below 90 to
// the right), where the shot would go: its wall contacts, the landing cell, the ball it touches,
// the aim distance, whether it bounced, the air balls it passes, and what the landing would clear
// and drop. The first line gives the board: its rows, the shot's origin and the rows of kinds.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameMgr.h"
#include "data/GameData.h"
#include "data/LevelDataMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/board/GameBoard.h"
#include "ui/game/ShooterView.h"

namespace {

constexpr const char* kUsage = "usage: plombaro-probe [--assets DIR] [--json] LEVEL ANGLE_DEG...\n";

std::string cells(const std::vector<_Pos>& list, bool json) {
    std::string out = json ? "[" : "";
    for (size_t i = 0; i < list.size(); ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, json ? "%s[%d,%d]" : "%s(%d,%d)", i ? (json ? "," : " ") : "",
                      list[i].row, list[i].col);
        out += buf;
    }
    if (json) return out + "]";
    return list.empty() ? "-" : out;
}

std::string cell(_Pos p, bool json) {
    if (p.row < 0) return json ? "null" : "none";
    char buf[32];
    std::snprintf(buf, sizeof buf, json ? "[%d,%d]" : "(%d,%d)", p.row, p.col);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = PLOMBARO_ASSET_ROOT;
    bool json = false;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (a == "--json") {
            json = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            rest.push_back(a);
        }
    }
    if (rest.size() < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    char* end = nullptr;
    const long levelId = std::strtol(rest[0].c_str(), &end, 10);
    if (!end || *end || levelId < 1) {
        std::fprintf(stderr, "plombaro-probe: \"%s\" is not a level number\n", rest[0].c_str());
        return 2;
    }
    std::vector<double> angles;
    for (size_t i = 1; i < rest.size(); ++i) {
        const double a = std::strtod(rest[i].c_str(), &end);
        if (!end || *end || !std::isfinite(a)) {
            std::fprintf(stderr, "plombaro-probe: \"%s\" is not an angle in degrees\n", rest[i].c_str());
            return 2;
        }
        angles.push_back(a);
    }

    // The engine headless, as the game sets it up: the asset tree, the design screen, one scene.
    eng::setLogSink([](const std::string&) {});
    if (!assets.empty() && assets.back() != '/') assets += '/';
    auto* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(assets);
    files->addSearchPath(assets + "720p/");
    auto* director = eng::Director::getInstance();
    director->setFrameSize(720.f, 1280.f);
    director->setDesignResolutionSize(720.f, 1280.f, eng::ResolutionPolicy::SHOW_ALL);
    director->runWithScene(eng::Scene::create());
    eng::Random::seed(1);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game/plist/ball.plist");

    LevelDataMgr::getInstance()->init();
    if (!LevelDataMgr::getInstance()->existLevelData(static_cast<int>(levelId), false)) {
        std::fprintf(stderr, "plombaro-probe: level %ld has no level file under %s\n", levelId,
                     assets.c_str());
        return 1;
    }
    GameData* data = GameData::getInstance();
    data->setCurLevelId(static_cast<int>(levelId));
    data->setLevelData(LevelDataMgr::getInstance()->getLevelData(static_cast<int>(levelId), false));
    GameBoard* board = GameBoard::create();
    director->getRunningScene()->addChild(board);
    GameMgr::getInstance()->setGameBoard(board);
    director->stepFrame(1.f / 60.f);
    board->onTargetTypeAnimFinish();
    ShooterView* shooter = board->getShooterView();
    for (int i = 0; i < 120 && !(shooter && shooter->getWaitShootingBall() && shooter->canOprate()); ++i)
        director->stepFrame(1.f / 60.f);
    if (!shooter || !shooter->getWaitShootingBall()) {
        std::fprintf(stderr, "plombaro-probe: the shooter of level %ld holds no ball\n", levelId);
        return 1;
    }

    const eng::Vec2 origin = board->getShotOrigin();
    const int rows = board->getRowCount();
    const BaseBall* ball = shooter->getWaitShootingBall();
    if (json) {
        std::printf("{\"rows\":%d,\"origin\":[%.2f,%.2f],\"ball\":%d,\"grid\":[", rows, origin.x, origin.y,
                    ball->getKind());
        for (int r = 0; r < rows; ++r) {
            std::printf("%s[", r ? "," : "");
            for (int c = 0; c < board::rowWidth(r); ++c) {
                const BaseBall* b = board->getBall(r, c);
                std::printf("%s%d", c ? "," : "", b ? b->getKind() : 0);
            }
            std::printf("]");
        }
        std::printf("]}\n");
    } else {
        std::printf("level %ld: %d rows, shot from (%.2f, %.2f) with kind word %d\n", levelId, rows, origin.x,
                    origin.y, ball->getKind());
        for (int r = 0; r < rows; ++r) {
            std::printf("  row %3d:%s", r, (r & 1) ? "   " : " ");
            for (int c = 0; c < board::rowWidth(r); ++c) {
                const BaseBall* b = board->getBall(r, c);
                std::printf(" %5d", b ? b->getKind() : 0);
            }
            std::printf("\n");
        }
    }

    for (double a : angles) {
        board->updateLaserLineRedian(static_cast<float>(a * 3.141592653589793 / 180.0));
        const board::AimResult& r = board->getLastAim();
        const std::vector<_Pos> clears = board->previewClears();
        const std::vector<_Pos> drops = board->previewDrops(clears);
        std::vector<_Pos> air;
        std::string airText = json ? "[" : "";
        for (size_t i = 0; i < r.air.size(); ++i) {
            char buf[64];
            std::snprintf(buf, sizeof buf, json ? "%s[%d,%d,%.2f]" : "%s(%d,%d)@%.1f",
                          i ? (json ? "," : " ") : "", r.air[i].first.row, r.air[i].first.col,
                          r.air[i].second);
            airText += buf;
        }
        if (json) airText += "]";
        if (!json && r.air.empty()) airText = "-";
        std::string walls = json ? "[" : "";
        for (size_t i = 0; i < r.walls.size(); ++i) {
            char buf[64];
            std::snprintf(buf, sizeof buf, json ? "%s[%.2f,%.2f]" : "%s(%.1f,%.1f)",
                          i ? (json ? "," : " ") : "", r.walls[i].x, r.walls[i].y);
            walls += buf;
        }
        if (json) walls += "]";
        if (!json && r.walls.empty()) walls = "-";
        const _Pos landing = r.landed ? r.landing : _Pos();
        if (json) {
            std::printf(
                "{\"angle\":%g,\"landing\":%s,\"contact\":%s,\"distance\":%.2f,\"bounced\":%s,\"walls\":%s,"
                "\"air\":%s,\"clears\":%s,\"drops\":%s}\n",
                a, cell(landing, true).c_str(), cell(r.landed ? r.contact : _Pos(), true).c_str(), r.distance,
                r.bounced ? "true" : "false", walls.c_str(), airText.c_str(), cells(clears, true).c_str(),
                cells(drops, true).c_str());
        } else {
            std::printf(
                "angle %6.2f: landing %s contact %s distance %.2f %s walls %s air %s clears %zu %s drops %zu "
                "%s\n",
                a, cell(landing, false).c_str(), cell(r.landed ? r.contact : _Pos(), false).c_str(),
                r.distance, r.bounced ? "bounced" : "straight", walls.c_str(), airText.c_str(), clears.size(),
                cells(clears, false).c_str(), drops.size(), cells(drops, false).c_str());
        }
    }
    board->removeFromParent();
    director->stepFrame(1.f / 60.f);
    return 0;
}
