/*
 * Turns a JSON description into mono float samples and encodes such samples as Ogg Vorbis.
 * Rendering allocates a silent buffer of the described length, lets each voice add its notes into
 * it, and clips the sum at the end. A voice is first reduced to a list of timed notes, so a single
 * tone and a melody go through the same synthesis loop. Encoding is a separate step that needs
 * only the samples and a path.
 */
#include "SoundSynth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "PngWriter.h"

namespace assetgen {

namespace {

// A member of the wrong type counts as missing: "bpm": "90" is a string, so the fallback is used
// without an error.
float num(const rapidjson::Value& v, const char* key, float fallback) {
    auto it = v.FindMember(key);
    return (it != v.MemberEnd() && it->value.IsNumber()) ? it->value.GetFloat() : fallback;
}

// Only the fractional part of the phase matters, one whole unit being one cycle. Noise ignores the
// phase and advances the caller's seed instead, so successive calls must share the same seed
// variable.
float wave(const std::string& kind, double phase, uint32_t& seed) {
    double f = phase - std::floor(phase);
    if (kind == "sine") return float(std::sin(2 * M_PI * f));
    if (kind == "square") return f < 0.5 ? 0.8f : -0.8f;
    if (kind == "saw") return float(2 * f - 1) * 0.8f;
    if (kind == "triangle") return float(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
    seed = seed * 1664525u + 1013904223u;  // noise
    // Dropping the low 8 bits leaves 24, from 0 to 2^24 - 1; subtracting 2^23 and dividing by it
    // gives values from -1 up to just below 1.
    return float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23);
}

// "C4", "F#5", "Bb3" -> frequency; "-" is a rest.
float noteFrequency(const std::string& n) {
    // Semitones above C, since octave numbers change at C, not at A; that is why A and B have the
    // highest values.
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (n.empty() || n[0] < 'A' || n[0] > 'G') return 0.f;
    int semi = semis[n[0] - 'A'];
    size_t i = 1;
    if (i < n.size() && n[i] == '#')
        ++semi, ++i;
    else if (i < n.size() && n[i] == 'b')
        --semi, ++i;
    // A note without an octave is in octave 4.
    int octave = i < n.size() ? std::atoi(n.c_str() + i) : 4;
    // MIDI numbering, where A4 is 69 and sounds at 440 Hz. "Bb3" gives 11 - 1 = 10 semitones, then
    // (3 + 1) * 12 + 10 = 58, which is about 233 Hz.
    int midi = (octave + 1) * 12 + semi;
    return 440.f * std::pow(2.f, (midi - 69) / 12.f);
}

}  // namespace

SoundSynth::SoundSynth(std::string sourceFile) : sourceFile_(std::move(sourceFile)) {}

// Adds to what is already in the buffer, so voices mix whatever their order, and never lengthens
// it: the part of a note past the end is cut off.
void SoundSynth::addVoice(std::vector<float>& out, const rapidjson::Value& v,
                          const std::string& where) const {
    auto fail = [&](const std::string& m) {
        throw std::runtime_error(sourceFile_ + ": " + where + ": " + m);
    };
    if (!v.IsObject()) fail("a voice is an object");
    std::string kind = v.HasMember("wave") && v["wave"].IsString() ? v["wave"].GetString() : "sine";
    if (kind != "sine" && kind != "square" && kind != "saw" && kind != "triangle" && kind != "noise")
        fail("unknown wave \"" + kind + "\"");
    float gain = num(v, "gain", 0.5f), attack = num(v, "attack", 0.005f), release = num(v, "release", 0.05f);
    float decay = num(v, "decay", 0.f);  // exponential fall time constant; 0 keeps the level
    float lowpass = num(v, "lowpass", 0.f);
    uint32_t seed = uint32_t(num(v, "seed", 7.f));

    // A voice is one tone (optionally sweeping from one frequency to another) or a melody.
    struct Note {
        float at, dur, f0, f1;
    };
    std::vector<Note> notes;
    if (v.HasMember("notes")) {
        if (!v["notes"].IsString()) fail("\"notes\" is a string like \"C5:1 E5:1 -:2\"");
        // Seconds per beat. At 120 bpm a beat is 0.5 s, so "C5:1 E5:1 -:2" starts C5 at 0 and E5
        // at 0.5, then rests from 1.0 to 2.0.
        float beat = 60.f / num(v, "bpm", 120.f), t = num(v, "at", 0.f);
        std::string s = v["notes"].GetString();
        size_t pos = 0;
        while (pos < s.size()) {
            size_t end = s.find(' ', pos);
            std::string tok = s.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            pos = end == std::string::npos ? s.size() : end + 1;
            // Repeated spaces give empty tokens, which take no time.
            if (tok.empty()) continue;
            size_t colon = tok.find(':');
            float beats = colon == std::string::npos ? 1.f : std::strtof(tok.c_str() + colon + 1, nullptr);
            float f = noteFrequency(tok.substr(0, colon));
            // The note sounds for 95% of its slot, leaving a short gap so that repeated notes stay
            // distinct. A rest has frequency 0 and adds no note, but the time below still moves
            // on.
            if (f > 0) notes.push_back({t, beats * beat * 0.95f, f, f});
            t += beats * beat;
        }
    } else {
        float f0 = 440, f1 = 440;
        if (v.HasMember("freq")) {
            const auto& fr = v["freq"];
            if (fr.IsNumber())
                f0 = f1 = fr.GetFloat();
            else if (fr.IsArray() && fr.Size() == 2 && fr[0].IsNumber() && fr[1].IsNumber())
                f0 = fr[0].GetFloat(), f1 = fr[1].GetFloat();
            else
                fail("\"freq\" is a number or [from, to]");
        }
        notes.push_back({num(v, "at", 0.f), num(v, "dur", 0.2f), f0, f1});
    }

    for (const Note& n : notes) {
        size_t start = size_t(std::max(0.f, n.at) * kRate), count = size_t(std::max(0.f, n.dur) * kRate);
        double phase = 0;
        // Phase and filter state restart with each note, while the noise seed runs on through the
        // voice, so successive noise notes differ.
        float lp = 0;
        for (size_t i = 0; i < count && start + i < out.size(); ++i) {
            float t = float(i) / kRate;
            float k = n.dur > 0 ? t / n.dur : 0;
            // From 400 to 100 Hz the halfway point is 200 Hz, one octave from either end.
            float f = n.f0 * std::pow(n.f1 / n.f0, k);  // an exponential sweep sounds even
            // Summing the phase step by step keeps the wave continuous while the frequency
            // changes; computing it as f * t would bend the sweep.
            phase += f / kRate;
            float s = wave(kind, phase, seed);
            if (lowpass > 0) {
                // One-pole low-pass: each sample moves the output a fraction a of the way to the
                // input. A cutoff of 1000 Hz gives a of about 0.25; a lower cutoff gives a smaller
                // step and a duller sound.
                float a = 1.f - std::exp(-2.f * float(M_PI) * lowpass / kRate);
                lp += a * (s - lp);
                s = lp;
            }
            // The level is the lower of the attack and release ramps, so a note shorter than both
            // together peaks below full level: with 0.1 s for attack, release and duration, it
            // reaches 0.5 midway.
            float env = std::min(1.f, attack > 0 ? t / attack : 1.f);
            env = std::min(env, release > 0 ? (n.dur - t) / release : 1.f);
            if (decay > 0) env *= std::exp(-t / decay);
            out[start + i] += s * gain * std::max(0.f, env);
        }
    }
}

std::vector<float> SoundSynth::render(const rapidjson::Value& desc, const std::string& where) const {
    if (!desc.IsObject() || !desc.HasMember("length") || !desc["length"].IsNumber())
        throw std::runtime_error(sourceFile_ + ": " + where + ": a sound needs \"length\" in seconds");
    // At least 0.01 s, so the buffer is never empty. Without "voices" the result is silence.
    std::vector<float> out(size_t(std::max(0.01f, desc["length"].GetFloat()) * kRate), 0.f);
    if (desc.HasMember("voices") && desc["voices"].IsArray()) {
        int i = 0;
        for (const auto& v : desc["voices"].GetArray())
            addVoice(out, v, where + "/voices/" + std::to_string(i++));
    }
    // Clipped only after all voices are added, since their sum may pass full scale even when each
    // alone does not.
    for (float& s : out) s = std::max(-1.f, std::min(1.f, s));
    return out;
}

void SoundSynth::writeOgg(const std::vector<float>& samples, const std::string& path) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.3f) != 0) throw std::runtime_error("vorbis init failed");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x504C4D42);  // a fixed serial keeps rebuilds byte-identical

    std::string bytes;
    ogg_page og;
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    // Flushing here ends the page, so the audio packets start on a fresh one, as the Vorbis format
    // requires.
    while (ogg_stream_flush(&os, &og)) {
        bytes.append(reinterpret_cast<char*>(og.header), size_t(og.header_len));
        bytes.append(reinterpret_cast<char*>(og.body), size_t(og.body_len));
    }
    const size_t chunk = 1024;
    // Feeds the encoder in chunks: 2500 samples go in as 1024, 1024, 452 and then 0. The final
    // zero count tells libvorbis that the input has ended, so the loop must reach it to get the
    // last blocks out.
    for (size_t pos = 0;; pos += chunk) {
        size_t n = pos < samples.size() ? std::min(chunk, samples.size() - pos) : 0;
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            std::copy(samples.begin() + long(pos), samples.begin() + long(pos + n), buf[0]);
        }
        vorbis_analysis_wrote(&vd, int(n));
        bool eos = false;
        // One chunk may yield no block or several, so each stage is drained before more samples go
        // in.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    bytes.append(reinterpret_cast<char*>(og.header), size_t(og.header_len));
                    bytes.append(reinterpret_cast<char*>(og.body), size_t(og.body_len));
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (n == 0 || eos) break;
    }
    while (ogg_stream_flush(&os, &og)) {
        bytes.append(reinterpret_cast<char*>(og.header), size_t(og.header_len));
        bytes.append(reinterpret_cast<char*>(og.body), size_t(og.body_len));
    }
    // The block and the DSP state are cleared before the vorbis_info they were set up from.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    writeFile(path, bytes);
}

}  // namespace assetgen
