/*
 * Forwards shutdown to AudioEngine through a static call that needs no instance, while resuming
 * music does nothing.
 */
#include "engine/audio/SimpleAudioEngine.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Singleton.h"

namespace eng {

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    return Singleton<SimpleAudioEngine>::get();
}

void SimpleAudioEngine::end() {
    AudioEngine::end();
}

void SimpleAudioEngine::resumeBackgroundMusic() {}

}  // namespace eng
