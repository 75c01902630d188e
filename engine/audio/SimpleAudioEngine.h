#pragma once

#include "engine/base/Singleton.h"

namespace eng {

// The older, single-music audio interface the application hooks still talk to. The game plays
// every sound through AudioEngine, so this shim has no music of its own: resuming is harmless and
// end() shuts the audio engine down when the application closes.
class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    static void end();  // stops every sound and closes the audio device

    void resumeBackgroundMusic();  // nothing plays through the shim, so nothing is resumed

private:
    friend class Singleton<SimpleAudioEngine>;
    SimpleAudioEngine() = default;
};

}  // namespace eng
