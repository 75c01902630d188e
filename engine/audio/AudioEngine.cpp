#include "engine/audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/MissRecorder.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Scheduler.h"

namespace eng {

namespace {

constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

struct Sound {
    Mix_Chunk* chunk = nullptr;  // null: the file is missing or could not be decoded
    float duration = 0.f;
};

struct Play {
    std::string file;
    int channel = -1;  // mixer channel; -1 on the null backend
    bool loop = false;
    bool paused = false;
    bool ended = false;  // its end is queued for the main thread
    float volume = 1.f;
    float remaining = 0.f;  // null backend: seconds left
    AudioEngine::FinishCallback onFinish;
};

struct State {
    bool tried = false;      // opening was attempted (once per end())
    bool mixerOpen = false;  // SDL_mixer decodes (and, unless null, plays)
    bool nullBackend = true;
    int frequency = 0;
    int outChannels = 0;
    Uint16 format = 0;
    int allocatedChannels = 0;
    int nextId = 0;
    std::unordered_map<std::string, Sound> cache;
    std::map<int, Play> plays;
};

State& state() {
    static State* s = new State();  // lives as long as the process; end() empties it
    return *s;
}

// The id playing on each mixer channel, read by the mixer's own thread when a channel ends.
std::array<std::atomic<int>, kMaxChannels> gChannelIds;

void runFinished(int audioId);

// SDL_mixer calls this on its audio thread (or inside Mix_HaltChannel); the end is handed to the
// main thread, where runFinished decides whether the play still wants it.
void onChannelFinished(int channel) {
    if (channel < 0 || channel >= kMaxChannels) return;
    int audioId = gChannelIds[channel].load();
    if (audioId < 0) return;
    MainThreadQueue::instance().post([audioId] { runFinished(audioId); });
}

void runFinished(int audioId) {
    State& s = state();
    auto it = s.plays.find(audioId);
    if (it == s.plays.end()) return;  // stopped explicitly (or the engine ended) before this ran
    Play play = std::move(it->second);
    s.plays.erase(it);
    if (play.channel >= 0) gChannelIds[play.channel].store(-1);
    if (!play.onFinish) return;
    try {
        play.onFinish(audioId, play.file);
    } catch (const std::exception& e) {
        log("AudioEngine: finish callback of %s threw: %s", play.file.c_str(), e.what());
    } catch (...) {
        log("AudioEngine: finish callback of %s threw", play.file.c_str());
    }
}

bool openMixer(State& s) {
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) < 0) return false;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    s.frequency = frequency;
    s.format = format;
    s.outChannels = channels;
    return true;
}

// alsa-lib prints its own complaints to stderr while SDL looks for a device (eight lines on a
// machine without a sound card); SDL reports the failure itself, so they go to the debug log.
void alsaToDebugLog(const char* file, int line, const char* function, int err, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    logDebug("ALSA %s:%d (%s) %s (%d)", file ? file : "?", line, function ? function : "?", text, err);
}

void ensureOpen() {
    State& s = state();
    if (s.tried) return;
    s.tried = true;
    for (auto& id : gChannelIds) id.store(-1);

    // SDL loads the same libasound this engine links, so the handler covers its search too.
    snd_lib_error_set_handler(alsaToDebugLog);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openMixer(s)) {
        s.mixerOpen = true;
    } else {
        // No sound device is an ordinary desktop (a server, a container): the game plays silent.
        logDebug("AudioEngine: no audio device (%s); sounds are silent", SDL_GetError());
        // The dummy driver still lets SDL_mixer decode, so sounds keep their real durations.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openMixer(s)) s.mixerOpen = true;
    }
    if (!s.mixerOpen) {
        log("AudioEngine: SDL_mixer did not open (%s); no sound can be played", Mix_GetError());
        return;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) log("AudioEngine: no Ogg support: %s", Mix_GetError());

    // A play on the dummy device would end on a real-time thread; the null backend ends it on
    // the frame clock instead, so headless runs and tests are exact.
    const char* driver = SDL_GetCurrentAudioDriver();
    s.nullBackend = driver == nullptr || std::strcmp(driver, "dummy") == 0;
    if (!s.nullBackend) {
        s.allocatedChannels = Mix_AllocateChannels(kFirstChannels);
        Mix_ChannelFinished(onChannelFinished);
    }
}

const Sound* loadSound(const std::string& file) {
    State& s = state();
    // Every failed ask is recorded (the recorder keeps each once); only the first is logged here.
    auto recordMiss = [&file] {
        MissRecorder::getInstance()->record(MissRecorder::Kind::File, file, "AudioEngine");
    };
    auto found = s.cache.find(file);
    if (found != s.cache.end()) {
        if (found->second.chunk) return &found->second;
        recordMiss();
        return nullptr;
    }

    Sound& sound = s.cache[file];  // a failure is remembered, so it is logged once
    Data data = FileUtils::getInstance()->getDataFromFile(file);
    if (data.isNull()) {
        log("AudioEngine: missing sound file %s", file.c_str());
        recordMiss();
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data.getBytes(), static_cast<int>(data.getSize()));
    sound.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!sound.chunk) {
        log("AudioEngine: cannot decode %s: %s", file.c_str(), Mix_GetError());
        recordMiss();
        return nullptr;
    }
    const int bytesPerFrame = SDL_AUDIO_BITSIZE(s.format) / 8 * s.outChannels;
    if (bytesPerFrame > 0 && s.frequency > 0)
        sound.duration = static_cast<float>(sound.chunk->alen) / static_cast<float>(bytesPerFrame) /
                         static_cast<float>(s.frequency);
    return &sound;
}

// A channel no live play holds. A channel whose end is still queued stays taken until the main
// thread has seen that end, so a late end can never be mistaken for the next sound's.
int takeChannel() {
    State& s = state();
    std::unordered_set<int> busy;
    for (const auto& entry : s.plays) busy.insert(entry.second.channel);
    for (int ch = 0; ch < s.allocatedChannels; ++ch)
        if (!busy.count(ch)) return ch;
    if (s.allocatedChannels >= kMaxChannels) return -1;
    int first = s.allocatedChannels;
    s.allocatedChannels = Mix_AllocateChannels(std::min(kMaxChannels, s.allocatedChannels * 2));
    return first < s.allocatedChannels ? first : -1;
}

// The null backend's clock runs as a timer of the director, so every frame advances it; the timer
// is put back whenever a play starts, since resetting the director drops every timer.
const char* const kClockKey = "eng_audio_null_clock";

void ensureClock() {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!scheduler || scheduler->isScheduled(kClockKey, &state())) return;
    scheduler->schedule(
        [scheduler](float dt) {
            // Sound is heard in real time: undo the game's time scale.
            const float scale = scheduler->getTimeScale();
            AudioEngine::update(scale > 0.f ? dt / scale : dt);
        },
        &state(), 0.f, false, kClockKey);
}

int toMixerVolume(float volume) {
    return static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f);
}

Play* findPlay(int audioId) {
    State& s = state();
    auto it = s.plays.find(audioId);
    return it == s.plays.end() ? nullptr : &it->second;
}

}  // namespace

int AudioEngine::play(const std::string& file, bool loop, float volume) {
    if (file.empty()) return INVALID_AUDIO_ID;
    ensureOpen();
    State& s = state();
    if (!s.mixerOpen) return INVALID_AUDIO_ID;
    const Sound* sound = loadSound(file);
    if (!sound) return INVALID_AUDIO_ID;

    Play play;
    play.file = file;
    play.loop = loop;
    play.volume = std::clamp(volume, 0.f, 1.f);
    play.remaining = sound->duration;
    const int audioId = s.nextId++;
    if (!s.nullBackend) {
        int channel = takeChannel();
        if (channel < 0) {
            log("AudioEngine: no free channel for %s", file.c_str());
            return INVALID_AUDIO_ID;
        }
        gChannelIds[channel].store(audioId);
        Mix_Volume(channel, toMixerVolume(play.volume));
        if (Mix_PlayChannel(channel, sound->chunk, loop ? -1 : 0) < 0) {
            gChannelIds[channel].store(-1);
            log("AudioEngine: cannot play %s: %s", file.c_str(), Mix_GetError());
            return INVALID_AUDIO_ID;
        }
        play.channel = channel;
    } else {
        ensureClock();
    }
    s.plays.emplace(audioId, std::move(play));
    return audioId;
}

void AudioEngine::setVolume(int audioId, float volume) {
    Play* play = findPlay(audioId);
    if (!play) return;
    play->volume = std::clamp(volume, 0.f, 1.f);
    if (play->channel >= 0) Mix_Volume(play->channel, toMixerVolume(play->volume));
}

float AudioEngine::getVolume(int audioId) {
    Play* play = findPlay(audioId);
    return play ? play->volume : 0.f;
}

void AudioEngine::pause(int audioId) {
    Play* play = findPlay(audioId);
    if (!play || play->paused) return;
    play->paused = true;
    if (play->channel >= 0) Mix_Pause(play->channel);
}

void AudioEngine::resume(int audioId) {
    Play* play = findPlay(audioId);
    if (!play || !play->paused) return;
    play->paused = false;
    if (play->channel >= 0) Mix_Resume(play->channel);
}

void AudioEngine::stop(int audioId) {
    State& s = state();
    auto it = s.plays.find(audioId);
    if (it == s.plays.end()) return;
    const int channel = it->second.channel;
    // Forgotten before the halt: the mixer reports a halted channel as finished, and that report
    // must find nothing to call.
    s.plays.erase(it);
    if (channel >= 0) Mix_HaltChannel(channel);
}

void AudioEngine::stopAll() {
    State& s = state();
    std::map<int, Play> plays;
    plays.swap(s.plays);
    for (const auto& entry : plays)
        if (entry.second.channel >= 0) Mix_HaltChannel(entry.second.channel);
}

AudioEngine::AudioState AudioEngine::getState(int audioId) {
    Play* play = findPlay(audioId);
    if (!play) return AudioState::NONE;
    return play->paused ? AudioState::PAUSED : AudioState::PLAYING;
}

void AudioEngine::setFinishCallback(int audioId, FinishCallback callback) {
    Play* play = findPlay(audioId);
    if (play) play->onFinish = std::move(callback);
}

void AudioEngine::preload(const std::string& file, PreloadCallback callback) {
    bool ok = false;
    if (!file.empty()) {
        ensureOpen();
        ok = state().mixerOpen && loadSound(file) != nullptr;
    }
    if (!callback) return;
    MainThreadQueue::instance().post([callback = std::move(callback), ok, file] {
        try {
            callback(ok);
        } catch (const std::exception& e) {
            log("AudioEngine: preload callback of %s threw: %s", file.c_str(), e.what());
        } catch (...) {
            log("AudioEngine: preload callback of %s threw", file.c_str());
        }
    });
}

void AudioEngine::end() {
    State& s = state();
    if (!s.tried) return;
    stopAll();
    if (s.mixerOpen) {
        Mix_ChannelFinished(nullptr);
        for (auto& entry : s.cache)
            if (entry.second.chunk) Mix_FreeChunk(entry.second.chunk);
        Mix_CloseAudio();
        Mix_Quit();
    }
    s.cache.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (Scheduler* scheduler = Director::getInstance()->getScheduler()) scheduler->unschedule(kClockKey, &s);
    const int nextId = s.nextId;  // ids stay unique across restarts, so a stale id never matches
    s = State();
    s.nextId = nextId;
}

void AudioEngine::update(float dt) {
    State& s = state();
    if (!s.nullBackend || dt <= 0.f) return;
    for (auto& entry : s.plays) {
        Play& play = entry.second;
        if (play.loop || play.paused || play.ended) continue;
        play.remaining -= dt;
        if (play.remaining > 0.f) continue;
        play.ended = true;
        const int audioId = entry.first;
        MainThreadQueue::instance().post([audioId] { runFinished(audioId); });
    }
}

bool AudioEngine::isNullBackend() {
    ensureOpen();
    return state().nullBackend;
}

}  // namespace eng
