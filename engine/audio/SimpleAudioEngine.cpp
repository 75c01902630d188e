#include "engine/audio/SimpleAudioEngine.h"

#include "engine/audio/AudioEngine.h"

namespace eng {

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    static SimpleAudioEngine instance;
    return &instance;
}

void SimpleAudioEngine::end() {
    AudioEngine::end();
}

void SimpleAudioEngine::resumeBackgroundMusic() {}

}  // namespace eng
