// Audio engine behaviour the game's music list and effect records lean on, on the null backend
// (the dummy audio driver), with time stepped frame by frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Scheduler.h"

namespace {

using eng::AudioEngine;
using State = eng::AudioEngine::AudioState;

constexpr float kFrame = 1.f / 60.f;
// XOR with the same byte both scrambles and restores, so one key serves for writing the locked
// file and for the decode hook.
constexpr int kSoundKey = 0x5A;

// A mono 16-bit PCM WAV of the given length: the smallest file SDL_mixer decodes.
std::vector<char> makeWav(float seconds, int rate = 22050) {
    // The fraction is cut off: 0.5 s at 22050 gives 11025 samples, which is 22050 bytes of data.
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = samples * 2;
    std::vector<char> out;
    // Numbers go out lowest byte first, as WAV expects, whatever the byte order of the machine.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    // Copies exactly four characters and leaves out the terminating zero, which is why "fmt "
    // carries its space.
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // The size leaves out the first 8 bytes of the file: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<uint32_t>(rate));
    // Bytes per second: one channel of two-byte samples, so 44100 at the default rate.
    put32(static_cast<uint32_t>(rate) * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    // A sawtooth from 0 to 49 * 400 = 19600, which stays inside the signed 16-bit range. It
    // repeats every 50 samples, 441 times a second at the default rate.
    for (uint32_t i = 0; i < samples; ++i) put16(static_cast<uint16_t>((i % 50) * 400));
    return out;
}

void writeFile(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be read straight away.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class AudioEngineTest : public ::testing::Test {
protected:
    // Runs once per suite, and the parameterised fixtures derived from this class repeat it for
    // themselves. The folder is therefore removed and written again, so nothing depends on which
    // suite ran before.
    static void SetUpTestSuite() {
        // The final 0 keeps a driver already set in the environment. SetUp then asserts that the
        // null backend is really in use.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        root_ = std::filesystem::path(PLOMBARO_TEST_OUTPUT) / "audio_engine";
        std::filesystem::remove_all(root_);
        writeFile(root_ / "audio/half.wav", makeWav(0.5f));
        writeFile(root_ / "audio/click.wav", makeWav(0.05f));
        // The name says WAV but the bytes have no valid header, so this one fails in decoding and
        // not in finding the file.
        writeFile(root_ / "audio/garbage.wav", std::vector<char>(400, 'x'));
        std::vector<char> locked = makeWav(0.1f);
        for (char& c : locked) c = static_cast<char>(c ^ kSoundKey);
        writeFile(root_ / "audio/locked.snd", locked);
    }

    void SetUp() override {
        // A new FileUtils drops the decode hook and key that an earlier test may have installed;
        // otherwise the locked file could become playable in the failure tests.
        eng::FileUtils::destroyInstance();
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(root_.string() + "/");
        eng::MainThreadQueue::instance().clear();
        ASSERT_TRUE(AudioEngine::isNullBackend()) << "tests run on the dummy audio driver";
    }

    void TearDown() override {
        // The engine ends first so that it can queue nothing more, and then the queue is emptied.
        // Callbacks left in it may refer to locals of the test body, which are gone by now.
        AudioEngine::end();
        eng::MainThreadQueue::instance().clear();
        eng::FileUtils::destroyInstance();
    }

    // One frame as the director runs it: queued main-thread tasks first, then the clock.
    static void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            // With the drain in front, an end that this frame's update notices reaches its
            // callback one frame later.
            eng::MainThreadQueue::instance().drain();
            AudioEngine::update(kFrame);
        }
    }

    static std::filesystem::path root_;
};
std::filesystem::path AudioEngineTest::root_;

// What the finish callback was given and where it ran. The count starts at 0 and the id at the
// invalid value, so a callback that never came can't look like one that did.
struct FinishRecord {
    int calls = 0;
    int id = AudioEngine::INVALID_AUDIO_ID;
    std::string file;
    std::thread::id thread;
};

TEST_F(AudioEngineTest, FinishCallbackRunsOnceOnTheMainThreadAfterTheSoundsLength) {
    FinishRecord rec;
    const int id = AudioEngine::play("audio/half.wav");
    ASSERT_GE(id, 0);
    AudioEngine::setFinishCallback(id, [&](int finished, const std::string& file) {
        ++rec.calls;
        rec.id = finished;
        rec.file = file;
        rec.thread = std::this_thread::get_id();
    });

    stepFrames(27);  // 0.45 s: still playing
    EXPECT_EQ(rec.calls, 0);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);

    // The end is noticed by the clock but delivered only by the next drain of the main-thread queue.
    AudioEngine::update(0.1f);
    EXPECT_EQ(rec.calls, 0);
    eng::MainThreadQueue::instance().drain();
    EXPECT_EQ(rec.calls, 1);
    EXPECT_EQ(rec.id, id);
    EXPECT_EQ(rec.file, "audio/half.wav");
    EXPECT_EQ(rec.thread, std::this_thread::get_id());
    EXPECT_EQ(AudioEngine::getState(id), State::NONE);

    // A further second of frames would show a callback delivered twice.
    stepFrames(60);
    EXPECT_EQ(rec.calls, 1);
}

TEST_F(AudioEngineTest, TheDirectorsFramesRunTheClockInRealTimeWhateverTheTimeScale) {
    // Reset here and again at the end, so the doubled time scale does not leak into other tests.
    eng::Director::reset();
    eng::Director* director = eng::Director::getInstance();
    director->getScheduler()->setTimeScale(2.f);  // the board speeds the game up; sound keeps its pace
    int calls = 0;
    const int id = AudioEngine::play("audio/half.wav");
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++calls; });
    // At the doubled scale these 27 frames would count as 0.9 s and the sound would be over. In
    // real time they are 0.45 s. Six more reach 0.55 s, which leaves room for the frame of delay
    // in the delivery.
    for (int i = 0; i < 27; ++i) director->stepFrame(kFrame);
    EXPECT_EQ(calls, 0);
    for (int i = 0; i < 6; ++i) director->stepFrame(kFrame);
    EXPECT_EQ(calls, 1);
    eng::Director::reset();
}

TEST_F(AudioEngineTest, FinishCallbackCanStartTheNextTrack) {
    // The music list redraws its next track from inside the end of the previous one.
    int next = AudioEngine::INVALID_AUDIO_ID;
    const int first = AudioEngine::play("audio/click.wav");
    AudioEngine::setFinishCallback(first, [&](int, const std::string&) {
        // The finished play has already lost its state when its callback runs, so a new play can
        // start from inside it, and it gets an id of its own.
        EXPECT_EQ(AudioEngine::getState(first), State::NONE);
        next = AudioEngine::play("audio/half.wav");
    });
    // The click lasts 0.05 s, about three frames. The half-second sound started by the callback is
    // therefore still playing after ten.
    stepFrames(10);
    ASSERT_GE(next, 0);
    EXPECT_NE(next, first);
    EXPECT_EQ(AudioEngine::getState(next), State::PLAYING);
}

// How the play is ended before its finish callback had a chance to run.
enum class Ending { StopWhilePlaying, StopAfterEndWasQueued, StopAll, StopAllAfterEndWasQueued };

class AudioStopTest : public AudioEngineTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(AudioStopTest, NoFinishCallbackAfterAnExplicitStop) {
    int calls = 0;
    const int id = AudioEngine::play("audio/click.wav");
    ASSERT_GE(id, 0);
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++calls; });
    const Ending ending = GetParam();
    // One large update runs far past the click's 0.05 s without draining, so the finish task is
    // waiting when the stop comes. The stop has to cancel that task as well as the sound.
    if (ending == Ending::StopAfterEndWasQueued || ending == Ending::StopAllAfterEndWasQueued)
        AudioEngine::update(1.f);  // the end is queued, not yet delivered
    if (ending == Ending::StopAll || ending == Ending::StopAllAfterEndWasQueued)
        AudioEngine::stopAll();
    else
        AudioEngine::stop(id);

    EXPECT_EQ(AudioEngine::getState(id), State::NONE);
    // The first of these frames drains the queue, so a task that survived the stop would show up
    // in calls.
    stepFrames(60);
    EXPECT_EQ(calls, 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, AudioStopTest,
                         ::testing::Values(Ending::StopWhilePlaying, Ending::StopAfterEndWasQueued,
                                           Ending::StopAll, Ending::StopAllAfterEndWasQueued));

TEST_F(AudioEngineTest, PauseHoldsThePlayAndResumeContinuesWhereItStopped) {
    int calls = 0;
    const int id = AudioEngine::play("audio/half.wav");
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++calls; });
    stepFrames(15);  // 0.25 s heard
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
    // Two seconds, four times the length of the sound, so a clock that ran on during the pause
    // would end it here.
    stepFrames(120);  // a paused play does not run out
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);

    AudioEngine::resume(id);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    stepFrames(12);  // 0.45 s heard in all
    EXPECT_EQ(calls, 0);
    // 15 + 12 + 6 = 33 frames heard, or 0.55 s, past the end and its delivery.
    stepFrames(6);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(AudioEngine::getState(id), State::NONE);
}

TEST_F(AudioEngineTest, LoopedPlayNeverFinishesUntilStopped) {
    int calls = 0;
    const int id = AudioEngine::play("audio/click.wav", true);
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++calls; });
    // Ten seconds are about 200 passes of the click, and none of them may count as an end.
    stepFrames(600);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    AudioEngine::stop(id);
    stepFrames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(AudioEngine::getState(id), State::NONE);
}

TEST_F(AudioEngineTest, VolumeIsKeptPerPlayAndClamped) {
    const int a = AudioEngine::play("audio/half.wav", false, 0.5f);
    const int b = AudioEngine::play("audio/half.wav");
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(a), 0.5f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(b), 1.f);
    // Values outside 0 to 1 are pulled to the nearer limit: 3 becomes 1 and -1 becomes 0. The two
    // plays share a file but not a volume.
    AudioEngine::setVolume(b, 3.f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(b), 1.f);
    AudioEngine::setVolume(a, -1.f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(a), 0.f);
}

class AudioFailureTest : public AudioEngineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AudioFailureTest, UnplayableFileGivesANegativeIdAndNoState) {
    const int id = AudioEngine::play(GetParam());
    EXPECT_LT(id, 0);
    EXPECT_EQ(AudioEngine::getState(id), State::NONE);
    // Setting a callback on the failed id has to be harmless, and it must not be kept for some
    // later play.
    AudioEngine::setFinishCallback(id, [](int, const std::string&) { FAIL() << "no play, no end"; });
    stepFrames(60);
}

INSTANTIATE_TEST_SUITE_P(Files, AudioFailureTest,
                         ::testing::Values("", "audio/missing.ogg", "audio/garbage.wav",
                                           "audio/locked.snd"));  // scrambled, no decode hook

TEST_F(AudioEngineTest, SoundsAreReadThroughTheDecodeHook) {
    auto* files = eng::FileUtils::getInstance();
    // The key is tied to the file ending, and the hook receives it along with the bytes. It
    // decodes in place and leaves size as it is, since XOR does not change the length.
    files->setEnableDataCrypto("snd", kSoundKey);
    files->setDataDecodeFun([](const std::string&, unsigned char* bytes, uint32_t& size, int key) {
        for (uint32_t i = 0; i < size; ++i) bytes[i] ^= static_cast<unsigned char>(key);
    });
    // The same file is refused in the failure tests, where no hook is set, so a valid id here
    // shows that the bytes went through it.
    EXPECT_GE(AudioEngine::play("audio/locked.snd"), 0);
}

TEST_F(AudioEngineTest, PreloadReportsOnALaterFrame) {
    std::vector<std::pair<std::string, bool>> reports;
    // The file pointer is captured by value because the loop variable changes, while reports is
    // shared by reference.
    for (const char* file : {"audio/half.wav", "audio/missing.ogg"})
        AudioEngine::preload(file, [&reports, file](bool ok) { reports.emplace_back(file, ok); });
    // Even the missing file is not reported from inside preload(), so a caller can finish its own
    // set-up first. One frame then delivers both results in the order of the requests.
    EXPECT_TRUE(reports.empty());
    stepFrames(1);
    const std::vector<std::pair<std::string, bool>> expected{{"audio/half.wav", true},
                                                             {"audio/missing.ogg", false}};
    EXPECT_EQ(reports, expected);
}

TEST_F(AudioEngineTest, SimpleEngineEndStopsEverySoundWithoutCallbacks) {
    int calls = 0;
    const int id = AudioEngine::play("audio/click.wav");
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++calls; });
    // Called with no background music started, which must do no harm. The end() after it closes
    // the engine that the plain AudioEngine play above belongs to.
    eng::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
    eng::SimpleAudioEngine::end();
    EXPECT_EQ(AudioEngine::getState(id), State::NONE);
    stepFrames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_GE(AudioEngine::play("audio/click.wav"), 0) << "the engine opens again after end()";
}

}  // namespace
