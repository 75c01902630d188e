/*
 * Exercises the game's sound switches and track list against the audio engine, comparing the ids
 * the service keeps with the state the engine reports for them. Tracks and effects end only as
 * frames are stepped, so a test decides when an end happens and what should follow it. The
 * switches are stored in the user settings, which the fixture starts afresh for each test together
 * with the service.
 */
#include <gtest/gtest.h>

#include "AppUtilsFixture.h"
#include "engine/audio/AudioEngine.h"

namespace {

using eng::AudioEngine;
using State = AudioEngine::AudioState;

// Playing out steps 40 frames of half a second, 20 seconds in all, so a longer track would still
// be playing when the checks run.
class AudioSwitches : public AppUtilsFixture {
protected:
    Audio* audio() { return Audio::getInstance(); }
    // Long enough for any of the game's tracks to end on the null backend's clock.
    void playOut() { stepFrames(40, 0.5f); }
};

TEST_F(AudioSwitches, EffectsAnswerMinusOneForNoNameOrWithSoundOff) {
    EXPECT_EQ(audio()->playEffect(""), -1);
    EXPECT_GE(audio()->playEffect("audio/e_Button"), 0);
    audio()->setSoundCanPlay(false);
    EXPECT_EQ(audio()->playEffect("audio/e_Button"), -1);
    // The default passed is true, so a false answer proves that the switch was really stored.
    EXPECT_FALSE(QZUserDefault::getInstance()->getBoolForKey("sound_enable", true));
    EXPECT_EQ(audio()->playEffect("audio/no_such_sound"), -1);
}

TEST_F(AudioSwitches, TheSwitchesAreReadBackFromTheSettings) {
    // Both settings are written before the first audio() call, so the service is created with them
    // already in place.
    QZUserDefault::getInstance()->setBoolForKey("music_enable", false);
    QZUserDefault::getInstance()->setBoolForKey("sound_enable", false);
    EXPECT_FALSE(audio()->getMusicCanPlay());
    EXPECT_FALSE(audio()->getSoundCanPlay());
}

TEST_F(AudioSwitches, AListGivenWithMusicOffStartsLoopingWhenMusicComesOn) {
    audio()->setMusicCanPlay(false);
    audio()->playMusic({"audio/b_Home2"}, true);
    // The list is kept but nothing starts, hence no id until music is switched on.
    EXPECT_EQ(audio()->getMusicId(), -1);
    audio()->setMusicCanPlay(true);
    const int first = audio()->getMusicId();
    ASSERT_GE(first, 0);
    EXPECT_EQ(audio()->getCurrentMusicFile(), "audio/b_Home2.ogg");
    EXPECT_EQ(AudioEngine::getState(first), State::PLAYING);
    playOut();
    EXPECT_NE(audio()->getMusicId(), first);  // the end drew the next track
    EXPECT_EQ(AudioEngine::getState(audio()->getMusicId()), State::PLAYING);
    // The id is new but the file is the same, since the list holds one track to draw from.
    EXPECT_EQ(audio()->getCurrentMusicFile(), "audio/b_Home2.ogg");
}

TEST_F(AudioSwitches, MusicOffThenOnResumesTheSameTrack) {
    audio()->playMusic({"audio/b_Game1"}, true);
    const int id = audio()->getMusicId();
    ASSERT_GE(id, 0);
    audio()->setMusicCanPlay(false);
    // Switching off pauses and does not stop, which is why the same id can go on playing below.
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
    EXPECT_FALSE(QZUserDefault::getInstance()->getBoolForKey("music_enable", true));
    audio()->setMusicCanPlay(true);
    EXPECT_EQ(audio()->getMusicId(), id);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
}

TEST_F(AudioSwitches, TheMusicVolumeAppliesToEffectsStartedLater) {
    const int before = audio()->playEffect("audio/e_Button");
    audio()->setMusicVolume(0.5f);
    const int after = audio()->playEffect("audio/e_Button");
    // No frame is stepped after the first effect starts, so it is still alive here and shows that
    // the change left it at its own volume.
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(before), 1.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(after), 0.5f);
}

TEST_F(AudioSwitches, AStoppedListStaysSilentThroughBackgroundAndForeground) {
    audio()->playMusic({"audio/b_Home2", "audio/b_Game1"}, true);
    const int id = audio()->getMusicId();
    audio()->stopBackgroundMusic();
    EXPECT_EQ(AudioEngine::getState(id), State::NONE);
    // Pausing and resuming must not bring back a list that was stopped; playing out then shows
    // that no late end draws a track either.
    audio()->pauseBackgroundMusic();
    audio()->resumeBackgroundMusic();
    playOut();
    EXPECT_EQ(audio()->getMusicId(), -1);
    EXPECT_TRUE(audio()->getTrackList().empty());
}

TEST_F(AudioSwitches, AFinishedEffectIsForgotten) {
    ASSERT_GE(audio()->playEffect("audio/e_Button"), 0);
    // The effect leaves this count only when its end is processed, which takes stepped frames.
    EXPECT_EQ(audio()->getPlayingEffectCount(), 1u);
    playOut();
    EXPECT_EQ(audio()->getPlayingEffectCount(), 0u);
}

TEST_F(AudioSwitches, ANewListReplacesTheTrackWithoutATrailingRedraw) {
    audio()->playMusic({"audio/b_Home2"}, true);
    const int home = audio()->getMusicId();
    audio()->playMusic({"audio/b_Game1"}, false);
    // The old track has to be gone without its end counting as a finished track, which would draw
    // again from the new list.
    EXPECT_EQ(AudioEngine::getState(home), State::NONE);
    EXPECT_EQ(audio()->getCurrentMusicFile(), "audio/b_Game1.ogg");
    playOut();
    // Not looping: the track ends and nothing follows.
    EXPECT_EQ(audio()->getMusicId(), -1);
    EXPECT_EQ(audio()->getCurrentMusicFile(), "");
}

}  // namespace
