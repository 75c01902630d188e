/*
 * Switches the game between its home and play resources: one set is unloaded, then the other is
 * queued and loaded one entry at a time. startLoadHomeRes and startLoadGameRes fill unload_ and
 * queue_, and startQueue schedules loadRes, whose ticks start a load and then wait until complete
 * clears busy_. generation_ goes up whenever a queue is replaced, so late results of the old one
 * are not counted. The language sheet and the sound list are loaded outside this queue.
 */
#include "utils/ResMgr.h"

#include <cctype>

#include "data/GameData.h"
#include "data/LevelData.h"
#include "data/QZUserDefault.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "utils/Audio.h"
#include "utils/HostServices.h"
#include "utils/MultiLanguageManager.h"

namespace {

using R = ResMgr::ResInfo;

std::vector<R> pictures(std::initializer_list<const char*> paths) {
    std::vector<R> out;
    for (const char* p : paths) out.push_back({ResMgr::kPicture, p});
    return out;
}

std::vector<R> sheets(std::initializer_list<const char*> paths) {
    std::vector<R> out;
    for (const char* p : paths) out.push_back({ResMgr::kSheet, p});
    return out;
}

std::vector<R> join(std::vector<R> a, const std::vector<R>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

eng::Scheduler* scheduler() {
    return eng::Director::getInstance()->getScheduler();
}

}  // namespace

ResMgr* ResMgr::getInstance() {
    return eng::Singleton<ResMgr>::get();
}

void ResMgr::destroyInstance() {
    ResMgr* mgr = eng::Singleton<ResMgr>::existing();
    if (!mgr) return;
    // The repeating tick is removed first, as the scheduler would otherwise go on calling loadRes
    // on an object that has been released.
    scheduler()->unscheduleAllForTarget(mgr);
    mgr->release();
    eng::Singleton<ResMgr>::take();
}

// Kept apart from GameResInfoVec because only levels with the LEVEL_TARGET_NYAN target load it;
// going home unloads it whichever level was played.
const std::vector<ResMgr::ResInfo>& ResMgr::nyanGroup() {
    static const std::vector<R> group =
        join(pictures({"res/game/img/goldspirit.png", "res/game/img/Course/img/spirit.png",
                       "res/game/img/spirit/spirit01/spirit01_mouth3.png"}),
             sheets({"res/game/plist/spirit"}));
    return group;
}

ResMgr::ResMgr() {
    HomeResInfoVec = {
        {kPicture, "res/home/img/cloud_mask.png"},
        {kPicture, "res/home/img/map_1.jpg"},
        {kPicture, "res/home/img/map_2.jpg"},
        {kPicture, "res/home/img/map_3.jpg"},
        {kPicture, "res/home/img/map_4.jpg"},
        {kPicture, "res/dialog/bonus/img/mask.png"},
        {kPicture, "res/dialog/bonus/img/reddotnum_0.png"},
        {kSheet, "res/home/plist/home"},
        {kSheet, "res/home/plist/dialog_spin"},
        {kPicture, "res/dialog/spin/img/arrow2.png"},
        {kPicture, "res/dialog/spin/img/spinlight.png"},
        {kPicture, "res/dialog/spin/img/turntable.png"},
        {kSheet, "res/dialog/nextlevel/plist/next"},
    };
    GameResInfoVec =
        join(pictures({"res/game/img/checkarrow.png", "res/game/img/hand.png", "res/game/img/rangelight.png",
                       "res/game/img/rangelight5.png", "res/game/img/bubbles/bub_prop.png",
                       "res/game/img/prop/laserline_09.png", "res/game/img/shop/bag.png"}),
             sheets({"res/game/img/prop/special_effects/laserstars_1",
                     "res/game/img/prop/special_effects/laserstars_2", "res/game/plist/ball",
                     "res/game/plist/blast", "res/game/plist/board", "res/game/plist/course",
                     "res/game/plist/energyblast", "res/game/plist/energycontainer", "res/game/plist/game",
                     "res/game/plist/over", "res/game/plist/prop", "res/game/plist/prop_blast",
                     "res/game/plist/prop_laser", "res/game/plist/prop_lightning", "res/game/plist/revive",
                     "res/game/plist/skip", "res/game/plist/vortex", "res/game/plist/shooter",
                     "res/game/plist/top", "res/game/plist/vortexlight", "res/game/plist/fireworks",
                     "res/game/plist/levelstart", "res/game/plist/nyan",
                     // the energy slot's tutorial hand takes its picture from the level-start sheet
                     "res/dialog/nextlevel/plist/next"}));
    // Neither startLoadHomeRes nor startLoadGameRes puts these in its unload list, so they stay
    // loaded across both; withCommon adds them to a queue.
    CmnResInfoVec =
        join(pictures({"res/common/img/window01.png", "res/common/img/window02.png",
                       "res/common/img/window02_crown.png", "res/dialog/common/img/button_close.png",
                       "res/dialog/common/img/window03.png", "res/dialog/common/img/window03_2.png",
                       "res/common/img/gamebg1.jpg"}),
             sheets({"res/loading/plist/loading", "res/wait/plist/wait", "res/common/plist/common",
                     "res/common/plist/language", "res/edit/plist/edit", "res/common/plist/lan/english",
                     "res/home/plist/dailybonus"}));
    for (const char* s : {"audio/b_Game1",
                          "audio/b_Home2",
                          "audio/e_Button",
                          "audio/e_CollectDragon",
                          "audio/e_CollectStar",
                          "audio/e_GameGoal",
                          "audio/e_GameStar1",
                          "audio/e_GameStar2",
                          "audio/e_GameStar3",
                          "audio/e_GetGold",
                          "audio/e_GetProp",
                          "audio/e_Go",
                          "audio/e_Lose",
                          "audio/e_scoreUpdate",
                          "audio/e_slot_add",
                          "audio/e_StartLightning",
                          "audio/e_UseProp",
                          "audio/e_WheelGet",
                          "audio/e_WheelRotate",
                          "audio/e_Win",
                          "audio/p_AddBubble",
                          "audio/p_AirBubble",
                          "audio/p_BlackHole",
                          "audio/p_Bomb",
                          "audio/p_BubbleBlast",
                          "audio/p_BubbleHit",
                          "audio/p_ChangeBubble",
                          "audio/p_Dragon",
                          "audio/p_EnergyBallBlast",
                          "audio/p_EnergyBallGet",
                          "audio/p_IceBlast",
                          "audio/p_IceClear",
                          "audio/p_Laser",
                          "audio/p_Lightning",
                          "audio/p_ShootBubble",
                          "audio/e_AddBall"})
        sounds_.push_back({kSound, s});
}

// True from startQueue until the tick that finds every entry done, which comes after the last one
// has loaded. The delay before the first tick counts as loading too.
bool ResMgr::isLoading() const {
    return scheduler()->isScheduled(schedule_selector(ResMgr::loadRes), this);
}

void ResMgr::startLoadHomeRes(bool withCommon, Progress progress) {
    unload_ = join(GameResInfoVec, nyanGroup());
    // Starts at 2 because gamebg1.jpg is in the common list.
    for (int i = 2; i <= 8; ++i)
        unload_.push_back({kPicture, "res/common/img/gamebg" + std::to_string(i) + ".jpg"});
    // Has to run before the new queue is set up: it stops the old tick and makes pending results
    // stale. The old progress callback is then replaced without a final call.
    delUnusedRes();
    progress_ = std::move(progress);
    queue_ = HomeResInfoVec;
    if (withCommon) queue_ = join(queue_, CmnResInfoVec);
    startQueue(kHomeInterval);
}

void ResMgr::startLoadGameRes(bool withCommon, Progress progress) {
    // The next-level sheet is in both the home and the game list, so it is dropped here and loaded
    // again by the game queue.
    unload_ = HomeResInfoVec;
    delUnusedRes();
    progress_ = std::move(progress);
    // Built anew on each call from the current level, so the level has to be chosen before loading
    // starts.
    queue_ = levelGameRes();
    if (withCommon) queue_ = join(queue_, CmnResInfoVec);
    startQueue(0.f);  // the play screen's loader takes one resource every frame
}

std::vector<ResMgr::ResInfo> ResMgr::levelGameRes() const {
    std::vector<ResInfo> list = GameResInfoVec;
    GameData* data = GameData::getInstance(false);
    const LevelData* level = data->getLevelData();
    if (level && level->targetType == LEVEL_TARGET_NYAN) list = join(list, nyanGroup());
    list.push_back(
        {kPicture, backgroundPicture(HostServices::get()->getRemoteString("bg_img"), data->getCurLevelId())});
    return list;
}

// Loads the same list as startLoadGameRes, but within this call: no queue, no progress reports,
// and the home set is not unloaded.
void ResMgr::loadGameResNow() {
    for (const ResInfo& entry : levelGameRes()) {
        if (entry.kind == kSheet)
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(entry.path + ".plist");
        else if (entry.kind == kPicture)
            eng::TextureCache::getInstance()->addImage(entry.path);
    }
}

// Expects queue_ to be filled. With an empty queue total_ is 0, so the first tick goes straight to
// the finish and reports 100.
void ResMgr::startQueue(float interval) {
    loaded_ = 0;
    total_ = static_cast<int>(queue_.size());
    scheduler()->schedule(schedule_selector(ResMgr::loadRes), this, interval, eng::kRepeatForever,
                          kStartDelay, false);
}

// The rule holds a number of levels in its first three characters, then one digit per picture.
// With "0201234", level 45 gives (45 - 1) / 20 = 2, and 2 % 4 = 2 picks the digit 3, so
// gamebg3.jpg; level 81 starts again at the first digit.
std::string ResMgr::backgroundPicture(const std::string& rule, int levelId) {
    auto readable = [](const std::string& r) {
        // Four characters is the least that leaves a digit after the level count, which keeps
        // digits.size() from being zero in the modulo below.
        if (r.size() < 4 || r.size() > 20) return false;
        int group = 0;
        for (size_t i = 0; i < 3 && std::isdigit(static_cast<unsigned char>(r[i])); ++i)
            group = group * 10 + (r[i] - '0');
        if (group <= 0) return false;  // would divide by zero
        for (size_t i = 3; i < r.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(r[i]))) return false;  // names no picture
        return true;
    };
    std::string r = rule;
    if (!readable(r)) {
        // Only a rule of acceptable length is logged; a shorter or longer one, such as the "" of a
        // missing key, falls back silently.
        if (r.size() >= 4 && r.size() <= 20)
            eng::log("ResMgr: bg_img \"%s\" unreadable; default rule used", rule.c_str());
        // kDefaultBgRule is not passed through readable, so it has to be well formed itself: a
        // level count of zero would divide by zero below.
        r = kDefaultBgRule;
    }
    int group = 0;
    for (size_t i = 0; i < 3 && std::isdigit(static_cast<unsigned char>(r[i])); ++i)
        group = group * 10 + (r[i] - '0');
    const std::string digits = r.substr(3);
    if (levelId < 1) levelId = 1;  // keeps the index from going negative
    const size_t index = static_cast<size_t>((levelId - 1) / group) % digits.size();
    return std::string("res/common/img/gamebg") + digits[index] + ".jpg";
}

void ResMgr::loadRes(float) {
    if (busy_) return;
    if (loaded_ < total_) {
        // Set before the load starts, because an entry can complete inside the switch, as the
        // default branch does; set afterwards, busy_ would stay true with nothing pending and the
        // queue would stop.
        busy_ = true;
        const ResInfo entry = queue_[loaded_];
        switch (entry.kind) {
            case kSound:
                loadAudioRes(entry.path);
                break;
            case kPicture:
                loadImageRes(entry.path);
                break;
            case kSheet:
                loadPlistRes(entry.path, nullptr);
                break;
            default:
                eng::log("ResMgr: resource %s of unknown kind %d skipped", entry.path.c_str(), entry.kind);
                complete(generation_);
                break;
        }
        if (progress_) {
            // loaded_ counts finished entries, not the one just started: with total_ 4 and two
            // done, starting the third reports 50, or 75 if it completes at once.
            const float percent = static_cast<float>(loaded_) * 100.f / static_cast<float>(total_);
            Progress callback = progress_;
            // 100 is reached here only when the last entry completed inside its load call;
            // dropping progress_ then keeps the finishing tick from reporting 100 again.
            if (percent == 100.f) progress_ = nullptr;
            callback(percent);
        }
        return;
    }
    eng::logDebug("ResMgr: resources loaded, memory %s", HostServices::get()->getMemoryInfo().c_str());
    if (QZUserDefault::getInstance()->getBoolForKey("debug_mode", false))
        eng::log("%s", eng::TextureCache::getInstance()->getCachedTextureInfo().c_str());
    // Unscheduled before the callback, because the callback may schedule the same selector for a
    // new queue and a later unschedule would remove that one.
    scheduler()->unschedule(schedule_selector(ResMgr::loadRes), this);
    if (progress_) {
        Progress callback = std::move(progress_);
        progress_ = nullptr;
        callback(100.f);  // may start the next queue at once
    }
}

void ResMgr::complete(unsigned generation) {
    if (generation != generation_) return;  // left over from a queue that was replaced
    busy_ = false;
    ++loaded_;
}

void ResMgr::loadImageRes(const std::string& path) {
    const unsigned generation = generation_;
    eng::TextureCache::getInstance()->addImageAsync(path, [this, generation](eng::Texture2D*) {
        complete(generation);  // a missing picture completes too, with no texture
    });
}

void ResMgr::loadPlistRes(const std::string& path, std::function<void()> callback) {
    const unsigned generation = generation_;
    eng::TextureCache::getInstance()->addImageAsync(
        path + ".png", [this, path, callback, generation](eng::Texture2D* texture) {
            // A sheet asked for by a replaced queue must not add its frames, as delUnusedRes may
            // just have removed them. The caller's callback still runs.
            if (generation == generation_) {
                if (texture) {
                    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path + ".plist", texture);
                } else {
                    eng::log("ResMgr: sheet %s has no picture; its frames are not added", path.c_str());
                }
            }
            complete(generation);
            if (callback) callback();
        });
}

void ResMgr::loadAudioRes(const std::string& path) {
    // The success flag is ignored below, so a sound that fails to load still moves the queue on.
    const unsigned generation = generation_;
    // Sounds are listed without their suffix, like every sound name of the game.
    Audio::getInstance()->preloadEffect(
        path + ".ogg", [this, generation](const std::string&, bool) { complete(generation); });
}

void ResMgr::delUnusedRes() {
    scheduler()->unschedule(schedule_selector(ResMgr::loadRes), this);
    ++generation_;
    // Cleared by hand: a pending load belongs to the old generation, and complete returns before
    // clearing the flag for it.
    busy_ = false;
    for (const auto& entry : unload_) {
        if (entry.kind == kPicture) {
            delImageRes(entry.path);
        } else if (entry.kind == kSheet) {
            delPlistRes(entry.path);
        }
    }
}

bool ResMgr::delPlistRes(const std::string& path) {
    const eng::ValueMap description = eng::FileUtils::getInstance()->getValueMapFromFile(path + ".plist");
    // A description without "frames" leaves both caches as they are and gives false.
    if (description.find("frames") == description.end()) return false;
    eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(path + ".plist");
    eng::TextureCache::getInstance()->removeTextureForKey(path + ".png");
    return true;
}

bool ResMgr::delImageRes(const std::string& path) {
    eng::TextureCache::getInstance()->removeTextureForKey(path);
    return true;
}

bool ResMgr::delAudioRes(const std::string&) {
    return true;
}

void ResMgr::startLoadLanRes(std::function<void()> callback, bool async) {
    const std::string base =
        "res/common/plist/lan/" + MultiLanguageManager::getInstance()->getCurLanguageString();
    const bool english = MultiLanguageManager::getInstance()->getCurLanguageType() == 0;
    // The English sheet belongs to the common list and is never unloaded; any other sheet is
    // remembered, whichever way it was loaded, so the next change of language unloads it.
    auto remember = [this, base, english] {
        // With both offered, going from French to German drops the French sheet and remembers the
        // German one; going on to English (code 0) drops the German and leaves the path empty, so
        // the next change has nothing to unload. Reloading the current language finds the same
        // path and keeps it.
        if (!LanResInfo.path.empty() && LanResInfo.path != base) delPlistRes(LanResInfo.path);
        LanResInfo = {kSheet, english ? std::string() : base};
    };
    if (!async) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(base + ".plist");
        if (callback) callback();
        remember();
        return;
    }
    // Neither busy_ nor generation_ is used here, so starting a home or game queue does not cancel
    // this load. base is captured by value, so the result belongs to the language that was current
    // at the request.
    eng::TextureCache::getInstance()->addImageAsync(
        base + ".png", [base, callback, remember](eng::Texture2D* texture) {
            if (texture) {
                eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(base + ".plist", texture);
            } else {
                eng::log("ResMgr: language sheet %s has no picture; its frames are not added", base.c_str());
            }
            if (callback) callback();
            remember();
        });
}

void ResMgr::preLoadAllAudios() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    soundIndex_ = 0;
    // The timer is the scene's own and takes one sound every 0.05 s, which spreads the work over
    // many frames. The 36 names need about 1.8 s, and one more tick finds the end and removes the
    // timer.
    scene->schedule(
        [this, scene](float) {
            if (soundIndex_ >= static_cast<int>(sounds_.size())) {
                scene->unschedule("pre_load_all_audios");
                return;
            }
            Audio::getInstance()->preloadEffect(sounds_[soundIndex_++].path + ".ogg");
        },
        0.05f, "pre_load_all_audios");
}
