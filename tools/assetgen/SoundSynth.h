#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace assetgen {

// Synthesises a short sound from its description (voices of tones, noise and sweeps, each with an
// envelope, or a melody of notes) and writes it as Ogg Vorbis. The noise is seeded, so a rebuild
// makes the same file.
class SoundSynth {
public:
    static constexpr int kRate = 22050;

    SoundSynth(std::string sourceFile);
    std::vector<float> render(const rapidjson::Value& desc, const std::string& where) const;
    static void writeOgg(const std::vector<float>& samples, const std::string& path);

private:
    void addVoice(std::vector<float>& out, const rapidjson::Value& v, const std::string& where) const;
    std::string sourceFile_;
};

}  // namespace assetgen
