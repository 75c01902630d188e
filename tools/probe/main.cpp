// plombaro-probe [--assets DIR] [--seed N] [--json] LEVEL ANGLE_DEG...
//
// Enters a level as the game does, through its play screen, from a fresh data folder and with the
// game's random numbers seeded by N (1 by default), up to its first shot (the board scrolled to its
// start position, the shooter holding the first balls the game gives it), and prints, for each aim angle (90
// straight up, below 90 to the right), where the shot would go: its wall contacts, the landing cell, the ball
// it touches, the aim distance, whether it bounced, the air balls it passes, and what the landing would clear
// and drop. The first line gives the board: its rows, the shot's origin and the rows of kinds.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AutoPlayer.h"
#include "GameMgr.h"
#include "engine/base/Geometry.h"
#include "game/board/BoardGeometry.h"
#include "game/board/GameBoard.h"
#include "ui/game/ShooterView.h"

namespace {

constexpr const char* kUsage =
    "usage: plombaro-probe [--assets DIR] [--seed N] [--json] LEVEL ANGLE_DEG...\n";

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
    unsigned int seed = 1;
    bool json = false;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) {
            // The game's file layer wants the tree's full path (pictures are read from it by path).
            std::error_code ec;
            assets = std::filesystem::absolute(argv[++i], ec).string();
        } else if (a == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long s = std::strtoul(argv[++i], &end, 10);
            if (!end || *end || !*argv[i]) {
                std::fprintf(stderr, "plombaro-probe: \"%s\" is not a seed\n", argv[i]);
                return 2;
            }
            seed = static_cast<unsigned int>(s);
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

    // The game headless, entering the level through its play screen as the automated player does,
    // so that the shooter holds what the game gives it for this seed.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string pattern = (std::filesystem::temp_directory_path() / "plombaro-probe-XXXXXX").string();
    std::vector<char> dir(pattern.begin(), pattern.end());
    dir.push_back('\0');
    if (!mkdtemp(dir.data())) {
        std::fprintf(stderr, "plombaro-probe: cannot make a data folder\n");
        return 1;
    }
    // The engine's singletons are not torn down: the process ends here, its data folder removed.
    auto quit = [&dir](int status) {
        std::fflush(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir.data(), ec);
        _exit(status);
    };
    AutoPlayer player(assets, dir.data(), seed);
    LevelRun run;
    if (!player.open(static_cast<int>(levelId), run)) {
        std::fprintf(stderr, "plombaro-probe: level %ld: %s\n", levelId, run.failure.c_str());
        quit(1);
    }
    GameBoard* board = GameMgr::getInstance()->getGameBoard();
    ShooterView* shooter = GameMgr::getInstance()->getShooterView();
    if (!board || !shooter || !shooter->getWaitShootingBall()) {
        std::fprintf(stderr, "plombaro-probe: the shooter of level %ld holds no ball\n", levelId);
        quit(1);
    }

    const eng::Vec2 origin = board->getShotOrigin();
    const int rows = board->getRowCount();
    const BaseBall* ball = shooter->getWaitShootingBall();
    // The ring's balls after the one to shoot, in the order a tap on the shooter brings them.
    std::vector<int> ring;
    for (const BaseBall* b : shooter->getBallVec())
        if (b && b != ball) ring.push_back(b->getKind());
    auto ringText = [&ring](bool asJson) {
        std::string out = asJson ? "[" : "";
        for (size_t i = 0; i < ring.size(); ++i)
            out += (i ? (asJson ? "," : " ") : "") + std::to_string(ring[i]);
        return asJson ? out + "]" : (ring.empty() ? std::string("-") : out);
    };
    if (json) {
        std::printf("{\"rows\":%d,\"origin\":[%.2f,%.2f],\"ball\":%d,\"ring\":%s,\"grid\":[", rows, origin.x,
                    origin.y, ball->getKind(), ringText(true).c_str());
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
        std::printf("level %ld: %d rows, shot from (%.2f, %.2f) with kind word %d, then %s\n", levelId, rows,
                    origin.x, origin.y, ball->getKind(), ringText(false).c_str());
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
        board->updateLaserLineRedian(static_cast<float>(a * eng::kPiDouble / 180.0));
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
    quit(0);
}
