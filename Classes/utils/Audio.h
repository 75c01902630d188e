#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Singleton.h"

// The game's music and sound effects, with the player's two switches ("music_enable",
// "sound_enable"). Sounds are named without their ".ogg" suffix. Music is a list of tracks: one is
// drawn at random and, when it ends, the next is drawn the same way.
class Audio {
public:
    static Audio* getInstance();
    static void purgeInstance();

    bool getMusicCanPlay() const { return MusicCanPlay; }
    bool getSoundCanPlay() const { return SoundCanPlay; }
    void setMusicCanPlay(bool on);  // off pauses the track, on resumes the list; saved
    void setSoundCanPlay(bool on);  // saved; effects already playing go on

    void playMusic(const std::vector<std::string>& tracks, bool loop);
    void stopBackgroundMusic();  // also forgets the list
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setMusicVolume(float volume);  // the current track and every effect started later
    float getMusicVolume() const { return musicVolume_; }

    int playEffect(const std::string& name);  // the play's id, or -1 (empty name, sound off, failure)
    void stopEffect(int id);
    void stopAllEffects();
    void preloadEffect(const std::string& path,
                       std::function<void(const std::string& path, bool ok)> callback = nullptr);

    int getMusicId() const { return musicId_; }
    const std::string& getCurrentMusicFile() const { return currentFile_; }
    const std::vector<std::string>& getTrackList() const { return tracks_; }
    size_t getPlayingEffectCount() const { return effects_.size(); }

private:
    friend class eng::Singleton<Audio>;
    Audio();
    void onMusicFinished(int id, bool loop);

    bool MusicCanPlay = true;
    bool SoundCanPlay = true;
    int musicId_ = -1;
    std::unordered_map<int, bool> effects_;
    std::vector<std::string> tracks_;
    float musicVolume_ = 1.f;
    std::string currentFile_;
};
