/*
 * Loads the game's asset tree through the engine and checks it against tables of what the code
 * looks up: layout nodes, tags, animations, events, sheet frames, sounds, backgrounds and language
 * files. The AssetTree fixture points file look-ups at the 720p folder, registers the decode hook
 * and empties the frame cache and the miss list before a test. Three parameterised suites run one
 * test per table row; the other tests walk folders or lists themselves. Sheets go into the frame
 * cache before a layout is built, and a timeline is attached to a node before frames are stepped.
 * Several tests end by requiring an empty miss list.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MissRecorder.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/EngineFixture.h"
#include "utils/DataDecodeFun.h"
#include "utils/ResMgr.h"

using eng::LayoutLoader;
using eng::MissRecorder;
using eng::Node;

namespace {

// The picture key the asset tool scrambles tagged pictures with.

class AssetTree : public eng_test::EngineFixture {
protected:
    // Base set-up runs first, then the engine singletons this suite uses are put into a known
    // state. They are reached through getInstance and outlive a single test, so what one test
    // leaves behind would be seen by the next one. The misses are cleared after the files are
    // configured, so nothing recorded while preparing counts against the test body.
    void SetUp() override {
        EngineFixture::SetUp();
        // The next getInstance starts with no frames. Otherwise a layout could pick up a frame
        // that an earlier test's sheet supplied, and pass although its own list of sheets is
        // incomplete.
        eng::SpriteFrameCache::destroyInstance();
        auto* files = eng::FileUtils::getInstance();
        files->addSearchPath(std::string(PLOMBARO_ASSET_ROOT) + "/720p/");
        // The game's own decode hook and key, as registered at start-up.
        files->setEnableDataCrypto("png", kDataCryptoKey);
        // Keys are held per extension, so jpg needs its own registration beside png. The
        // tagged-picture test at the end replaces the jpg key with a wrong one and leaves it
        // there; this line puts the right one back for whichever fixture test runs next.
        files->setEnableDataCrypto("jpg", kDataCryptoKey);
        files->setDataDecodeFun(wkp_DataDecodeFun);
        MissRecorder::getInstance()->clear();
        LayoutLoader::forgetReported();
    }
    // Formats the recorded misses for a failure message, one indented line for each: the kind, the
    // missing thing in quotes, then the place in brackets. The text starts with a line break and
    // is empty when there are no misses, so it can be appended straight after a file name.
    static std::string missesText() {
        std::string s;
        for (const auto& m : MissRecorder::getInstance()->getMisses())
            s += std::string("\n  ") + MissRecorder::kindName(m.kind) + " \"" + m.what + "\" (" + m.where +
                 ")";
        return s;
    }
    // Follows a slash-separated path one child name at a time and returns the node at its end, or
    // null as soon as a step finds nothing. For "root/btns/btn1" the slashes are at 4 and 9, so
    // the names taken are "root", "btns" and "btn1"; the third search finds no slash and ends the
    // walk. The starting node's own name is not part of the path.
    static Node* find(Node* from, const std::string& path) {
        size_t pos = 0;
        // The null test stops the walk after a failed step, so a path with a missing middle part
        // gives null instead of a call on a null node. Since pos may equal the length, a trailing
        // slash is not ignored: "a/" goes on to ask node "a" for a child with an empty name.
        while (from && pos <= path.size()) {
            size_t slash = path.find('/', pos);
            const std::string name =
                path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
            // A scroll view's children live in its inner container, as the game looks them up.
            auto* scroll = dynamic_cast<eng::ui::ScrollView*>(from);
            // The two calls look alike but are chosen by static type: through the ScrollView
            // pointer the look-up goes to the view's own version. Calling it through the Node
            // pointer for both cases would rely on the function being virtual.
            from = scroll ? scroll->getChildByName(name) : from->getChildByName(name);
            if (slash == std::string::npos) break;
            pos = slash + 1;
        }
        // Null here means that some step failed, but not which one; callers print the whole path
        // with the layout's file.
        return from;
    }
};

// What the game's code asks of one layout: the sheets resident when it is built, the node paths it
// looks up (with the tag it expects, when it goes by tag), its animations and frame events.
struct LayoutNeeds {
    // Path relative to the 720p folder. It identifies the row: it is printed in failures, and its
    // last part becomes the name of the test.
    std::string file;
    // Loaded in this order before the layout is built. An empty list means that the layout has to
    // build without a miss while no sheet at all is loaded by the test.
    std::vector<std::string> sheets;
    // Paths start below the layout's root node. A tag of 0 is a real expectation, as for
    // "item/btn" in the shop's ItemA; only a negative number switches the comparison off. A last
    // part that starts with "btn" also makes the test require a button there, so the spelling of a
    // path carries meaning.
    std::vector<std::pair<std::string, int>> nodes;  // path, tag (-1: any)
    std::vector<std::string> animations;
    std::vector<std::string> events;
    // Needed for layouts whose animation has no name and no event to list. With this false and
    // both lists empty, the test does not ask for a timeline at all and plays nothing.
    bool timeline;               // the code plays its first animation or whole timeline
    // The empty default lets a row end at the flag before it. Use this list when the code knows a
    // button by its tag but not by its path; the check accepts any depth in the tree.
    std::vector<int> buttons{};  // tags the code tells its buttons apart by, wherever they sit
};

// Searches the whole tree: dialogs that go by tag do not care where a button sits.
Node* findByTag(Node* from, int tag) {
    // Lets the function be called on a null start node and simply report that nothing was found.
    if (!from) return nullptr;
    // The start node itself is tested before its children, so the root of a layout can be the
    // match.
    if (from->getTag() == tag) return from;
    // Depth first, in child order: a whole branch is searched before the next sibling. If two
    // nodes share a tag, the first one in that order is returned, and the button check in the
    // Layouts test then looks at that node alone.
    for (Node* child : from->getChildren())
        if (Node* found = findByTag(child, tag)) return found;
    // Reached when neither this node nor anything below it has the tag; the caller one level up
    // then goes on with its next child.
    return nullptr;
}

// These shared lists are initialised from top to bottom in this file, so a list that uses another
// constant, as kHome uses kEnglish, has to stand below it.
const std::vector<std::string> kCommon = {"res/common/plist/common.plist"};
// The play screen's sheets the energy slot draws from.
const std::vector<std::string> kEnergySlot = {"res/game/plist/energycontainer.plist",
                                              "res/game/plist/ball.plist", "res/game/plist/game.plist"};
// The level-start and level-fail dialogs with their tips and the tutorial hand.
const std::vector<std::string> kLevelStart = {"res/common/plist/common.plist",
                                              "res/dialog/nextlevel/plist/next.plist"};
// The three start-booster slots both dialogs draw: each slot's picture, lock, marks, countdown and count.
std::vector<std::pair<std::string, int>> withBoosterSlots(std::vector<std::pair<std::string, int>> nodes) {
    // Appends three items times eight parts, 24 paths, to the caller's own nodes, all without a
    // tag check. One of them is "base/items/item1/btn/root/lock/lv". The list comes in by value,
    // so the caller's list is untouched. With the eight paths of its own, the level-start dialog
    // ends up with 32, and the fail dialog, with four, has 28.
    for (const char* item : {"item1", "item2", "item3"})
        for (const char* part :
             {"prop", "lock/lv", "invalid", "light", "select", "time/txt", "add/mask", "add/txt"})
            nodes.push_back({std::string("base/items/") + item + "/btn/root/" + part, -1});
    return nodes;
}
// The play screen's own sheets, loaded with the play resources.
const std::vector<std::string> kPlay = {"res/game/plist/shooter.plist", "res/game/plist/top.plist",
                                        "res/game/plist/game.plist"};
// The ball and burst sheets the play screen loads.
const std::vector<std::string> kBallFx = {"res/game/plist/ball.plist", "res/game/plist/blast.plist",
                                          "res/game/plist/game.plist"};
// The board's bubbles and their effects.
const std::vector<std::string> kBall = {"res/game/plist/ball.plist", "res/game/plist/game.plist"};
// Mixes a play sheet with a language sheet, for the remaining-bubbles animation. The language
// sheet is the English one, as for the other layouts here that need language pictures.
const std::vector<std::string> kPlayLan = {"res/game/plist/shooter.plist",
                                           "res/common/plist/lan/english.plist"};
// Used by the reward dialogs and by the single reward item they share a sheet with.
const std::vector<std::string> kReward = {"res/common/plist/common.plist",
                                          "res/dialog/stars/plist/reward.plist"};
// The reward sheet is listed beside the shop's own, and the shop dialog and its four kinds of item
// all build with the same three sheets.
const std::vector<std::string> kShop = {"res/common/plist/common.plist", "res/common/plist/shop.plist",
                                        "res/dialog/stars/plist/reward.plist"};
// Serves both star-box dialogs and the two box animations, so a frame that moves out of one of
// these sheets can break four rows.
const std::vector<std::string> kStarBox = {"res/common/plist/common.plist",
                                           "res/home/plist/dialog_starbox.plist",
                                           "res/dialog/stars/plist/reward.plist"};
// One sheet is enough for the two home-screen buttons that use this list; neither row loads the
// common sheet, so a common picture used there would have to come from this one.
const std::vector<std::string> kFeatureButtons = {"res/home/plist/feature_btns.plist"};
// The paths that the shop's two big item layouts have in common. ItemB uses the list as it stands,
// ItemBL through the function below with one path more. A path added here is therefore demanded of
// both files.
const std::vector<std::pair<std::string, int>> kBigItemNodes = {{"item", -1},
                                                                {"item/once", -1},
                                                                {"item/btn", -1},
                                                                {"item/title", -1},
                                                                {"item/ico", -1},
                                                                {"item/btn/txt", -1},
                                                                {"item/gold/txt", -1},
                                                                {"item/props", -1},
                                                                {"item/props/p1/ico", -1},
                                                                {"item/props/p1/txt", -1},
                                                                {"item/props/p4/ico", -1},
                                                                {"item/props/p4/txt", -1}};
// Works on a copy, because the shared list is const and ItemB must not be asked for a sale node
// that only the ItemBL row lists.
std::vector<std::pair<std::string, int>> bigItemWithSale() {
    auto nodes = kBigItemNodes;
    nodes.push_back({"item/sale", -1});
    return nodes;
}
// Shared by two variants of the reward dialog. "root/btns" is the row around the buttons and is
// exempt from the button check, while "btn1" and "btnx" must be buttons and carry tags 20001 and
// 20002.
const std::vector<std::pair<std::string, int>> kDoubleRewardNodes = {{"root/btns", -1},
                                                                     {"root/btns/btn1", 20001},
                                                                     {"root/btns/btn1/sig", -1},
                                                                     {"root/btns/btnx", 20002},
                                                                     {"root/btns/btnx/txt", -1}};
// A plain pointer, not a std::string, so it can stand inside the braces of any sheet list, where
// it is converted to a string.
const char* const kEnglish = "res/common/plist/lan/english.plist";
// Besides the home layouts, the level-glow test loads this list before it builds the map.
const std::vector<std::string> kHome = {"res/common/plist/common.plist", "res/home/plist/home.plist",
                                        kEnglish};
// Both settings dialogs must offer these paths. The tags do not follow the order of the list:
// sound is 20002 and music is 20001. The remaining buttons are matched by tag alone in the rows
// themselves, where the second dialog asks for one more, 20010.
const std::vector<std::pair<std::string, int>> kSetNodes = {
    {"base/sound/btn", 20002}, {"base/music/btn", 20001}, {"base/color/btn", 20003}, {"base/title", -1},
    {"base/lan/sig", -1},      {"base/mail/sig", -1},     {"base/share/sig", -1},    {"base/save/sig", -1},
    {"base/privacy/sig", -1},  {"base/terms/sig", -1},    {"base/sound/txt", -1},    {"base/music/txt", -1},
    {"base/color/txt", -1}};

// The table behind the Layouts suite. A row reads: file, sheets, nodes with tags, named
// animations, frame events, the timeline flag and, optionally, button tags. Adding a row adds a
// test, so the name made from its file must differ from the other rows' names. The table is a
// local static, built at the first call and kept for the whole run, which makes the returned
// reference valid for as long as anyone needs it.
const std::vector<LayoutNeeds>& layouts() {
    static const std::vector<LayoutNeeds> all = {
        {"res/loading/ui/LoadingView.csb",
         {},
         {{"bar_node", -1}, {"bar_node/loading_bar", -1}, {"bar_node/per", -1}, {"bg", -1}},
         {},
         {},
         false},
        {"res/wait/ui/WaitView.csb",
         {"res/wait/plist/wait.plist"},
         {{"root", -1}, {"root/drawing", -1}, {"root/bg", -1}},
         {},
         {},
         false},
        {"res/common/ui/loadingView.csb", kCommon, {{"bg", -1}}, {}, {}, true},
        {"res/common/ui/loadingView2.csb",
         kCommon,
         {{"bg", -1}, {"tip", -1}, {"btnCancel", -1}},
         {},
         {},
         true},
        {"res/game/ui/Animation/anim05_Logo.csb",
         {"plist/loading.plist"},
         {},
         {"join", "wait"},
         {"join"},
         false},
        {"res/game/ui/Animation/anim74_LogoLight.csb", {"plist/loading.plist"}, {}, {}, {}, true},
        {"res/game/ui/Animation/anim92_Coin.csb", kCommon, {{"root/score", -1}}, {}, {"finish"}, true},
        {"res/common/ui/TopView.csb",
         kCommon,
         {{"gold", -1},
          {"gold/ico", -1},
          {"gold/num", -1},
          {"gold/bg", -1},
          {"gold/add", -1},
          {"bag", -1},
          {"bg1", -1},
          {"bg1/num", -1},
          {"bg1/infinite", -1}},
         {},
         {},
         false},
        {"res/dialog/reward/ui/Prop.csb", kCommon, {{"n/sp", -1}}, {}, {}, false},
        {"res/dialog/bonus/ui/flygoldlight.csb", kCommon, {}, {}, {"finish"}, true},
        {"res/game/ui/Animation/ball/anim110_FlyBagLight.csb", kCommon, {}, {}, {"finish"}, true},
        {"res/game/ui/GameView.csb", {}, {{"bg", -1}, {"board", -1}}, {}, {}, false},
        {"res/game/ui/SkipUI.csb",
         {"res/game/plist/skip.plist", "res/common/plist/lan/english.plist"},
         {{"root/btn", -1}, {"root/btn/sig", -1}},
         {},
         {},
         false},
        {"res/game/ui/Shooter.csb",
         kPlay,
         {{"anim", -1},
          {"anim/ring", -1},
          {"retain", -1},
          {"laserline_0", -1},
          {"laserline_1", -1},
          {"laserline_2", -1},
          {"ball_0", -1},
          {"ball_1", -1},
          {"ball_2", -1},
          {"ball_3", -1}},
         {},
         {},
         false},
        // The shooter's "anim" node runs this file's looping timeline.
        {"res/game/ui/ShooterAnim.csb", kPlay, {{"ring", -1}}, {}, {}, true},
        {"res/game/ui/LaserLine_0.csb", kPlay, {{"root", -1}, {"root/anim", -1}}, {}, {}, true},
        {"res/game/ui/Animation/anim72_RemainBub.csb", kPlayLan, {{"Sprite_1", -1}}, {}, {"finish"}, true},
        {"res/game/ui/Animation/ball/anim23_Score.csb",
         kPlay,
         {{"root", -1}, {"root/txt", -1}},
         {},
         {"finish"},
         true},
        // The balls' clear effects, glows, state overlays, freed dragon and colour change.
        {"res/game/ui/Animation/ball/anim27_BallEliminate.csb",
         kBallFx,
         {{"bubeffect", -1}},
         {},
         {"finish"},
         true},
        {"res/game/ui/Animation/ball/anim59_AirBallBlast_0.csb", kBallFx, {}, {}, {"finish"}, true},
        {"res/game/ui/Animation/anim84_RangeLight_0.csb", kBallFx, {}, {}, {"finish"}, true},
        {"res/game/ui/Animation/ball/anim67_EnergyBlast.csb",
         kBallFx,
         {{"whitemask", -1}},
         {},
         {"finish"},
         true},
        {"res/game/ui/Animation/ball/anim101_PropBlast.csb", kBallFx, {}, {}, {"finish"}, true},
        {"res/game/ui/Animation/ball/anim102_PropSameColor.csb", kBallFx, {}, {}, {"finish"}, true},
        {"res/game/ui/Animation/ball/anim104_PropLaser.csb", kBallFx, {}, {}, {"finish"}, true},
        {"res/game/ui/Animation/ball/anim109_PropLightBlast.csb", kBallFx, {}, {}, {"finish"}, true},
        {"res/game/ui/Animation/ball/anim112_PropSameColor_2.csb", kBallFx, {}, {}, {"finish"}, true},
        {"res/game/ui/Animation/ball/anim126_Arrowlaser.csb", kBallFx, {}, {}, {"finish"}, true},
        {"res/game/ui/Animation/ball/anim128_CoinEliminate.csb", kBallFx, {}, {}, {"finish"}, true},
        {"res/game/ui/Animation/ball/anim129_StarsCoinBlast.csb",
         kBallFx,
         {{"coin", -1}, {"coin/con", -1}, {"coin/light", -1}},
         {},
         {"cion1", "cion2", "finish"},
         true},
        {"res/game/ui/Animation/ball/anim108_PropLight.csb",
         kBallFx,
         {{"Prop_1/bub_1", -1}, {"Prop_2/bub_2", -1}, {"Proplight/light", -1}},
         {"show", "wait"},
         {"finish"},
         true},
        {"res/game/ui/Animation/anim49_Loong1.csb",
         kBallFx,
         {{"root/bub_di/bub_di", -1},
          {"root/long/long", -1},
          {"root/long_eye/long_eye", -1},
          {"root/bub_ol/bub_ol", -1}},
         {"init", "state0"},
         {"finish", "rm_finish"},
         false},
        {"res/game/ui/Animation/anim66_State05.csb", kBallFx, {}, {"state0", "state1", "state2"}, {}, false},
        {"res/game/ui/Animation/ball/state/anim69_Random.csb",
         kBallFx,
         {},
         {"init", "state0", "state1"},
         {},
         false},
        {"res/game/ui/Animation/ball/state/anim56_IceHalfBlast.csb",
         kBallFx,
         {},
         {"state0", "state1", "state2"},
         {},
         false},
        {"res/game/ui/Animation/ball/state/anim61_Cloud.csb", kBallFx, {}, {"state0", "state1"}, {}, false},
        {"res/game/ui/Animation/anim83_Rope.csb",
         kBallFx,
         {},
         {"state0", "state1"},
         {"drop", "finish"},
         false},
        {"res/game/ui/Animation/anim50_Loong2_0.csb",
         kBallFx,
         {{"n/long/long", -1}},
         {"show", "fly"},
         {"show", "dst", "finish"},
         false},
        {"res/game/ui/Animation/ball/anim75_Discolour.csb", kBallFx, {}, {}, {"change"}, true},
        {"res/game/ui/Animation/ball/anim60_Discolour.csb", kBallFx, {}, {}, {}, false},
        {"res/game/ui/TopView.csb",
         kPlay,
         {{"_root/score_panel/score", -1},
          {"_root/task_panel", -1},
          {"_root/task_panel/state", -1},
          {"_root/task_panel/icon", -1},
          {"_root/score_panel/bar_node", -1},
          {"_root/score_panel/bar_node/bar", -1},
          {"_root/score_panel/bar_node/ico", -1},
          {"_root/score_panel/bar_node/interval_0", -1},
          {"_root/score_panel/bar_node/interval_1", -1},
          {"_root/score_panel/bar_node/interval_2", -1},
          {"_root/score_panel/bar_node/interval_bg_0", -1},
          {"_root/score_panel/bar_node/interval_bg_1", -1},
          {"_root/score_panel/bar_node/interval_bg_2", -1},
          {"_root/score_panel/bar_node/star_0", -1},
          {"_root/score_panel/bar_node/star_1", -1},
          {"_root/score_panel/bar_node/star_2", -1}},
         {"in", "out"},
         {},
         false,
         {85}},
        {"res/game/ui/Animation/anim47_CompleteGoal.csb", kPlay, {}, {}, {"hide"}, true},
        // The special and power balls' looks and the board's booster effects.
        {"res/game/ui/Animation/ball/anim64_Power02.csb",
         kBall,
         {{"root/ball", -1}},
         {"hit1", "hit2"},
         {},
         false},
        {"res/game/ui/Animation/ball/anim125_Rudder.csb",
         kBall,
         {{"root", -1}, {"root/ball", -1}, {"root/ball/fg", -1}, {"root/ball/bg", -1}},
         {"left", "right"},
         {"finish"},
         false},
        {"res/game/ui/Animation/ball/anim53_PlusBall.csb",
         kBall,
         {{"anim53_PlusBall/Sprite_1", -1},
          {"anim53_PlusBall/Sprite_2", -1},
          {"anim53_PlusBall/Sprite_3", -1},
          {"anim53_PlusBall/Sprite_4", -1}},
         {"init"},
         {},
         false},
        {"res/game/ui/Animation/ball/anim52_Blast.csb", kBall, {}, {"init"}, {}, true},
        {"res/game/ui/Animation/ball/anim54_Spirit.csb", kBall, {}, {"init"}, {}, false},
        {"res/game/ui/Animation/anim33_Aperture.csb", kBall, {}, {}, {"end", "finish"}, true},
        {"res/game/ui/Animation/anim85_RangeBub.csb", kBall, {}, {}, {"change", "finish"}, true},
        {"res/game/ui/Animation/anim58_Lightning.csb", kBall, {}, {}, {"finish"}, true},
        {"res/game/ui/Animation/ball/anim103_PropLightning_2.csb", kBall, {}, {}, {"finish"}, true},
        {"res/game/ui/Animation/ball/anim80_EnergyBlast.csb", kBall, {}, {}, {"finish"}, true},
        {"res/game/ui/Animation/anim46_GetStars.csb",
         kPlay,
         {{"anim46_GetStars/stars1", -1}},
         {"get", "fly"},
         {"get", "fly", "finish"},
         true},
        // The level editor: its four panels, the level cell, the question box and the nyan marker.
        {"res/edit/ui/EditView.csb",
         {"res/edit/plist/edit.plist"},
         {{"bg", -1},
          {"bg/challenge", -1},
          {"l_area/map/max_e", -1},
          {"l_area/map/scroll", -1},
          {"l_area/map/slider", -1},
          {"l_area/map/valid", -1},
          {"l_area/next/list", -1},
          {"l_area/next/slider", -1},
          {"r_area/select/list_c", -1},
          {"r_area/select/list_t", -1},
          {"r_area/select/list_p", -1},
          {"r_area/select/nyan", -1},
          {"r_area/level/maxvalue", -1},
          {"r_area/level/btn_refresh", -1},
          {"r_area/level/btn_read", -1},
          {"r_area/level/btn_save", -1},
          {"r_area/level/btn_delete", -1},
          {"r_area/level/btn_target", -1},
          {"r_area/level/btn_check", -1},
          {"r_area/level/btn_trial", -1},
          {"r_area/level/btn_rand", -1},
          {"r_area/level/btn_rand_c", -1},
          {"r_area/level/scroll", -1},
          {"r_area/level/slider", -1},
          {"r_area/level/cur_lv_v", -1},
          {"r_area/level/ball_v", -1},
          {"r_area/level/long_v", -1},
          {"r_area/level/gold_v", -1},
          {"r_area/level/odds", -1},
          {"r_area/level/targetList/list", -1}},
         {},
         {},
         false,
         {0, 1, 2, 3}},
        {"res/edit/ui/LevelItem.csb",
         {"res/edit/plist/edit.plist"},
         {{"item", -1}, {"item/v", -1}},
         {},
         {},
         false},
        {"res/edit/ui/ConfirmView.csb",
         {"res/edit/plist/edit.plist"},
         {{"btnYes", -1}, {"btnNo", -1}, {"title", -1}, {"content", -1}},
         {},
         {},
         false},
        {"res/game/ui/Animation/anim97_FlySpirit.csb",
         {"res/edit/plist/edit.plist"},
         {},
         {"wait"},
         {},
         false},
        {"res/dialog/language/ui/LangaugeDialog.csb",
         {"res/common/plist/common.plist", "res/common/plist/language.plist", kEnglish},
         {{"base", -1}, {"base/title", -1}, {"base/scrol", -1}, {"base/btn_close", 10001}},
         {},
         {},
         false},
        {"res/dialog/language/ui/Item.csb",
         {"res/common/plist/language.plist"},
         {{"item", -1}, {"item/txt", -1}, {"item/dot", -1}},
         {},
         {},
         false},
        // The home screen: the map, its entry animations, the bars and the cloud-save button.
        {"res/home/ui/MapView.csb",
         kHome,
         {{"scrol", -1},
          {"scrol/level_01/btn", -1},
          {"scrol/level_01/btn/txt", -1},
          {"scrol/level_01/btn/star_1", -1},
          {"scrol/level_01/btn/star_2", -1},
          {"scrol/level_01/btn/star_3", -1},
          {"scrol/level_01/btn/Sprite_1", -1},
          {"scrol/level_54/btn", -1},
          {"scrol/bgs", -1},
          {"scrol/bgs_Node", -1},
          {"scrol/top_cloud/tip", -1},
          {"star1", -1},
          {"star2", -1},
          {"star3", -1}},
         {},
         {},
         false},
        {"res/home/ui/cloud.csb", kHome, {{"sp", -1}}, {}, {}, false},
        {"res/game/ui/Animation/anim18_LevelStars.csb", kHome, {}, {}, {"show", "finish"}, true},
        {"res/home/ui/waitFlyStar.csb", kHome, {}, {}, {}, false},
        {"res/game/ui/Animation/ball/anim113_StarsboxLight.csb", kHome, {}, {}, {"finish"}, true},
        {"res/home/ui/anim/NewLevel.csb", kHome, {}, {}, {"finish"}, true},
        {"res/game/ui/Animation/anim20_location.csb", kHome, {}, {}, {}, true},
        {"res/game/ui/Animation/anim21_LevelLight.csb", kHome, {}, {}, {}, true},
        {"res/home/ui/ButtomView.csb",
         kHome,
         {{"btn_level", 315}, {"btn_level/txt", -1}},
         {},
         {},
         false,
         {316}},
        {"res/home/ui/GetGold.csb", kHome, {}, {}, {"earn", "finish"}, true},
        {"res/home/ui/ArchiveUI.csb", kHome, {{"btn_archive", -1}}, {}, {}, true},
        {"res/dialog/set/ui/SetDialog.csb",
         {"res/common/plist/common.plist", "res/home/plist/setting.plist", kEnglish},
         kSetNodes,
         {},
         {},
         false,
         {10001, 20001, 20002, 20003, 20004, 20005, 20006, 20007, 20008, 20009}},
        {"res/dialog/set/ui/SetDialog_c.csb",
         {"res/common/plist/common.plist", "res/home/plist/setting.plist", kEnglish},
         kSetNodes,
         {},
         {},
         false,
         {10001, 20001, 20002, 20003, 20004, 20005, 20006, 20007, 20008, 20009, 20010}},
        {"res/dialog/rate/ui/RateDialog.csb",
         {"res/home/plist/rate.plist"},
         {{"root", -1}},
         {},
         {},
         false,
         {92}},
        {"res/dialog/rate/ui/RateView.csb",
         {"res/home/plist/rate.plist", kEnglish},
         {{"root/stars/star_1", -1},
          {"root/stars/star_5", -1},
          {"root/btn_rate", -1},
          {"root/btn_rate/icon", -1},
          {"root/txt", -1},
          {"root/title", -1},
          {"root/title2", -1}},
         {},
         {},
         false},
        {"res/dialog/rate/ui/FeedbackView.csb",
         {"res/home/plist/rate.plist", kEnglish},
         {{"root/btn_rate", -1},
          {"root/btn_rate/icon", -1},
          {"root/list", -1},
          {"root/title", -1},
          {"root/title2", -1}},
         {},
         {},
         false},
        {"res/dialog/rate/ui/CloseView.csb",
         {"res/home/plist/rate.plist", kEnglish},
         {{"root/btn_close", -1}, {"root/btn_close/icon", -1}, {"root/txt", -1}, {"root/title", -1}},
         {},
         {},
         false},
        {"res/dialog/SyncData/ui/SyncDataDialog_0.csb",
         {"res/common/plist/common.plist", "res/dialog/SyncData/plist/SyncData.plist", kEnglish},
         {{"base/title", -1},
          {"base/login_base/btn_login", 200001},
          {"base/login_base/btn_login/txt", -1},
          {"base/login_base/btn_login2", 200009},
          {"base/login_base/btn_login2/bg", -1},
          {"base/login_base/btn_login2/ico", -1},
          {"base/login_base/btn_login2/txt", -1},
          {"base/login_base/txt", -1},
          {"base/status/tips", -1},
          {"base/status/btn", 200002},
          {"base/status/btn/txt", -1},
          {"base/status/ico", -1},
          {"base/status/stat", -1},
          {"base/sync_step1/tips", -1},
          {"base/sync_step1/btn_save", 200003},
          {"base/sync_step1/btn_exit", 200004},
          {"base/sync_step2/remote/txt_lv", -1},
          {"base/sync_step2/remote/txt_coin", -1},
          {"base/sync_step2/local/txt_lv", -1},
          {"base/sync_step2/local/txt_coin", -1},
          {"base/sync_step2/remote/title", -1},
          {"base/sync_step2/local/title", -1},
          {"base/sync_step2/btn", 200006},
          {"base/sync_step3/remote/txt_lv", -1},
          {"base/sync_step3/remote/txt_coin", -1},
          {"base/sync_step3/tips", -1},
          {"base/sync_step3/btn_yes", 200007},
          {"base/sync_step3/btn_no", 200008}},
         {},
         {},
         true,
         {10001}},
        {"res/dialog/shop/ui/ShopDialog.csb",
         kShop,
         {{"top", -1},
          {"top/anim/gtxt", -1},
          {"top/anim/title", -1},
          {"top/anim/btn_close", 10001},
          {"list", -1}},
         {"join", "leave"},
         {"finish"},
         false},
        {"res/dialog/shop/ui/ItemA.csb",
         kShop,
         {{"item", -1},
          {"item/btn", 0},
          {"item/title", -1},
          {"item/tip", -1},
          {"item/btn/txt", -1},
          {"item/btn/time", -1},
          {"item/btn/dot/txt", -1}},
         {"join", "leave"},
         {"finish"},
         false},
        {"res/dialog/shop/ui/ItemS.csb",
         kShop,
         {{"item", -1}, {"item/btn", -1}, {"item/ico", -1}, {"item/num", -1}, {"item/btn/txt", -1}},
         {"join", "leave"},
         {"finish"},
         false},
        {"res/dialog/shop/ui/ItemB.csb", kShop, kBigItemNodes, {"join", "leave"}, {"finish"}, false},
        {"res/dialog/shop/ui/ItemBL.csb", kShop, bigItemWithSale(), {"join", "leave"}, {"finish"}, false},
        {"res/dialog/reward/ui/RewardDialog1.csb",
         kReward,
         {{"root/btns", -1}, {"root/btns/btn1", 20001}, {"root/btns/btn1/sig", -1}},
         {"show", "hide"},
         {"finish"},
         false},
        {"res/dialog/reward/ui/RewardDialogx.csb",
         kReward,
         kDoubleRewardNodes,
         {"show", "hide"},
         {"finish"},
         false},
        {"res/dialog/reward/ui/RewardDialogx1.csb",
         kReward,
         kDoubleRewardNodes,
         {"show", "hide"},
         {"finish"},
         false},
        {"res/dialog/stars/ui/RewardItem.csb",
         kReward,
         {{"root/it/ico", -1}, {"root/it/mask", -1}, {"root/p/txt", -1}},
         {"wait", "earn", "shake"},
         {"earn", "change"},
         false},
        {"res/dialog/stars/ui/StarBoxEarnDialog.csb",
         kStarBox,
         {{"root/box", -1},
          {"root/boxlight", -1},
          {"root/btn_double", 10002},
          {"root/btn_double/txt", -1},
          {"root/btn_get", 10003},
          {"root/btn_get/sig", -1},
          {"root/btn_close", 10001}},
         {"show", "hide"},
         {"finish"},
         false},
        {"res/dialog/stars/ui/StarBoxPreviewDialog.csb",
         kStarBox,
         {{"root/item", -1},
          {"root/starsbox/Slider", -1},
          {"root/starsbox/starsnum", -1},
          {"root/txtList", -1},
          {"root/title", -1},
          {"root/button_play/play", -1},
          {"root/nomore", -1}},
         {"show"},
         {"finish"},
         false},
        {"res/game/ui/Animation/anim93_Starsbox.csb", kStarBox, {}, {"open", "close"}, {"finish"}, false},
        {"res/game/ui/Animation/anim94_Starsboxlight.csb", kStarBox, {}, {}, {}, true},
        {"res/home/ui/EarnGoldView.csb",
         kFeatureButtons,
         {{"btn", -1},
          {"btn/n/gold", -1},
          {"btn/n/clock", -1},
          {"btn/n/clock/txt", -1},
          {"btn/n/complete", -1},
          {"hotv", -1},
          {"hotbg", -1}},
         {"earn"},
         {},
         false},
        {"res/home/ui/StarBoxUI.csb",
         kFeatureButtons,
         {{"btn", -1},
          {"btn/anim/hotbg", -1},
          {"btn/anim/hotv", -1},
          {"btn/anim/number", -1},
          {"btn/anim/bar1", -1},
          {"btn/anim/br", -1}},
         {"animation0"},
         {},
         false},
        // The terms dialog opens during start-up, before any sheet is loaded.
        {"res/dialog/yinsi/ui/yinsiDialog.csb",
         {},
         {{"root", -1}, {"root/txt", -1}, {"root/btn_close", 10001}},
         {},
         {},
         false,
         {37, 38, 60, 81}},
        {"res/dialog/common/ui/tipsDialog.csb",
         {"res/common/plist/common.plist", "res/common/plist/lan/english.plist"},
         {{"root", -1},
          {"root/title", -1},
          {"root/txt", -1},
          {"root/yes", 1316},
          {"root/no", 1317},
          {"root/yes/sig", -1},
          {"root/no/sig", -1},
          {"root/btn_close", 10001}},
         {},
         {},
         false},
        // The daily loop: win streak.
        {"res/dialog/streak/ui/StreakDialog.csb",
         {"res/common/plist/common.plist", "res/common/plist/lan/english.plist",
          "res/dialog/streak/plist/streak.plist"},
         {{"root/gbg/txt", -1},
          {"root/bar", -1},
          {"root/title", -1},
          {"root/btn_tip", -1},
          {"root/btn_close", 10001},
          {"root/steps/step1", -1},
          {"root/steps/step2", -1},
          {"root/steps/step3", -1},
          {"root/steps/step4", -1},
          {"root/steps/step5", -1}},
         {},
         {},
         false},
        {"res/dialog/streak/ui/item1.csb",
         {"res/dialog/streak/plist/streak.plist"},
         {{"props/prop1", -1}, {"props_light/prop1/n/sp", -1}, {"props_light/complete", -1}, {"num", -1}},
         {"add", "sub"},
         {"finish"},
         true},
        {"res/dialog/streak/ui/item2.csb",
         {"res/dialog/streak/plist/streak.plist"},
         {{"props/prop2", -1}, {"props_light/prop2/n/sp", -1}, {"props_light/complete", -1}, {"num", -1}},
         {"add", "sub"},
         {"finish"},
         true},
        {"res/dialog/streak/ui/item3.csb",
         {"res/dialog/streak/plist/streak.plist"},
         {{"props/prop3", -1}, {"props_light/prop3/n/sp", -1}, {"props_light/complete", -1}, {"num", -1}},
         {"add", "sub"},
         {"finish"},
         true},
        {"res/dialog/streak/ui/item4.csb",
         {"res/dialog/streak/plist/streak.plist"},
         {{"props/prop4", -1}, {"props_light/prop4/n/sp", -1}, {"props_light/complete", -1}, {"num", -1}},
         {"add", "sub"},
         {"finish"},
         true},
        {"res/dialog/streak/ui/StreakHelpDialog.csb",
         {"res/dialog/streak/plist/streak.plist", "res/common/plist/lan/english.plist"},
         {{"root/title", -1}, {"root/list", -1}, {"root/btn_close", 10001}},
         {},
         {},
         false},
        {"res/dialog/nextlevel/ui/StreakUI_V1.csb",
         {"res/dialog/nextlevel/plist/streak_v1.plist"},
         {{"root/title", -1}, {"root/clock/txt", -1}, {"root/props", -1}},
         {},
         {},
         false},
        {"res/home/ui/StreakUI.csb",
         {"res/home/plist/home_daily.plist"},
         {{"btn", -1}, {"btn/n/clock/txt", -1}, {"btn/n/win", -1}},
         {},
         {},
         false},
        // The level dialogs.
        {"res/dialog/nextlevel/ui/NextLevelDialog.csb",
         kLevelStart,
         withBoosterSlots({{"base/title", -1},
                           {"base/ntitle", -1},
                           {"base/level", -1},
                           {"base/stars", -1},
                           {"base/goal", -1},
                           {"base/sub_title", -1},
                           {"base/btnPlay/txt", -1},
                           {"base/btn_close", 10001}}),
         {},
         {},
         false,
         {10001, 20001, 20002, 20003}},
        {"res/dialog/over/ui/GameFailDialogN.csb",
         kLevelStart,
         withBoosterSlots(
             {{"base/level", -1}, {"base/goal", -1}, {"base/btnAds/n/ball5", -1}, {"base/btnPlay/txt", -1}}),
         {},
         {},
         false,
         {10001, 20001, 20002, 20003}},
        {"res/dialog/nextlevel/ui/HelpDialog.csb",
         kLevelStart,
         {{"root/title", -1},
          {"root/items/item1/ico", -1},
          {"root/items/item2/title", -1},
          {"root/items/item3/txt", -1}},
         {},
         {},
         false,
         {10001}},
        {"res/dialog/nextlevel/ui/NextShopDialog.csb",
         {"res/dialog/nextlevel/plist/next.plist", "res/dialog/nextlevel/plist/nextshop.plist"},
         {{"root/title", -1},
          {"root/ico", -1},
          {"root/tip", -1},
          {"root/item_0/del_line", -1},
          {"root/item_0/old_sale", -1},
          {"root/item_0/rebate_odds", -1},
          {"root/item_0/ico", -1},
          {"root/item_0/cnt", -1},
          {"root/item_0/btn_buy", 10002},
          {"root/item_0/btn_buy/sale", -1},
          {"root/item_1/btn_buy", 10002},
          {"root/item_2/btn_buy", 10003}},
         {},
         {},
         false,
         {10001}},
        {"res/game/ui/prop/tip.csb", kLevelStart, {{"root/txt", -1}}, {"show", "hide"}, {}, false},
        {"res/dialog/nextlevel/ui/tip0.csb", kLevelStart, {{"root/bg/txt", -1}}, {"show"}, {}, false},
        {"res/dialog/nextlevel/ui/tip1.csb", kLevelStart, {{"root/bg/txt", -1}}, {"show"}, {}, false},
        {"res/dialog/nextlevel/ui/tip2.csb", kLevelStart, {{"root/bg/txt", -1}}, {"show"}, {}, false},
        {"res/game/ui/Animation/anim79_Hand.csb", kLevelStart, {}, {}, {}, true},
        // The energy slot: its container, the flash, the whirl of a fed ball and the full slot.
        {"res/game/ui/Animation/anim35_EnergyContainer.csb",
         kEnergySlot,
         {{"n/root/bg", -1}, {"n/root/energy", -1}},
         {"play", "show", "hide"},
         {"show", "hide"},
         false},
        {"res/game/ui/Animation/anim77_ContainerLight.csb", kEnergySlot, {}, {}, {"finish"}, true},
        {"res/game/ui/Animation/anim36_GetEnergy.csb", kEnergySlot, {}, {}, {"finish"}, true},
        {"res/game/ui/Animation/anim37_EnergyContainer.csb", kEnergySlot, {}, {}, {"finish"}, true},
        {"res/game/ui/Animation/anim14_FlyGold.csb",
         {"plist/common.plist", "plist/over.plist"},
         {{"Node_6/title", -1},
          {"Node_6/level", -1},
          {"Node_6/success_node/stars/star_1", -1},
          {"Node_6/success_node/stars/star_3", -1},
          {"Node_6/success_node/btn_next/sel", -1},
          {"Node_6/success_node/lb_name", -1},
          {"gold/num", -1},
          {"number/txt", -1},
          {"score", -1},
          {"flyGold1", -1},
          {"flyGold4", -1},
          {"flyGoldlight/flyGold2", -1}},
         {"star1", "star2", "star3", "fly", "shake"},
         {"star1", "star2", "light1", "light2", "shake1", "shake2", "shake3", "add_gold_1", "add_gold_2",
          "add_gold_3", "add_score", "finish", "change"},
         false},
        {"res/common/ui/getx.csb",
         {"plist/over.plist", "res/common/plist/lan/english.plist"},
         {{"btn1", 20001}, {"btn1/sig", -1}, {"btnx", 20002}, {"btnx/txt", -1}},
         {"show", "hide"},
         {"finish"},
         false},
        {"res/dialog/revive/ui/ReviveDialog.csb",
         {"res/game/plist/revive.plist"},
         {{"btn_gold", -1},
          {"btn_gold/ico", -1},
          {"btn_gold/gold/num", -1},
          {"btn_gold/retain/value", -1},
          {"btn_ads", -1},
          {"btn_ads/sel/ico", -1},
          {"btn_ads/sel/txt", -1},
          {"btn_ads/retain/value", -1},
          {"btn_close", -1},
          {"gold/num", -1},
          {"Node_4/title", -1}},
         {},
         {"finish"},
         true},
        {"res/dialog/pause/ui/PauseDialog.csb",
         {"plist/pause.plist"},
         {{"base/sound/btn", 20002},
          {"base/music/btn", 20001},
          {"base/color/btn", 20003},
          {"base/title", -1},
          {"base/home/sig", -1},
          {"base/retry/sig", -1},
          {"base/resume/sig", -1},
          {"base/sound/txt", -1},
          {"base/music/txt", -1},
          {"base/color/txt", -1}},
         {},
         {},
         false,
         {10001, 20004, 20005, 20006}},
        {"res/dialog/quit/ui/quitDialog.csb",
         {"plist/quit.plist"},
         {{"root/title", -1},
          {"root/txt", -1},
          {"root/btn_yes", 26},
          {"root/btn_yes/icon", -1},
          {"root/btn_no", 27},
          {"root/btn_no/icon", -1}},
         {},
         {},
         false},
        {"res/dialog/restart/ui/restartDialog.csb",
         {"plist/restar.plist"},
         {{"root/title", -1},
          {"root/txt", -1},
          {"root/btn_ryes", 1316},
          {"root/btn_ryes/icon", -1},
          {"root/btn_playon", 1317},
          {"root/btn_playon/icon", -1}},
         {},
         {},
         false},
        {"res/game/ui/CheckUI.csb",
         {"res/game/plist/levelstart.plist"},
         {{"btn", 20001}, {"btn_win", 20002}, {"btn_fail", 20003}},
         {},
         {},
         false},
        {"res/game/ui/Animation/anim11_GoalBanner.csb",
         {"res/game/plist/levelstart.plist"},
         {{"anim_StartingGoal/txt/title", -1},
          {"anim_StartingGoal/ball01/ball01", -1},
          {"anim_StartingGoal/ball02/ball02", -1},
          {"anim_StartingGoal/ball03/ball03", -1}},
         {},
         {"finish"},
         true},
        {"res/game/ui/Animation/anim99_GoalBanner2.csb",
         {"res/game/plist/levelstart.plist", "res/game/plist/spirit.plist"},
         {{"anim_StartingGoal/txt/title", -1}},
         {},
         {"finish"},
         true},
        {"res/game/ui/Animation/anim101_GoalBanner3.csb",
         {"res/game/plist/levelstart.plist"},
         {{"anim_StartingGoal/txt/title", -1}},
         {},
         {"finish"},
         true},
        {"res/game/ui/Animation/anim42_Vortex.csb", {"res/game/plist/vortex.plist"}, {}, {}, {}, true},
        {"res/game/ui/Animation/anim43_VortexLight.csb",
         {"res/game/plist/vortexlight.plist"},
         {{"root/anim/particle", -1}},
         {},
         {"finish"},
         true},
        {"res/game/ui/Animation/anim100_Addballbtn.csb",
         {"res/game/plist/levelstart.plist"},
         {{"btn", -1}, {"btn/anim/anim0/box", -1}, {"btn/anim/anim0/number", -1}},
         {"show", "wait", "move", "get", "hide"},
         {"show", "move", "finish"},
         true},
        {"res/game/ui/Animation/anim97_FlySpirit_0.csb",
         {"res/game/plist/spirit.plist", "res/game/plist/nyan.plist"},
         {},
         {"wait", "move_start", "move_stop", "win"},
         {"start_finish", "end_finish", "fly", "win_finish"},
         true},
        {"res/game/ui/Animation/anim98_FlySpirit2.csb",
         {"res/game/plist/spirit.plist", "res/game/plist/nyan.plist"},
         {},
         {"wait", "win"},
         {"cut"},
         true},
        {"res/game/ui/NyanFrame.csb", {"res/game/plist/nyan.plist"}, {{"bg", -1}, {"fg", -1}}, {}, {}, false},
        {"res/dialog/Course/ui/CourseDialog.csb",
         {"plist/course.plist"},
         {{"title", -1}, {"btn", -1}, {"btn/title", -1}, {"tip", -1}},
         {},
         {},
         false},
    };
    return all;
}

// Googletest finds this overload by the argument's type and uses it to show the parameter. Without
// it a row would be printed as raw bytes, since the struct has no stream operator.
void PrintTo(const LayoutNeeds& c, std::ostream* os) {
    *os << c.file;
}

// Joins the prepared asset tree with one table row per test, so SetUp runs afresh for each layout
// and no row profits from sheets that an earlier row loaded.
class Layouts : public AssetTree, public ::testing::WithParamInterface<LayoutNeeds> {};

// Works through one row in the order the game would: sheets first, then the nodes, then the path
// and tag checks, then the timeline. Checks that later steps depend on are ASSERTs and end the
// row; the others are EXPECTs, so one run can list several wrong tags or missing events of the
// same file.
TEST_P(Layouts, HoldWhatTheGameLooksUpAndBuildWithoutAMiss) {
    const LayoutNeeds& c = GetParam();
    // Has to come before createNode: the layout's pictures are looked up by name, and a sheet that
    // is added later would not undo a miss already recorded.
    for (const auto& sheet : c.sheets) eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    // Separates a file that is absent from one that is present but has wrong contents, before the
    // loader is asked to read it.
    ASSERT_TRUE(eng::FileUtils::getInstance()->isFileExist(c.file)) << c.file;
    Node* root = LayoutLoader::createNode(c.file);
    scene()->addChild(root);
    for (const auto& [path, tag] : c.nodes) {
        // A missing node ends this row at once, because the checks below read its tag and its
        // description. The remaining paths of the row are then not reported until this one is
        // right.
        Node* n = find(root, path);
        ASSERT_NE(n, nullptr) << c.file << ": " << path;
        // Rows with -1 skip the comparison; zero and above are compared.
        if (tag >= 0) {
            EXPECT_EQ(n->getTag(), tag) << c.file << ": " << path;
        }
        // Clicks reach a view only from nodes built as buttons ("btns" is the row that holds them).
        const std::string leaf = path.substr(path.rfind('/') + 1);
        // Looks at the last part of the path only, so "btn/n/gold" is judged by "gold" and not by
        // "btn". For a path without a slash, rfind gives npos and adding one wraps to 0, so the
        // whole path is the leaf. Names such as "btnPlay" and "btn_close" qualify; "button_play"
        // does not, since its first three letters are "but".
        if (leaf.compare(0, 3, "btn") == 0 && leaf != "btns") {
            // The node's description is used as the test of its kind: it has to contain the word
            // "Button", whatever else it says.
            EXPECT_NE(n->getDescription().find("Button"), std::string::npos) << c.file << ": " << path;
        }
    }
    // For buttons that the row knows only by number. A hit anywhere below the root counts, and it
    // must be a button as well: a plain node that carries the tag and comes first in the search
    // fails the row.
    for (int tag : c.buttons) {
        Node* n = findByTag(root, tag);
        ASSERT_NE(n, nullptr) << c.file << ": tag " << tag;
        EXPECT_NE(n->getDescription().find("Button"), std::string::npos) << c.file << ": tag " << tag;
    }
    // A second read of the same file, this time for its animation. Null is accepted here as long
    // as the row asks for nothing that needs a timeline.
    eng::Timeline* tl = LayoutLoader::createTimeline(c.file);
    // Any one of the three is reason enough to need a timeline. A row that lists just an event,
    // with the flag false, still gets its timeline demanded and played.
    if (c.timeline || !c.animations.empty() || !c.events.empty()) {
        ASSERT_NE(tl, nullptr) << c.file;
        // Named animations and events are only checked for being there; what is played below is
        // the whole timeline from frame 0, not one animation after another.
        for (const auto& a : c.animations) EXPECT_TRUE(tl->hasAnimation(a)) << c.file << ": " << a;
        for (const auto& e : c.events) EXPECT_TRUE(tl->hasEventFrame(e)) << c.file << ": " << e;
        // Every pass of the whole timeline binds its tracks and reaches its events.
        root->runAction(tl);
        // False means no looping, so the timeline has to come to rest by itself. It was attached
        // to the root beforehand, which gives its tracks the nodes they move.
        tl->gotoFrameAndPlay(0, false);
        // Two frames more than the timeline lasts, so that the last frame is reached and passed.
        // With a duration of 60, 62 frames are stepped.
        stepFrames(tl->getDuration() + 2);
        EXPECT_FALSE(tl->isPlaying()) << c.file;
    }
    // Comes last on purpose: it covers the building of the nodes, the look-ups above and the
    // playing of the timeline, and the message lists what was missed.
    EXPECT_TRUE(MissRecorder::getInstance()->getMisses().empty()) << c.file << missesText();
}

// Googletest refuses two tests of one suite with the same name and accepts only letters, digits
// and underscores, so the name is cut down to the bare file name:
// "res/game/ui/Animation/anim05_Logo.csb" becomes "anim05_Logo".
INSTANTIATE_TEST_SUITE_P(ScreensAndDialogs, Layouts, ::testing::ValuesIn(layouts()), [](const auto& c) {
    std::string name = c.param.file.substr(c.param.file.rfind('/') + 1);
    // Cuts at the first dot, which drops the extension. A further dot inside a file name would
    // shorten the test's name more than intended, and could make it collide with another.
    name = name.substr(0, name.find('.'));
    // Two areas have a top bar: the play screen's is told apart by its area.
    if (c.param.file.rfind("res/game/ui/", 0) == 0 && name == "TopView") name = "PlayTopView";
    return name;
});

// Every course a level can name has its looping tutorial animation and its tip text.
TEST_F(AssetTree, EveryCourseHasItsLoopingAnimation) {
    // Loaded once for the whole loop, since the courses share this sheet; the frames stay in the
    // cache while the layouts are built one after another.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("plist/course.plist");
    for (const char* course :
         {"anim02_Shooter",    "anim03_RotateBub",     "anim04_Energy",    "anim05_Salong",
          "anim06_Airbub",     "anim07_Spirit",        "anim08_Cloud",     "anim09_Lightning",
          "anim10_Dyeing",     "anim11_Stone",         "anim12_Ice",       "anim13_Blackhole",
          "anim14_Thornbub",   "anim15_WoodBub",       "anim16_Random",    "anim17_Intervalbub",
          "anim18_Bomb",       "anim19_addbub",        "anim20_halfcolor", "anim21_RangeBub",
          "anim22_Rope",       "anim23_rebound",       "anim24_Flyspirit", "anim25_Propblast",
          "anim26_Propcolour", "anim27_Proplightning", "anim28_Proplaser"}) {
        // The same string serves twice: as the layout's file name here and as the key of its tip
        // in the language tables below. Renaming a course means changing both places.
        const std::string file = std::string("res/dialog/Course/ui/") + course + ".csb";
        Node* root = LayoutLoader::createNode(file);
        ASSERT_NE(root, nullptr) << file;
        scene()->addChild(root);
        eng::Timeline* tl = LayoutLoader::createTimeline(file);
        ASSERT_NE(tl, nullptr) << file;
        root->runAction(tl);
        // True asks for looping, in contrast to the Layouts suite, where the same call with false
        // must come to an end.
        tl->gotoFrameAndPlay(0, true);
        stepFrames(tl->getDuration() + 2);
        // After two frames more than one full pass a timeline that played once would have stopped.
        // Still playing at this point is the proof that it started over.
        EXPECT_TRUE(tl->isPlaying()) << file << " stops instead of looping";
        for (const char* lang : {"english", "french", "german", "spanish"}) {
            // Read by its path from the asset root, because the tables lie beside the 720p folder
            // and not in it.
            const std::string table = eng::FileUtils::getInstance()->getStringFromFile(
                std::string(PLOMBARO_ASSET_ROOT) + "/db/language/" + lang + ".xml");
            // A plain text search, not an XML parse. The closing quote is part of the pattern, so
            // a longer key that merely begins with the course's name does not count as a match.
            EXPECT_NE(table.find(std::string("key=\"") + course + "\""), std::string::npos)
                << lang << ": " << course;
        }
    }
    // Checked once after the loop, so misses of several courses are reported together.
    EXPECT_TRUE(MissRecorder::getInstance()->getMisses().empty()) << missesText();
}

// The coin bar's bag runs the fly-bag light of another file: every track binds inside the bag.
TEST_F(AssetTree, TheFlyBagLightRunsOnTheCoinBarsBag) {
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/plist/common.plist");
    Node* bar = LayoutLoader::createNode("res/common/ui/TopView.csb");
    scene()->addChild(bar);
    // Nodes and timeline come from two different files here: the bar is the common TopView, while
    // the light was made for a layout of its own. The test is about whether its tracks find their
    // nodes in the foreign tree.
    eng::Timeline* tl = LayoutLoader::createTimeline("res/game/ui/Animation/ball/anim110_FlyBagLight.csb");
    ASSERT_NE(tl, nullptr);
    std::vector<std::string> events;
    // Collects the names in the order they fire. The list is captured by reference and is declared
    // in the same test, so it is there for all the frames stepped below.
    tl->setFrameEventCallFunc([&](const std::string& t) { events.push_back(t); });
    // The timeline runs on the bag and not on the bar, so it is the bag's subtree that its tracks
    // have to match.
    bar->getChildByName("bag")->runAction(tl);
    // The timeline is first held at frame 0 for one step and only then played through, which
    // covers starting it from a paused state.
    tl->gotoFrameAndPause(0);
    step();
    tl->gotoFrameAndPlay(0, false);
    stepFrames(tl->getDuration() + 1);
    // Compares the whole list, so the event must fire exactly once and alone. A missing "finish",
    // a second one or any other event makes the test fail.
    EXPECT_EQ(events, std::vector<std::string>{"finish"});
    EXPECT_TRUE(MissRecorder::getInstance()->getMisses().empty()) << missesText();
}

// The level glow of the map runs on a level node of the map: every track binds inside the node.
TEST_F(AssetTree, TheLevelGlowRunsOnAMapLevelNode) {
    // The map needs the home sheets in the cache before it is built, or its own pictures would be
    // counted as misses and hide what the glow does.
    for (const auto& sheet : kHome) eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    Node* map = LayoutLoader::createNode("res/home/ui/MapView.csb");
    scene()->addChild(map);
    // Goes through the fixture's find because "scrol" may be a scroll view, whose children are
    // looked up in another way. Level 7 stands for the other level nodes here; they are not tried.
    Node* level = find(map, "scrol/level_07");
    ASSERT_NE(level, nullptr);
    eng::Timeline* tl = LayoutLoader::createTimeline("res/home/ui/itemLevel.csb");
    ASSERT_NE(tl, nullptr);
    // Attached to the level node and not to the map, so the tracks are matched against the
    // children of that one level.
    level->runAction(tl);
    tl->gotoFrameAndPlay(0, false);
    stepFrames(tl->getDuration() + 2);
    // Played without looping, the glow must have ended two frames after its duration. The check
    // below then tells whether a track failed to find its node on the way.
    EXPECT_FALSE(tl->isPlaying());
    EXPECT_TRUE(MissRecorder::getInstance()->getMisses().empty()) << missesText();
}

// One sheet and the frame names that code asks for directly, as opposed to names that occur only
// inside layouts. An empty list of names still makes the Sheets test load the file and require
// frames from it.
struct FramesOfSheet {
    std::string sheet;
    std::vector<std::string> frames;
};

// The ball sheet's pictures the balls ask for by name: every colour with its colour-blind mark and
// half-colour pictures, the dragons (green and cyan with colour-blind ones too) and the flash.
std::vector<std::string> ballFrames() {
    // The two pictures without a colour number come first; the loops add the numbered ones.
    // Together that makes 2 + 7 x 9 + 2 x 5 = 75 names.
    std::vector<std::string> frames = {"res/game/img/whitebub.png", "res/game/img/bubbles/power08.png"};
    // Colours 1 to 7 go through nine patterns each. The padding differs by pattern and must match
    // the files: for colour 3, "%02d" gives "color03.png" while "%d" gives "long3.png".
    for (int c = 1; c <= 7; ++c) {
        char name[64];
        for (const char* pattern :
             {"res/game/img/bubbles/color%02d.png", "res/game/img/bubbles/colorblind%02d.png",
              "res/game/img/bubbles/halfcolor%02d.png", "res/game/img/bubbles/halfcolorblind%02d.png",
              "res/game/img/long/bub_di%d.png", "res/game/img/long/long%d.png",
              "res/game/img/long/long%d_eye.png", "res/game/img/long/bub_ol%d.png",
              "res/game/img/long/long_b_%d.png"}) {
            // The buffer is reused for every name; push_back makes a string of its own from it, so
            // overwriting it in the next round is harmless. The longest of these names has 41
            // characters and fits in the 64 bytes.
            std::snprintf(name, sizeof name, pattern, c);
            frames.push_back(name);
        }
    }
    // Only 4 and 6 have these variants, marked by a "c" behind the number, as in "bub_di4c.png"
    // and "long6_eye.png" turned into "long6c_eye.png". The same two numbers carry a "c" in the
    // aim-line names of the shooter sheet.
    for (int c : {4, 6})
        for (const char* pattern : {"res/game/img/long/bub_di%dc.png", "res/game/img/long/long%dc.png",
                                    "res/game/img/long/long%dc_eye.png", "res/game/img/long/bub_ol%dc.png",
                                    "res/game/img/long/long_b_%dc.png"}) {
            char name[64];
            std::snprintf(name, sizeof name, pattern, c);
            frames.push_back(name);
        }
    return frames;
}

// Builds the rows of the Sheets suite. The long lists are put together by loops first, the short
// ones are written directly into the returned table.
std::vector<FramesOfSheet> sheetFrames() {
    std::vector<std::string> common = {"res/common/img/black.png", "res/common/img/tips_bg.png",
                                       "res/dialog/bonus/img/gold.png"};
    // The pictures are named by a number, and both number sets must hold the same eleven: 45 gives
    // "fnt_gold/45.png" and "coin_number1/45.png".
    for (int code : {45, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57}) {
        common.push_back("res/common/img/fnt_gold/" + std::to_string(code) + ".png");
        common.push_back("res/dialog/shop/img/coin_number1/" + std::to_string(code) + ".png");
    }
    for (int id : {2, 101, 102, 103, 104, 105, 106, 107, 108, 1001, 1002})
        common.push_back("res/dialog/bonus/img/items/item" + std::to_string(id) + ".png");
    // The shooter's sheet: the aim line of every colour id (99 for booster balls, "c" for the
    // colour-blind pictures), its sparks and markers, the shot counter's and the floating scores' digits.
    std::vector<std::string> shooter = {
        "res/game/img/laserline/laserline_99.png",  "res/game/img/laserline/laserline_04c.png",
        "res/game/img/laserline/laserline_06c.png", "res/game/img/laserline/fire.png",
        "res/game/img/laserline/notshooter.png",    "res/game/img/black.png"};
    // Ids 0 to 7 with two digits, so "laserline_00.png" to "laserline_07.png". The names that
    // break this pattern, 99 and the two with a "c", are in the list above.
    for (int id = 0; id < 8; ++id) {
        char line[64];
        std::snprintf(line, sizeof(line), "res/game/img/laserline/laserline_%02d.png", id);
        shooter.push_back(line);
    }
    std::vector<std::string> top = {
        "res/game/img/top/icon_stars_grey.png", "res/game/img/top/icon_stars.png",
        "res/game/img/top/icon_bubbles.png",    "res/game/img/top/icon_long.png",
        "res/game/img/top/icon_spirit.png",     "res/game/img/top/top_icon_coin.png",
        "res/game/img/top/fnt/47.png"};
    // Adds ten names per number to the shooter list, two for the counter and eight for the score
    // sets 0 to 7, which makes 100 in ten rounds. The top bar gets one per number; its extra
    // picture 47 is already in the list above, as the loop starts at 48.
    for (int code = 48; code <= 57; ++code) {
        const std::string c = std::to_string(code) + ".png";
        shooter.push_back("res/game/img/shooter/fnt/r1/" + c);
        shooter.push_back("res/game/img/shooter/fnt/r2/" + c);
        for (int id = 0; id < 8; ++id)
            shooter.push_back("res/game/img/fnt/score" + std::to_string(id) + "/" + c);
        top.push_back("res/game/img/top/fnt/" + c);
    }
    // Every row is loaded into an empty frame cache by its own test, so a frame has to be in the
    // very sheet it is listed under; finding it in a neighbouring sheet does not help.
    return {
        {"res/common/plist/common.plist", common},
        {"res/common/plist/lan/english.plist",
         {"res/common/img/lan/english/yes.png", "res/common/img/lan/english/no.png",
          "res/common/img/lan/english/label_tips_title.png", "res/common/img/lan/english/btn_skip.png",
          "res/common/img/lan/english/label_remain_title.png"}},
        {"res/loading/plist/loading.plist", {"res/loading/img/logo.png"}},
        {"plist/loading.plist", {"res/loading/img/logo.png", "res/loading/img/bar.png"}},
        {"res/wait/plist/wait.plist", {}},
        {"res/common/plist/language.plist", {}},
        {"res/game/plist/game.plist",
         {"res/game/img/mask.png", "res/game/img/bub_tail.png", "res/game/img/bub_tail_mask.png"}},
        {"res/game/plist/shooter.plist", shooter},
        {"res/game/plist/ball.plist", ballFrames()},
        {"res/game/plist/top.plist", top},
    };
}

// A fixture of its own, because the parameter type differs from that of the layouts; the set-up is
// the same.
class Sheets : public AssetTree, public ::testing::WithParamInterface<FramesOfSheet> {};

TEST_P(Sheets, HoldTheFramesTheGameAsksForByName) {
    const FramesOfSheet& c = GetParam();
    ASSERT_TRUE(eng::FileUtils::getInstance()->isFileExist(c.sheet)) << c.sheet;
    auto* cache = eng::SpriteFrameCache::getInstance();
    // Taken before loading, so that the growth can be credited to this sheet. A plist that is read
    // but yields no frames leaves the count as it was and fails, even in rows that list no names.
    size_t before = cache->getSpriteFrameCount();
    cache->addSpriteFramesWithFile(c.sheet);
    EXPECT_GT(cache->getSpriteFrameCount(), before) << c.sheet;
    // Continues after a missing frame, so one run names all the gaps in a sheet.
    for (const auto& f : c.frames) EXPECT_NE(cache->getSpriteFrameByName(f), nullptr) << c.sheet << ": " << f;
}

// Uses the whole path, since the file name alone is not unique: "plist/loading.plist" and
// "res/loading/plist/loading.plist" become "plist_loading_plist" and
// "res_loading_plist_loading_plist".
INSTANTIATE_TEST_SUITE_P(Common, Sheets, ::testing::ValuesIn(sheetFrames()), [](const auto& c) {
    std::string name;
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // hold. Slashes and dots turn into underscores, which googletest accepts in a name.
    for (char ch : c.param.sheet) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// The loader's own lists (home, play, common and the nyan group): every
// picture decodes, every sheet's plist and picture are there and give frames with a texture.
struct NamedList {
    // Becomes the test's name unchanged, so it may hold only letters, digits and underscores and
    // must differ from the other lists' names.
    std::string name;
    // Copied from the loader. What an entry's path means depends on its kind: a picture's path is
    // used as it is, a sheet's path lacks the extension.
    std::vector<ResMgr::ResInfo> entries;
};

// Googletest evaluates this when it registers the tests, before any SetUp has run. At that time
// the search path and the decode hook are not set up by the fixture, so the lists may be gathered
// here but no asset should be opened. The test on frame spacing calls it a second time to collect
// the sheets.
std::vector<NamedList> loaderLists() {
    ResMgr* loader = ResMgr::getInstance();
    std::vector<NamedList> lists = {{"home", loader->getHomeResInfoVec()},
                                    {"play", loader->getGameResInfoVec()},
                                    {"common", loader->getCmnResInfoVec()},
                                    {"nyan", ResMgr::nyanGroup()}};
    return lists;
}

// Shows the list's short name in reports in place of the struct's raw bytes.
void PrintTo(const NamedList& c, std::ostream* os) {
    *os << c.name;
}

// Gives each of the loader's lists a test with a fresh frame cache, so a list must stand on its
// own.
class LoaderLists : public AssetTree, public ::testing::WithParamInterface<NamedList> {};

TEST_P(LoaderLists, NameOnlyPicturesAndSheetsTheTreeHolds) {
    const NamedList& c = GetParam();
    // An empty list would pass the loop below without checking anything, so it counts as a
    // failure.
    ASSERT_FALSE(c.entries.empty()) << c.name;
    auto* files = eng::FileUtils::getInstance();
    for (const auto& entry : c.entries) {
        if (entry.kind == ResMgr::kPicture) {
            // Adding the picture to the texture cache makes the engine read and decode it, through
            // the hook that SetUp registered. A file that is there but cannot be decoded therefore
            // fails as well.
            EXPECT_NE(eng::TextureCache::getInstance()->addImage(entry.path), nullptr)
                << c.name << ": " << entry.path;
        } else if (entry.kind == ResMgr::kSheet) {
            // The entry names a pair of files: "x" stands for "x.plist" and "x.png". Both are
            // checked before loading, so the message tells which sheet is incomplete.
            ASSERT_TRUE(files->isFileExist(entry.path + ".plist")) << c.name << ": " << entry.path;
            ASSERT_TRUE(files->isFileExist(entry.path + ".png")) << c.name << ": " << entry.path;
            const eng::ValueMap sheet = files->getValueMapFromFile(entry.path + ".plist");
            auto frames = sheet.find("frames");
            // The plist is read a second way, as plain data, to learn which names it declares. The
            // size test only runs once "frames" was found, thanks to the order of the two
            // conditions.
            ASSERT_TRUE(frames != sheet.end() && !frames->second.asValueMap().empty()) << entry.path;
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(entry.path + ".plist");
            // Compares what the file declares with what the cache delivers: each declared name
            // must be found and must have a texture. An unresolved name ends the test, as the
            // texture is read from it next.
            for (const auto& [name, frame] : frames->second.asValueMap()) {
                eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
                ASSERT_NE(f, nullptr) << entry.path << ": " << name;
                EXPECT_NE(f->getTexture(), nullptr) << entry.path << ": " << name;
            }
        } else {
            // The lists share one entry type with other kinds of resource, so a wrong kind can
            // slip in; anything that is neither picture nor sheet lands here.
            ADD_FAILURE() << c.name << ": a sound in a picture list: " << entry.path;
        }
    }
    EXPECT_TRUE(MissRecorder::getInstance()->getMisses().empty()) << c.name << missesText();
}

INSTANTIATE_TEST_SUITE_P(Preload, LoaderLists, ::testing::ValuesIn(loaderLists()),
                         [](const auto& c) { return c.param.name; });

// Frames sit at least two pixels inside their sheet and four apart, the two pixels around each
// frame repeating its own edge, so filtering at an edge never shows a neighbour or a gap.
TEST_F(AssetTree, SheetFramesKeepApartFromTheirNeighbours) {
    // A set, because the loader's lists may name the same sheet more than once, or one of these
    // three. Paths have no extension; ".plist" and ".png" are added when the files are read.
    std::set<std::string> sheets = {"plist/loading", "res/common/plist/lan/english", "res/game/plist/game"};
    for (const auto& list : loaderLists())
        for (const auto& entry : list.entries)
            if (entry.kind == ResMgr::kSheet) sheets.insert(entry.path);
    // A frame in pixels of the sheet: its top left corner and its size. The right and bottom edges
    // are exclusive, so the last column is x + w - 1.
    struct Box {
        int x, y, w, h;
    };
    for (const auto& path : sheets) {
        const eng::ValueMap sheet = eng::FileUtils::getInstance()->getValueMapFromFile(path + ".plist");
        auto meta = sheet.find("metadata");
        auto frames = sheet.find("frames");
        ASSERT_TRUE(meta != sheet.end() && frames != sheet.end()) << path;
        // The zeros matter if the size text cannot be read: with a width of 0 no frame can pass
        // the margin check below, so an unreadable size shows up as failures and not as a pass.
        int width = 0, height = 0;
        std::sscanf(meta->second.asValueMap().at("size").asString().c_str(), "{%d,%d}", &width, &height);
        std::vector<std::pair<std::string, Box>> boxes;
        for (const auto& [name, frame] : frames->second.asValueMap()) {
            Box b{};
            // The frame is stored as text, for example "{{2,2},{100,50}}" for a picture 100 by 50
            // at (2,2). Fewer than four numbers read means another format, and the test stops
            // there before it can use a half-filled box.
            ASSERT_EQ(std::sscanf(frame.asValueMap().at("frame").asString().c_str(), "{{%d,%d},{%d,%d}}",
                                  &b.x, &b.y, &b.w, &b.h),
                      4)
                << path << ": " << name;
            // Two pixels must be free on all four sides. A frame at x = 2 and 100 wide needs a
            // sheet at least 104 wide. This margin is also what the pixel probes further down step
            // into.
            EXPECT_TRUE(b.x >= 2 && b.y >= 2 && b.x + b.w + 2 <= width && b.y + b.h + 2 <= height)
                << path << ": " << name << " lies at the sheet's edge";
            boxes.push_back({name, b});
        }
        // The two pixels beyond each edge repeat the edge pixel next to them.
        eng::Image picture;
        ASSERT_TRUE(picture.initWithImageFile(path + ".png")) << path;
        // Packs the four bytes of a pixel into one number, so that colour and alpha are compared
        // at once. It assumes four bytes per pixel and rows without padding, and does not check
        // the coordinates.
        auto at = [&](int x, int y) {
            const uint8_t* p = picture.getData() + (size_t(y) * picture.getWidth() + x) * 4;
            return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        };
        for (const auto& [name, b] : boxes) {
            // The border is sampled at the middle of each side and not along its whole length,
            // which keeps the test quick. For a frame at x = 2 and 10 wide the sampled column is
            // 7.
            const int midX = b.x + b.w / 2, midY = b.y + b.h / 2;
            // Both border pixels are compared with the frame's own edge pixel, not with each
            // other. With x = 2 and w = 10, columns 1 and 0 must equal column 2, and columns 12
            // and 13 must equal column 11.
            for (int d = 1; d <= 2; ++d) {
                EXPECT_EQ(at(b.x - d, midY), at(b.x, midY)) << path << ": " << name << " left";
                EXPECT_EQ(at(b.x + b.w - 1 + d, midY), at(b.x + b.w - 1, midY))
                    << path << ": " << name << " right";
                EXPECT_EQ(at(midX, b.y - d), at(midX, b.y)) << path << ": " << name << " top";
                EXPECT_EQ(at(midX, b.y + b.h - 1 + d), at(midX, b.y + b.h - 1))
                    << path << ": " << name << " bottom";
            }
        }
        // Starting j after i visits each pair once and never compares a frame with itself.
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const Box &a = boxes[i].second, &b = boxes[j].second;
                // A gap of four on one axis is enough, so frames may share a row or a column. Four
                // is twice the border of two: a frame that ends at column 11 repeats its edge in
                // 12 and 13, the neighbour's border takes 14 and 15, and the neighbour may begin
                // at 16.
                const bool apart = a.x + a.w + 4 <= b.x || b.x + b.w + 4 <= a.x || a.y + a.h + 4 <= b.y ||
                                   b.y + b.h + 4 <= a.y;
                EXPECT_TRUE(apart) << path << ": " << boxes[i].first << " and " << boxes[j].first;
            }
    }
}

// Every sound the loader preloads, the backgrounds the default "bg_img" rule picks over more levels
// than it has pictures, and the files the code names outside the lists.
TEST_F(AssetTree, HoldsEverySoundBackgroundAndStandaloneFileTheGameNames) {
    // Starts with the files named one by one; the loops below add numbered pictures, sounds and
    // backgrounds, and a single loop at the end checks them all.
    std::vector<std::string> files = {"res/wait/img/insert_bg.jpg",
                                      "fonts/arialbd.ttf",
                                      "fonts/arial.ttf",
                                      "audio/b_Christmas.ogg",
                                      "audio/scoreUpdate.ogg",
                                      "res/game/img/streak.png",
                                      "audio/p_StarCoin1.ogg",
                                      "audio/p_StarCoin2.ogg",
                                      "particle/anim30_Particle_1.plist",
                                      "particle/anim30_Particle_2.plist",
                                      "particle/anim40_EnergyFullParticle.plist",
                                      "particle/anim40_EnergyFullParticleBomb.plist",
                                      "particle/anim40_EnergyDot.png",
                                      "particle/anim40_EnergyDotBomb.png"};
    // The top bar's spinning coin of a coin level, loaded picture by picture.
    for (int i = 1; i <= 12; ++i) {
        // Two digits with a leading zero, from "coin01.png" to "coin12.png". The insert pictures
        // below have no padding, from "insert_1.png" to "insert_4.png".
        char coin[48];
        std::snprintf(coin, sizeof(coin), "res/game/img/coins/coin%02d.png", i);
        files.push_back(coin);
    }
    for (int i = 1; i <= 4; ++i) files.push_back("res/wait/img/insert_" + std::to_string(i) + ".png");
    const auto& sounds = ResMgr::getInstance()->getSoundList();
    // The exact count guards the loop below: if the sound list came back short, the files that are
    // left would still pass. Adding or removing a sound means changing this number.
    EXPECT_EQ(sounds.size(), 36u);
    // The list's paths have no extension, so it is added here.
    for (const auto& s : sounds) files.push_back(s.path + ".ogg");
    // The set reduces the 400 levels to the distinct pictures that the rule picks. The count of 8
    // must come out exactly, so a rule that gets stuck on a few pictures fails even though their
    // files exist.
    std::set<std::string> backgrounds;
    for (int level = 1; level <= 400; ++level)
        backgrounds.insert(ResMgr::backgroundPicture(ResMgr::kDefaultBgRule, level));
    EXPECT_EQ(backgrounds.size(), 8u);
    files.insert(files.end(), backgrounds.begin(), backgrounds.end());
    for (const auto& f : files) {
        EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(f)) << f;
        // True when the last ".ogg" sits at the very end of the name. For the pictures, fonts and
        // particle files listed here rfind finds nothing and the content check is skipped.
        if (f.rfind(".ogg") == f.size() - 4) {
            // An Ogg stream begins with the four letters "OggS", so a different format under an
            // .ogg name is noticed. A file with less than four bytes gives a shorter text and
            // fails in the same way.
            EXPECT_EQ(eng::FileUtils::getInstance()->getDataFromFile(f).asString().substr(0, 4), "OggS") << f;
        }
    }
}

// Every language the game offers has its texts (read from the resource root) and its sheet of
// language pictures with the keys the confirm dialog shows.
TEST_F(AssetTree, EveryOfferedLanguageHasItsTextsAndPictures) {
    auto* files = eng::FileUtils::getInstance();
    // The texts lie under the resource root, so their paths are put together in full; the sheets
    // further down use the search path.
    const std::string root = files->getDefaultResourceRootPath();
    rapidjson::Document doc;
    doc.Parse(files->getStringFromFile(root + "db/language_support.json").c_str());
    // Text that does not parse leaves the document null, so this one check covers broken JSON as
    // well as a wrong top-level type.
    ASSERT_TRUE(doc.IsArray());
    ASSERT_GE(doc.Size(), 1u);
    EXPECT_TRUE(files->isFileExist(root + "config/strMap.xml"));
    for (const auto& entry : doc.GetArray()) {
        // The order of the conditions counts: RapidJSON asserts when a member is read that does
        // not exist, so HasMember has to come before the look-up and its type check.
        ASSERT_TRUE(entry.IsObject() && entry.HasMember("type") && entry["type"].IsString());
        ASSERT_TRUE(entry.HasMember("name") && entry["name"].IsString());
        // The type is the key to the files: "english" leads to "db/language/english.xml", to the
        // sheet "lan/english.plist" and to the picture names inside that sheet.
        std::string lang = entry["type"].GetString();
        EXPECT_TRUE(files->isFileExist(root + "db/language/" + lang + ".xml")) << lang;
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/plist/lan/" + lang +
                                                                      ".plist");
        // The language is part of the frame's name, so sheets loaded for earlier languages cannot
        // stand in for a missing picture of this one.
        for (const char* key : {"yes", "no", "label_tips_title"}) {
            std::string frame = "res/common/img/lan/" + lang + "/" + key + ".png";
            EXPECT_NE(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame), nullptr) << frame;
        }
    }
}

// Every layout of the tree, as the build wrote it.
std::vector<std::string> shippedLayouts() {
    namespace fs = std::filesystem;
    // The folder is searched on disk directly, since listing files needs no engine; what is
    // returned fits the search path that SetUp adds for the same folder.
    const fs::path base = fs::path(PLOMBARO_ASSET_ROOT) / "720p";
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(base))
        if (entry.is_regular_file() && entry.path().extension() == ".csb")
            files.push_back(fs::relative(entry.path(), base).generic_string());
    // A directory is walked in an unspecified order. Sorting gives the same sequence on every
    // machine, so failures appear in a stable order. The names use forward slashes on all
    // platforms, as prefix tests such as "res/dialog/" need.
    std::sort(files.begin(), files.end());
    return files;
}

// Every layout reads whole: a node or timeline key the loader cannot read is dropped with one log
// line, and the animation then plays without it (a track that never moves its node).
TEST_F(AssetTree, EveryLayoutAndTimelineReadsWithoutAComplaint) {
    std::vector<std::string> complaints;
    // While this sink is set, log lines go to the lambda. It keeps those that begin with "layout "
    // and ignores the rest. It holds a reference to the list above, so it must be taken out again
    // before the test returns.
    eng::setLogSink([&](const std::string& line) {
        if (line.rfind("layout ", 0) == 0) complaints.push_back(line);
    });
    const std::vector<std::string> files = shippedLayouts();
    // Guards against passing on an empty or half-built folder, where the loop would find nothing
    // to complain about.
    EXPECT_GT(files.size(), 100u);
    for (const std::string& file : files) {
        // A null result is skipped and not failed here, since this test judges by the loader's log
        // lines only. The layout is not put into the scene, and the balanced retain and release
        // leave the test holding no reference.
        if (Node* root = LayoutLoader::createNode(file)) {
            root->retain();
            root->release();
        }
        // The result is not used: reading the timeline is what produces the complaints, if there
        // are any.
        LayoutLoader::createTimeline(file);
    }
    // Done before the failures are reported, so that the sink no longer points at the local list
    // when the test ends.
    eng::setLogSink(nullptr);
    for (const std::string& line : complaints) ADD_FAILURE() << line;
}

// A list, page or scroll view of a dialog clips what it holds: its rows and pages slide under the
// dialog's edges, never over the dialog's frame or the screen behind it.
int expectListsClip(Node* node, const std::string& file, const std::string& path) {
    // Builds a readable path on the way down, for example "/Scene/base/list" with a layout whose
    // nodes have those names. It serves only the failure message.
    const std::string here = path + "/" + node->getName();
    int lists = 0;
    // The cast also succeeds for classes derived from ScrollView, so one branch covers the kinds
    // of list that share this base.
    if (auto* list = dynamic_cast<eng::ui::ScrollView*>(node)) {
        EXPECT_TRUE(list->isClippingEnabled()) << file << ": " << here;
        ++lists;
    }
    // The search goes on below a list too, so a list inside another one is checked and counted.
    // The sum of all levels comes back to the caller, which uses it to be sure that lists were
    // found at all.
    for (Node* child : node->getChildren()) lists += expectListsClip(child, file, here);
    return lists;
}

TEST_F(AssetTree, EveryDialogListClipsItsContent) {
    int lists = 0;
    for (const std::string& file : shippedLayouts()) {
        // Keeps only names that begin with this folder; lists in the home screen or the level
        // editor are not part of this rule.
        if (file.rfind("res/dialog/", 0) != 0) continue;
        if (Node* root = LayoutLoader::createNode(file)) {
            scene()->addChild(root);
            lists += expectListsClip(root, file, "");
            // Taken out again before the next file, so the dialogs do not pile up in the scene
            // while the loop runs through them.
            root->removeFromParent();
        }
    }
    // A lower bound and not an exact count: new dialogs may add lists freely, but a cast that
    // stops matching, or a folder without dialogs, is noticed.
    EXPECT_GE(lists, 6);  // the calendar's pages, the shop, the tasks, the languages, the help, the chest
}

// Every picture of every offered language's sheet keeps a clear pixel between its text (outline
// included) and its edges: a letter that reaches the edge is cut where the picture ends.
TEST_F(AssetTree, EveryLanguagePictureKeepsItsTextClearOfItsEdges) {
    auto* files = eng::FileUtils::getInstance();
    rapidjson::Document doc;
    doc.Parse(
        files->getStringFromFile(files->getDefaultResourceRootPath() + "db/language_support.json").c_str());
    ASSERT_TRUE(doc.IsArray());
    // Offending pictures are gathered as text and reported once at the end, so one run shows the
    // complete list across the languages.
    std::string cut;
    int pictures = 0;
    for (const auto& entry : doc.GetArray()) {
        const std::string sheet = std::string("res/common/plist/lan/") + entry["type"].GetString();
        const eng::ValueMap plist = files->getValueMapFromFile(sheet + ".plist");
        auto frames = plist.find("frames");
        ASSERT_TRUE(frames != plist.end()) << sheet;
        eng::Image picture;
        ASSERT_TRUE(picture.initWithImageFile(sheet + ".png")) << sheet;
        // Byte 3 of a four-byte pixel is its alpha. The colour is not looked at: any pixel that is
        // not fully transparent counts as part of the text.
        auto alpha = [&picture](int x, int y) {
            return picture.getData()[(size_t(y) * picture.getWidth() + x) * 4 + 3];
        };
        for (const auto& [name, frame] : frames->second.asValueMap()) {
            int x = 0, y = 0, w = 0, h = 0;
            ASSERT_EQ(std::sscanf(frame.asValueMap().at("frame").asString().c_str(), "{{%d,%d},{%d,%d}}", &x,
                                  &y, &w, &h),
                      4)
                << sheet << ": " << name;
            ++pictures;
            std::string edges;
            // Walks along the top and bottom rows of the frame. The search in the collected text
            // keeps a side from being listed twice, since a letter usually touches with several
            // pixels.
            for (int i = 0; i < w; ++i) {
                if (alpha(x + i, y) && edges.find("top") == std::string::npos) edges += " top";
                if (alpha(x + i, y + h - 1) && edges.find("bottom") == std::string::npos) edges += " bottom";
            }
            // The same for the left and right columns. A pixel in a corner belongs to two sides
            // and is reported for both.
            for (int j = 0; j < h; ++j) {
                if (alpha(x, y + j) && edges.find("left") == std::string::npos) edges += " left";
                if (alpha(x + w - 1, y + j) && edges.find("right") == std::string::npos) edges += " right";
            }
            // Adds a line such as "name (120x40): top left" for a picture whose text touches those
            // two sides; a picture with a clear border adds nothing.
            if (!edges.empty())
                cut += "\n  " + name + " (" + std::to_string(w) + "x" + std::to_string(h) + "):" + edges;
        }
    }
    // Shows that the loop really had pictures to look at; without it an empty set of frames would
    // pass.
    EXPECT_GT(pictures, 50);
    EXPECT_TRUE(cut.empty()) << "text reaches the edge of" << cut;
}

// The sound, music and colour-blind toggles are one set of pictures in the pause and the settings
// sheets: the frame cache keeps the frame of whichever sheet was loaded last, so two different
// pictures would make the settings' look depend on whether a level was paused before.
TEST_F(AssetTree, TheSettingsAndPauseTogglesAreOnePicture) {
    namespace fs = std::filesystem;
    const fs::path base = fs::path(PLOMBARO_ASSET_ROOT) / "720p";
    // Where a toggle picture was met first, with its raw pixels. The sheet is kept only to name
    // both places when two pictures differ.
    struct Seen {
        std::string sheet;
        std::vector<uint8_t> pixels;
    };
    std::map<std::string, Seen> first;
    // Counts comparisons, not pictures: the first sighting of a name is stored and counts nothing,
    // each later one adds one.
    int shared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(base)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".plist") continue;
        const std::string path = fs::relative(entry.path(), base).generic_string();
        const eng::ValueMap sheet = eng::FileUtils::getInstance()->getValueMapFromFile(path);
        auto frames = sheet.find("frames");
        // Sheets have both keys; other plist files are passed over without a failure.
        if (frames == sheet.end() || sheet.find("metadata") == sheet.end()) continue;  // a particle file
        // Six is the length of ".plist", so "plist/pause.plist" becomes "plist/pause.png".
        const std::string png = path.substr(0, path.size() - 6) + ".png";
        eng::Image picture;
        if (!picture.initWithImageFile(png)) continue;
        for (const auto& [name, frame] : frames->second.asValueMap()) {
            // Only the toggles' pictures are compared. Other frames may well occur in several
            // sheets with different looks without failing this test.
            if (name.rfind("res/dialog/set/img/btn_", 0) != 0) continue;
            int x = 0, y = 0, w = 0, h = 0;
            if (std::sscanf(frame.asValueMap().at("frame").asString().c_str(), "{{%d,%d},{%d,%d}}", &x, &y,
                            &w, &h) != 4)
                continue;
            std::vector<uint8_t> pixels;
            // Copies the frame row by row, because in the sheet its rows are separated by the
            // pixels of other frames. The result depends on the picture alone and not on its place
            // in the sheet. The second condition ends the copy at the bottom of the picture.
            for (int row = y; row < y + h && row < picture.getHeight(); ++row) {
                const uint8_t* p = picture.getData() + (size_t(row) * picture.getWidth() + x) * 4;
                pixels.insert(pixels.end(), p, p + size_t(w) * 4);
            }
            auto seen = first.find(name);
            // Which sheet comes first depends on the order in which the folder is walked. That
            // changes the wording of a failure but not the outcome, as both pictures have to be
            // equal either way.
            if (seen == first.end()) {
                first[name] = {path, std::move(pixels)};
                continue;
            }
            ++shared;
            // Comparing the vectors covers their length as well as each byte, so frames with
            // different pixel counts also fail.
            EXPECT_TRUE(seen->second.pixels == pixels)
                << name << ": " << seen->second.sheet << " and " << path;
        }
    }
    // Six names that occur in two sheets each give six comparisons. The exact number notices a
    // toggle that was renamed or dropped from one sheet, and also a third sheet that brings its
    // own copy.
    EXPECT_EQ(shared, 6);  // sound, music and colour-blind, on and off
}

// The wait screen's background is stored tagged: it only shows through the game's decode hook.
TEST_F(AssetTree, ATaggedPictureShowsThroughTheDecodeHookOnly) {
    const std::string path = "res/wait/img/insert_bg.jpg";
    // Empties the texture cache, so that the picture is really read from its file and decoded,
    // whatever an earlier test has loaded.
    eng::TextureCache::destroyInstance();
    eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(path);
    ASSERT_NE(texture, nullptr);
    // The width shows that the picture itself was decoded, and not merely that some texture came
    // back.
    EXPECT_EQ(texture->getPixelsWide(), 720);

    // Has to be repeated before the second attempt: a texture still cached from the first one
    // could be returned without a look at the file, and the new key would not be tried.
    eng::TextureCache::destroyInstance();
    eng::FileUtils::getInstance()->setEnableDataCrypto("jpg", 0x33);  // the wrong key
    // The hook and the file are the same as before and only the key differs, so a null result here
    // shows that the picture depends on the registered key.
    EXPECT_EQ(eng::TextureCache::getInstance()->addImage(path), nullptr);
    eng::TextureCache::destroyInstance();
}

}  // namespace
