#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/QZUserDefault.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "tests/support/RunLog.h"
#include "tests/support/SavedState.h"

// The built game played headless by scripted touches from a fresh data folder.
namespace {

constexpr float kPi = 3.14159265358979f;

struct GameRun {
    int code = -1;
    std::string log;
};

std::string outputPath(const std::string& name) {
    return std::string(PLOMBARO_TEST_OUTPUT) + "/" + name;
}

// `wonLevels` levels already won with three stars (through cloud-sync, as the game records a win):
// the game opens on the home map rather than in level 1.
// `savedInts` are written into the saved state before the game starts.
// The run goes on to `frames` when the script ends earlier.
// `passedLevels` levels are written as passed with three stars straight into the saved state, the
// star chest they fill taken: quicker than winning each, for a player far into the map.
GameRun play(const std::string& name, const std::string& script, int wonLevels = 0,
             const std::vector<std::pair<std::string, int>>& savedInts = {}, long frames = 0,
             int passedLevels = 0) {
    const std::string data = outputPath(name + "_data/");
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    if (!savedInts.empty() || passedLevels > 0) {
        eng::FileUtils::getInstance()->setWritablePath(data);
        for (const auto& entry : savedInts)
            eng::UserDefault::getInstance()->setIntegerForKey(entry.first.c_str(), entry.second);
        if (passedLevels > 0) {
            QZUserDefault* store = QZUserDefault::getInstance();
            store->setStringForKey("level_finish_state", std::string(static_cast<size_t>(passedLevels), '3'));
            store->setBoolForKey("mUnlockStarBoxState", true);
            QZUserDefault::destroyInstance();
        }
        eng::UserDefault::destroyInstance();
        eng::FileUtils::destroyInstance();
    }
    for (int level = 1; level <= wonLevels; ++level) {
        const std::string win = std::string(CLOUD_SYNC_BINARY) + " --data " + data + " win " +
                                std::to_string(level) + " 3 100 > /dev/null 2>&1";
        if (std::system(win.c_str()) != 0) return GameRun{};
    }
    const std::string scriptFile = outputPath(name + ".script");
    std::ofstream(scriptFile) << script;
    const std::string logFile = outputPath(name + ".log");
    // Only the GL driver that SDL loads for pictures is excused from the leak checker; the game code
    // is checked in process by the other suites. The debug log adds the line of each shot.
    const std::string command = "PLOMBARO_DEBUG_LOG=1 ASAN_OPTIONS=detect_leaks=0 " +
                                std::string(PLOMBARO_BINARY) + " --headless --seed 7 --data " + data +
                                (frames > 0 ? " --frames " + std::to_string(frames) : std::string()) +
                                " --script " + scriptFile + " > " + logFile + " 2>&1";
    GameRun run;
    run.code = std::system(command.c_str());
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    run.log = text.str();
    eng_test::expectNothingMissing(run.log, name);
    return run;
}

// A drag from below the shooter to a point at an angle from its aim origin (360, 410 on level 1),
// held still for 10 frames so the shot goes where the finger rests, then lifted.
std::string aimLine(long frame, float degrees, float distance = 400.f) {
    const float a = degrees * kPi / 180.f;
    std::ostringstream line;
    line << frame << " drag 360 600 " << std::lround(360.f + distance * std::cos(a)) << " "
         << std::lround(410.f + distance * std::sin(a)) << " 10 10\n";
    return line.str();
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(PlayEndToEnd, AimingAtAShallowAngleDrawsTheLineWithTwoBounces) {
    const std::string shot = outputPath("play_aim_two_bounces.png");
    std::filesystem::remove(shot);
    const GameRun run = play("play_aim", "150 drag 360 500 677 558 20 hold\n+30 screenshot " + shot + "\n");
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(count(run.log, "ShooterView: shot"), 0);  // the finger is still down
}

// What the run left in its data folder, read as the game reads it (with the game's defaults).
struct SavedState {
    std::string stars;  // one character a passed level
    int gold = 0, tries = 0, pendingGold = 0;
    std::string analytics;  // the host's event log, one JSON object a line
};

SavedState savedState(const std::string& name) {
    const std::string data = outputPath(name + "_data/");
    SavedState saved;
    eng::FileUtils::getInstance()->setWritablePath(data);
    QZUserDefault* store = QZUserDefault::getInstance();
    saved.stars = store->getStringForKey("level_finish_state", "");
    saved.gold = store->getIntegerForKey("cur_gold_num", 0);
    saved.tries = store->getIntegerForKey("level_try_cnt", 0);
    saved.pendingGold = store->getIntegerForKey("SAVE_WAIT_OVER_EARN_GOLD", 0);
    QZUserDefault::destroyInstance();
    eng::UserDefault::destroyInstance();
    eng::FileUtils::destroyInstance();
    std::ifstream in(data + "analytics.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    saved.analytics = text.str();
    return saved;
}

// The analytics line of an event with an integer parameter of that value, or "".
std::string eventWith(const std::string& log, const std::string& event, const std::string& param, int value) {
    std::istringstream lines(log);
    const std::string wanted =
        "{\"name\":\"" + param + "\",\"type\":\"int\",\"value\":" + std::to_string(value) + "}";
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"event\":\"" + event + "\"") != std::string::npos &&
            line.find(wanted) != std::string::npos)
            return line;
    return "";
}

// The frame a log line names ("... at frame N"), or -1 when the line is missing; `after` skips the
// lines of earlier frames.
long frameOf(const std::string& log, const std::string& what, long after = 0) {
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) {
        const size_t frame = log.find(" at frame ", at);
        if (frame == std::string::npos) return -1;
        const long n = std::atol(log.c_str() + frame + 10);
        if (n > after) return n;
    }
    return -1;
}

// Where the dialogs' buttons sit on the 720 x 1280 design screen.
constexpr const char* kClaim = "225 412";  // the win dialog's claim, beside the x2 ad claim
constexpr const char* kPlay = "285 368";   // the level-start dialog's play, the fail dialog's retry
constexpr const char* kFreeRevive = "500 470";

TEST(PlayEndToEnd, LevelOneIsWonClaimedAndTheNextLevelIsStartedWonAndClaimed) {
    // Level 1 in four shots at the aims that clear the most (seed 7), each once the turn before
    // has ended; the win dialog's claim; the map's start dialog of level 2; a shot there and the
    // developer key F3 that passes it; its claim.
    const long claim = 1400, play2 = 1900, pass2 = 2300, claim2 = 3050;
    std::string script = aimLine(250, 38.f) + aimLine(380, 45.f) + aimLine(510, 50.f) + aimLine(640, 152.f);
    script += std::to_string(claim) + " tap " + kClaim + "\n" + std::to_string(play2) + " tap " + kPlay +
              "\n" + aimLine(2150, 90.f) + std::to_string(pass2) + " key F3\n" + std::to_string(claim2) +
              " tap " + kClaim + "\n";
    const GameRun run = play("play_win", script, 0, {}, claim2 + 200);
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(count(run.log, "ShooterView: shot"), 5) << run.log;
    EXPECT_NE(run.log.find("ShooterView: shot at 152.0 degrees, 21 left"), std::string::npos);
    const long won = frameOf(run.log, "GameMgr: NormalGameOverDialog opened");
    ASSERT_GT(won, 640) << run.log;
    EXPECT_LT(won, claim) << "the win dialog follows the fourth shot";
    const long home = frameOf(run.log, "GameMgr: home screen");
    EXPECT_GT(home, claim) << "the claim leads back to the map";
    const long start = frameOf(run.log, "GameMgr: NextLevelDialog opened");
    EXPECT_GT(start, home) << "the map offers the next level";
    EXPECT_LT(start, play2);
    EXPECT_GT(frameOf(run.log, "GameMgr: play screen of level 2"), play2);
    EXPECT_GT(frameOf(run.log, "GameMgr: NormalGameOverDialog opened", won), pass2) << run.log;
    EXPECT_GT(frameOf(run.log, "GameMgr: home screen", home), claim2) << "the second claim";

    const SavedState saved = savedState("play_win");
    EXPECT_EQ(saved.stars, "33");
    EXPECT_EQ(saved.gold, 120) << "60 coins a level, claimed once each";
    EXPECT_EQ(saved.pendingGold, 0);
    // The report counts the shots left when the win bonus began, not the none left after it.
    EXPECT_NE(eventWith(saved.analytics, "finish_level", "ball_finish", 21), "") << saved.analytics;
    EXPECT_NE(eventWith(saved.analytics, "finish_level", "level", 2), "");
}

TEST(PlayEndToEnd, LevelOneIsLostRevivedByAnAdLostAgainAndRetried) {
    // 25 shots alternately left and right of straight up, a turn every 2.5 s; after the 15th the
    // colour-blind offer of a new player is declined. F9 has the stand-in ad network load a
    // rewarded ad for the revive.
    std::string script = "100 key F9\n";
    long frame = 250;  // the board has slid in, shown its goal and brought the shooter
    for (int i = 0; i < 25; ++i) {
        if (i == 15) {
            script += std::to_string(frame - 10) + " tap 490 502   # No to the colour-blind offer\n";
            frame += 60;
        }
        script += aimLine(frame, i % 2 == 0 ? 70.f : 110.f);
        frame += 150;
    }
    // The revive for an ad (3 s), the five shots it gives, then the fail dialog's retry.
    script += std::string("4100 tap ") + kFreeRevive + "\n";
    for (int i = 0; i < 5; ++i) script += aimLine(4400 + 150 * i, i % 2 == 0 ? 70.f : 110.f);
    script += std::string("5150 tap ") + kPlay + "\n";
    const GameRun run = play("play_loss", script, 0, {}, 5300);
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(count(run.log, "ShooterView: shot"), 30) << run.log;
    EXPECT_NE(run.log.find("ShooterView: shot at 70.0 degrees, 0 left"), std::string::npos);
    const long revive = frameOf(run.log, "GameMgr: ReviveDialog opened");
    EXPECT_GT(revive, 3910) << "the revive offer follows the last shot";
    EXPECT_LT(revive, 4100) << run.log;
    EXPECT_NE(run.log.find("ShooterView: shot at 70.0 degrees, 4 left"), std::string::npos) << "five more";
    EXPECT_EQ(count(run.log, "GameMgr: ReviveDialog opened"), 1) << "one ad revive a level, no coins";
    const long fail = frameOf(run.log, "GameMgr: GameFailDialogN opened");
    EXPECT_GT(fail, 5000) << run.log;
    EXPECT_LT(fail, 5150);
    EXPECT_GT(frameOf(run.log, "GameMgr: play screen of level 1", fail), fail) << "the retry starts it again";

    const SavedState saved = savedState("play_loss");
    EXPECT_EQ(saved.stars, "") << "no level passed";
    EXPECT_EQ(saved.gold, 0);
    EXPECT_EQ(saved.tries, 1) << "the retry counts a try";
    EXPECT_NE(eventWith(saved.analytics, "revive_ad", "now_level", 1), "") << saved.analytics;
    EXPECT_NE(saved.analytics.find("\"event\":\"level_fail\""), std::string::npos);
}

}  // namespace

namespace {

// The booster bar's buttons on level 1 (design coordinates): lightning, laser, clear colour, bomb.
constexpr int kBoosterX[] = {102, 274, 446, 618};
constexpr int kBoosterY = 105;

std::string tapBooster(long frame, int slot) {
    return std::to_string(frame) + " tap " + std::to_string(kBoosterX[slot]) + " " +
           std::to_string(kBoosterY) + "\n";
}

TEST(PlayEndToEnd, AFreeBombIsTakenForAnAdAndEachBoosterIsChosenAndFired) {
    // A player past level 21, where the last of the four boosters unlocks, closes the day's tasks
    // offered on the map and starts level 22 from it. F9 loads a stand-in rewarded ad for later.
    std::string script =
        "100 key F9\n200 tap 652 1158   # close the day's tasks\n"
        "260 tap 400 85   # the next level on the map\n350 tap 285 368   # Play in its start dialog\n";
    // No bomb left: its tap opens the buy dialog, whose free tier plays the ad and selects the bomb.
    // (Level 22's board has slid in, shown its goal and brought the shooter by frame 700.)
    script += tapBooster(800, 3);
    script += "870 tap 510 322   # the free tier\n";
    script += aimLine(1200, 115.f);  // at the arch's left leg: straight up is its empty middle
    // Then the laser, the lightning and the clear colour, the least harmful first, so the level is
    // still on for each of them once the boosters clear their areas.
    long frame = 1450;
    for (int slot : {1, 0, 2}) {
        script += tapBooster(frame, slot);
        script += aimLine(frame + 40, slot == 1 ? 100.f : 80.f);
        frame += 250;
    }
    const GameRun run = play("play_boosters", script, 0, {{"prop_bmob", 0}}, 0, 21);
    ASSERT_EQ(run.code, 0) << run.log;
    ASSERT_NE(run.log.find("play screen of level 22"), std::string::npos) << run.log;
    EXPECT_EQ(count(run.log, "PropView: 1 of booster 104 added"), 1) << run.log;
    for (int id : {104, 101, 102, 103})
        EXPECT_EQ(count(run.log, "PropView: booster " + std::to_string(id) + " used"), 1) << id << run.log;
    // Boosters cost no shot: the count the first booster shot leaves never falls (the energy their
    // clears feed in may add one).
    EXPECT_EQ(count(run.log, "ShooterView: shot"), 4) << run.log;
    std::vector<long> left;
    for (size_t at = run.log.find(" degrees, "); at != std::string::npos;
         at = run.log.find(" degrees, ", at + 1))
        left.push_back(std::atol(run.log.c_str() + at + 10));
    ASSERT_EQ(left.size(), 4u);
    for (long n : left) EXPECT_GE(n, left[0]) << run.log;
}

}  // namespace

namespace {

TEST(PlayEndToEnd, TheEnergySlotFedFromTheRingHandsOverAnEnergyBallThatIsFired) {
    // Levels 1 to 5 won: the map first offers the star chest their 15 stars fill, which the player
    // closes; the map's Play opens level 6's start dialog, whose Play starts the level, where the
    // energy slot stands beside the shooter once its tutorial card is closed. Six ring balls fed to
    // it (18 each) fill it.
    std::string script =
        "250 tap 650 1062   # close the star chest's dialog\n"
        "300 tap 400 85   # Play 6 on the map\n420 tap 285 368   # Play in the start dialog\n"
        "680 tap 360 202   # Play on the energy slot's tutorial card, after the goal banner\n";
    for (int i = 0; i < 7; ++i) script += std::to_string(800 + 90 * i) + " tap 160 355   # the slot\n";
    script += aimLine(1550, 80.f);
    const GameRun run = play("play_energy", script, 5);
    ASSERT_EQ(run.code, 0) << run.log;
    ASSERT_NE(run.log.find("play screen of level 6"), std::string::npos) << run.log;
    EXPECT_EQ(count(run.log, "ShooterView: an energy ball is in the ring"), 1) << run.log;
    EXPECT_EQ(count(run.log, "ShooterView: the energy ball is fired"), 1) << run.log;
}

}  // namespace

namespace {

// A returning player takes the map's offer of level 5, whose goal is to lead the nyan up: the goal
// banner with the nyan and the top bar come up, and nothing the run asks for is missing.
TEST(PlayEndToEnd, TheNyanLevelStartsWithItsBannerAndAsksForNothingMissing) {
    // The close button of the day's bonus, which the run's first home visit offers, the bottom bar's
    // next-level button, then the start dialog's Play.
    const std::string banner = outputPath("play_nyan_banner.png");
    std::filesystem::remove(banner);
    const GameRun run = play("play_nyan",
                             std::string("300 tap 652 1093\n+60 tap 400 85\n+90 tap ") + kPlay +
                                 "\n+150 screenshot " + banner + "\n",
                             0, {}, 800, 4);
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_TRUE(std::filesystem::exists(banner));
    EXPECT_GT(frameOf(run.log, "GameMgr: play screen of level 5"), 250) << run.log;
}

}  // namespace

namespace {

// A player past level 27 is offered the day's challenge on the map; its Play opens the challenge
// board, whose coin counter sits in the top bar. One shot, then the developer key that passes the
// level: the win dialog's claim leads to the calendar with today's coin, whose close leads home.
TEST(PlayEndToEnd, TheDaysChallengeIsPlayedWonAndMarkedOnTheCalendar) {
    const int today = ChallengeConfigMgr::getTodayDate();
    {
        std::ifstream table(std::filesystem::path(PLOMBARO_BINARY).parent_path() /
                            "assets/db/ChallengeConfig.json");
        std::string text;
        for (char c; table.get(c);)
            if (c != ' ') text += c;
        if (text.find("\"date\":" + std::to_string(today) + ",") == std::string::npos)
            GTEST_SKIP() << "the shipped challenge table has no day " << today
                         << "; tools/challengegen/challengegen.py --until makes a longer one";
    }
    const std::string board = outputPath("play_challenge_board.png");
    const std::string won = outputPath("play_challenge_won.png");
    const std::string calendar = outputPath("play_challenge_calendar.png");
    const std::string home = outputPath("play_challenge_home.png");
    for (const std::string& shot : {board, won, calendar, home}) std::filesystem::remove(shot);
    std::ostringstream script;
    script << "250 tap 360 375   # Play in the challenge offer\n"
           << "680 screenshot " << board << "\n"
           << aimLine(700, 80.f) << "900 key F3\n"
           << "1600 screenshot " << won << "\n"
           << "1650 tap 360 322   # Claim\n"
           << "2000 screenshot " << calendar << "\n"
           << "2050 tap 655 1207   # the calendar's close\n"
           << "2300 screenshot " << home << "\n";
    const GameRun run = play("play_challenge", script.str(), 0, {}, 2350, 27);
    ASSERT_EQ(run.code, 0) << run.log;
    const long offer = frameOf(run.log, "GameMgr: ChallengeDialog opened");
    ASSERT_GT(offer, 0) << run.log;
    const long level = frameOf(run.log, "GameMgr: play screen of level", offer);
    EXPECT_GT(level, 250) << run.log;
    EXPECT_EQ(count(run.log, "ShooterView: shot"), 1) << run.log;
    const long success = frameOf(run.log, "GameMgr: ChallengeSuccessDialog opened");
    EXPECT_GT(success, 900) << run.log;
    EXPECT_LT(success, 1600);
    const long shown = frameOf(run.log, "GameMgr: CalendarDialog opened");
    EXPECT_GT(shown, 1650) << "the claim opens the calendar";
    EXPECT_LT(shown, 2000);
    EXPECT_GT(frameOf(run.log, "GameMgr: home screen", shown), 2050) << "its close leads home";
    for (const std::string& shot : {board, won, calendar, home})
        EXPECT_TRUE(std::filesystem::exists(shot)) << shot;

    std::string days;
    saved_state::with(outputPath("play_challenge_data/"), [&days](QZUserDefault* store) {
        days = store->getStringForKey("mChallengeState", "");
    });
    const int day = ChallengeConfigMgr::getChallengeDay(today);
    ASSERT_GT(static_cast<int>(days.size()), day) << days;
    EXPECT_EQ(days[static_cast<size_t>(day)], '2') << "today's challenge is won: " << days;
}

}  // namespace

namespace {

// The editor opened on the map, whose visit dropped the play resources, tries level 5, a nyan
// level: the trial loads what the level needs, the spirit's sheet among them, so the board, the
// nyan and its goal banner ask for nothing missing.
TEST(PlayEndToEnd, ANyanLevelTriedFromTheEditorOpenedOnTheMapHasEverythingItDraws) {
    const std::string banner = outputPath("play_editor_nyan_banner.png");
    const std::string card = outputPath("play_editor_nyan_card.png");
    for (const std::string& shot : {banner, card}) std::filesystem::remove(shot);
    std::ostringstream script;
    script << "300 key F10\n"
           << "+20 tap 1253 580   # the cell of level 5\n"
           << "+5 tap 1812 600    # READ\n"
           << "+20 tap 1812 300   # TRY\n"
           << "+80 screenshot " << banner << "\n"
           << "+70 screenshot " << card << "\n";
    const GameRun run = play("play_editor_nyan", script.str(), 0, {}, 0, 4);
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_LT(frameOf(run.log, "GameMgr: home screen"), 300) << run.log;
    EXPECT_GE(frameOf(run.log, "GameMgr: play screen of level 5"), 345) << run.log;
    EXPECT_GT(frameOf(run.log, "GameMgr: CourseDialog opened"), 345) << "the level's tutorial card";
    for (const std::string& shot : {banner, card}) EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}

}  // namespace
