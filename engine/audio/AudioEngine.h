#pragma once

#include <functional>
#include <string>

namespace eng {

// Plays the game's music and sound effects over SDL_mixer, each play known by an id. Sounds are
// read through the file layer (so the decode hook applies) and decoded once into a cache.
//
// Finish callbacks and preload callbacks always arrive on the main thread, through the main-thread
// queue, and a finish callback never runs for a play that was stopped explicitly.
//
// When no audio device opens, or the device is SDL's "dummy" driver (headless runs and tests), the
// engine runs its null backend: nothing is heard, but ids, states, volumes and finish callbacks
// behave as they would, each sound lasting its decoded duration on a clock advanced by update(dt),
// which the engine hooks into the director's scheduler by itself.
class AudioEngine {
public:
    enum class AudioState { NONE, PLAYING, PAUSED };
    static constexpr int INVALID_AUDIO_ID = -1;

    using FinishCallback = std::function<void(int audioId, const std::string& file)>;
    using PreloadCallback = std::function<void(bool ok)>;

    // Starts a play; loop plays until stopped. Returns the play's id, negative on failure (an empty
    // name, a missing or undecodable file, no audio at all).
    static int play(const std::string& file, bool loop = false, float volume = 1.0f);

    static void setVolume(int audioId, float volume);  // 0..1, clamped
    static float getVolume(int audioId);               // 0 for an unknown id
    static void pause(int audioId);
    static void resume(int audioId);
    static void stop(int audioId);  // its finish callback never runs
    static void stopAll();
    static AudioState getState(int audioId);  // NONE once finished, stopped or never started

    // Called once, on the main thread, when the play ends by itself. Replaces an earlier one.
    static void setFinishCallback(int audioId, FinishCallback callback);

    // Decodes the file into the cache; the callback runs on the main thread on a later frame.
    static void preload(const std::string& file, PreloadCallback callback = nullptr);

    // Stops everything, frees the cache and closes the device; the next call opens it again.
    static void end();

    // The null backend's clock (unscaled seconds). Called from the frame; tests may call it too.
    static void update(float dt);

    static bool isNullBackend();  // opens the device first if needed
};

}  // namespace eng
