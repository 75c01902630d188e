/*
 * Plays music one track at a time and keeps a table of the effects still running. playMusic stores
 * the list and starts one track; the end of that track comes back through onMusicFinished, which
 * draws again while looping. musicId_ ties the two together: -1 means no current track, and an end
 * reported for another id is ignored. Both switches are read from the saved settings at
 * construction and checked before a play starts.
 */
#include "utils/Audio.h"

#include "data/QZUserDefault.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Singleton.h"
#include "engine/platform/Random.h"
#include "utils/HostServices.h"

using eng::AudioEngine;

namespace {
const char* const kSuffix = ".ogg";
}  // namespace

Audio* Audio::getInstance() {
    return eng::Singleton<Audio>::get();
}

void Audio::purgeInstance() {
    // Stopped plays report no end, so no callback can reach the deleted instance.
    if (Audio* audio = eng::Singleton<Audio>::existing()) {
        audio->stopBackgroundMusic();
        audio->stopAllEffects();
    }
    eng::Singleton<Audio>::destroy();
}

Audio::Audio() {
    MusicCanPlay = QZUserDefault::getInstance()->getBoolForKey("music_enable", true);
    SoundCanPlay = QZUserDefault::getInstance()->getBoolForKey("sound_enable", true);
}

// The switch has to change before resumeBackgroundMusic is called, because that method returns at
// once while it is off. An unchanged value neither touches the music nor writes the setting.
void Audio::setMusicCanPlay(bool on) {
    if (on == MusicCanPlay) return;
    MusicCanPlay = on;
    if (on) {
        resumeBackgroundMusic();
    } else {
        pauseBackgroundMusic();
    }
    QZUserDefault::getInstance()->setBoolForKey("music_enable", on);
}

void Audio::setSoundCanPlay(bool on) {
    if (on == SoundCanPlay) return;
    SoundCanPlay = on;
    QZUserDefault::getInstance()->setBoolForKey("sound_enable", on);
}

void Audio::playMusic(const std::vector<std::string>& tracks, bool loop) {
    if (musicId_ >= 0) AudioEngine::stop(musicId_);  // an explicit stop reports no end, so no re-draw
    musicId_ = -1;
    currentFile_.clear();
    // Copy first: the caller may hand us our own list (the re-draw after a track ends does).
    std::vector<std::string> list = tracks;
    tracks_ = std::move(list);
    if (tracks_.empty() || !MusicCanPlay) return;  // the list stays for a later resume

    // With 3 tracks the bounds are 0 and 2. The draw ignores what played last, so one track can
    // come up twice running. If an empty name is drawn nothing plays, but the list is kept.
    const int index = eng::random_int(0, static_cast<int>(tracks_.size()) - 1);
    if (tracks_[index].empty()) return;
    currentFile_ = tracks_[index] + kSuffix;
    // Each track plays once; its end draws the next one, so a list never repeats one track forever.
    const int id = AudioEngine::play(currentFile_, false);
    if (id < 0) {
        currentFile_.clear();
        return;
    }
    musicId_ = id;
    AudioEngine::setVolume(id, musicVolume_);
    AudioEngine::setFinishCallback(
        id, [this, loop](int finished, const std::string&) { onMusicFinished(finished, loop); });
}

void Audio::onMusicFinished(int id, bool loop) {
    if (id != musicId_) return;  // a track we have already left behind
    // The id is dropped before the next draw, so playMusic does not try to stop a play that has
    // already ended.
    musicId_ = -1;
    currentFile_.clear();
    if (loop) playMusic(tracks_, loop);
}

void Audio::stopBackgroundMusic() {
    if (musicId_ >= 0) AudioEngine::stop(musicId_);
    musicId_ = -1;
    tracks_.clear();
    currentFile_.clear();
}

void Audio::pauseBackgroundMusic() {
    if (musicId_ >= 0 && AudioEngine::getState(musicId_) == AudioEngine::AudioState::PLAYING)
        AudioEngine::pause(musicId_);
}

void Audio::resumeBackgroundMusic() {
    if (!MusicCanPlay) return;
    // No live play is left to resume, for instance because playMusic was called while the switch
    // was off. A new track is then drawn from the kept list, and this restart loops.
    if (musicId_ < 0 || AudioEngine::getState(musicId_) == AudioEngine::AudioState::NONE) {
        musicId_ = -1;
        if (!tracks_.empty()) playMusic(tracks_, true);
        return;
    }
    if (AudioEngine::getState(musicId_) == AudioEngine::AudioState::PAUSED) AudioEngine::resume(musicId_);
}

void Audio::setMusicVolume(float volume) {
    musicVolume_ = volume;
    if (musicId_ >= 0) AudioEngine::setVolume(musicId_, volume);
}

int Audio::playEffect(const std::string& name) {
    if (name.empty() || !SoundCanPlay) return -1;
    const std::string file = name + kSuffix;
    HostServices::get()->crashlyticsLog("Audio::playEffect:" + file);
    const int id = AudioEngine::play(file, false);
    if (id < 0) return id;
    AudioEngine::setVolume(id, musicVolume_);
    // The key alone carries meaning. An entry stays until the play ends or is stopped, which is
    // what getPlayingEffectCount relies on.
    effects_[id] = true;
    AudioEngine::setFinishCallback(id,
                                   [this](int finished, const std::string&) { effects_.erase(finished); });
    return id;
}

void Audio::stopEffect(int id) {
    AudioEngine::stop(id);
    effects_.erase(id);
}

void Audio::stopAllEffects() {
    // A stop reports no end, so no finish callback erases entries while this loop walks the map.
    for (const auto& entry : effects_) AudioEngine::stop(entry.first);
    effects_.clear();
}

void Audio::preloadEffect(const std::string& path, std::function<void(const std::string&, bool)> callback) {
    AudioEngine::preload(path, [path, callback](bool ok) {
        if (callback) callback(path, ok);
    });
}
