// Additive, plucked and FM voices mixed into one buffer; libmp3lame encodes the result.
#include "common/Synth.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>

namespace bake {

namespace {

// Renders a JSON score to mono samples and encodes samples as MP3. Rendering has two stages: the
// tracks are first parsed into a flat list of timed voices, with beats turned into seconds and
// note or chord names into frequencies, and then each voice is added into one shared buffer. Only
// after that mix is the loudest sample known, so gain and edge fades come last. Parsing errors are
// thrown as runtime errors that quote the bad text or name the track.
constexpr double kTwoPi = 6.283185307179586;

// Counts semitones as MIDI does, where A4 is 69 and sounds at 440 Hz. "Bb3" gives pitch 11 - 1 =
// 10 and number 4 * 12 + 10 = 58, which is eleven semitones below A4, about 233 Hz.
double noteFrequency(const std::string& note) {
    static const std::map<char, int> semitone{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                              {'G', 7}, {'A', 9}, {'B', 11}};
    if (note.size() < 2 || !semitone.count(note[0])) throw std::runtime_error("bad note \"" + note + "\"");
    int pitch = semitone.at(note[0]);
    std::size_t at = 1;
    if (note[at] == '#')
        pitch += 1, ++at;
    else if (note[at] == 'b')
        pitch -= 1, ++at;
    int octave = 0;
    try {
        std::size_t used = 0;
        octave = std::stoi(note.substr(at), &used);
        // Refuses trailing text such as "C4x". This throw, and those of stoi for a missing or huge
        // octave, are logic errors and end in the same "bad note" message.
        if (at + used != note.size()) throw std::invalid_argument(note);
    } catch (const std::logic_error&) {
        throw std::runtime_error("bad note \"" + note + "\"");
    }
    const int midi = (octave + 1) * 12 + pitch;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

/// Chord tones as semitones above the root, and the root's pitch class.
std::pair<int, std::vector<int>> chordTones(const std::string& name) {
    static const std::map<char, int> semitone{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                              {'G', 7}, {'A', 9}, {'B', 11}};
    if (name.empty() || !semitone.count(name[0])) throw std::runtime_error("bad chord \"" + name + "\"");
    int root = semitone.at(name[0]);
    std::string quality = name.substr(1);
    // The accidental is taken off before the quality is looked up, so "Bbm7" is root B flat with
    // quality "m7".
    if (!quality.empty() && (quality[0] == '#' || quality[0] == 'b')) {
        root += quality[0] == '#' ? 1 : -1;
        quality = quality.substr(1);
    }
    static const std::map<std::string, std::vector<int>> qualities{
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},      {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}}, {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},     {"6", {0, 4, 7, 9}},   {"add9", {0, 4, 7, 14}}};
    auto it = qualities.find(quality);
    if (it == qualities.end()) throw std::runtime_error("unknown chord \"" + name + "\"");
    // Wraps the root into 0 to 11: "Cb" is -1 and becomes 11, "B#" is 12 and becomes 0. The octave
    // number does not follow the wrap.
    return {(root + 12) % 12, it->second};
}

// One sounding key press, with its frequency in Hz and its volume as a plain factor on the
// samples. The tail of the instrument comes on top of the duration.
struct Note {
    double start;     // seconds
    double duration;  // seconds the key is held
    double frequency;
    double volume;
};

/// Seconds a voice keeps sounding after its key is let go.
double tailOf(const std::string& instrument) {
    if (instrument == "pluck") return 0.6;
    if (instrument == "bell") return 1.2;
    if (instrument == "lead") return 0.15;
    if (instrument == "bass") return 0.1;
    return 0.0;
}

// One voice into the buffer from `first` for at most `count` samples.
void renderVoice(const std::string& instrument, const Note& n, std::vector<float>& out, std::mt19937& noise) {
    const std::size_t first = static_cast<std::size_t>(n.start * kSampleRate);
    const double sounding = n.duration + tailOf(instrument);
    // The inner min makes the remaining room zero when the voice starts past the buffer; a plain
    // subtraction would wrap around, as sizes are unsigned.
    const std::size_t count =
        std::min(out.size() - std::min(out.size(), first), static_cast<std::size_t>(sounding * kSampleRate));
    const double f = n.frequency;
    // Running state for voices whose pitch moves and for the noise filter. It starts afresh with
    // each voice.
    double phase = 0, phase2 = 0, highpass = 0, lastNoise = 0;
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Release: a short fade after the key is let go, never a cut.
        const double release = tailOf(instrument) > 0 && t > n.duration
                                   ? std::max(0.0, 1.0 - (t - n.duration) / tailOf(instrument))
                                   : 1.0;
        double v = 0;
        if (instrument == "lead") {
            const double attack = std::min(1.0, t / 0.03);
            const double decay = 0.75 + 0.25 * std::exp(-t * 6.0);
            const double vibrato = 1.0 + 0.004 * std::min(1.0, t / 0.3) * std::sin(kTwoPi * 5.0 * t);
            // The phase is summed sample by sample because vibrato changes the frequency;
            // computing it as frequency times t would bend the pitch more and more as t grows. The
            // 5 Hz vibrato swells to a depth of 0.4 percent over 0.3 seconds.
            phase += kTwoPi * f * vibrato / kSampleRate;
            v = (std::sin(phase) + 0.22 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase)) * attack * decay;
        } else if (instrument == "pluck") {
            const double attack = std::min(1.0, t / 0.003);
            // Six harmonics, where higher ones start quieter and die faster: the first decays at
            // 4.3 per second, the sixth at 13.3. That gives the bright start and mellow end of a
            // string.
            for (int k = 1; k <= 6; ++k) {
                v += std::sin(kTwoPi * f * k * t) / std::pow(k, 1.3) * std::exp(-t * (2.5 + 1.8 * k));
            }
            v *= attack * 0.8;
        } else if (instrument == "bass") {
            const double attack = std::min(1.0, t / 0.01);
            v = (std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * 2 * f * t)) * attack *
                (0.5 + 0.5 * std::exp(-t * 3));
        } else if (instrument == "bell") {
            const double attack = std::min(1.0, t / 0.002);
            const double index = 2.2 * std::exp(-t * 4.0);
            // Frequency modulation by a sine at 3.5 times the note, a ratio that gives inharmonic,
            // metallic overtones. The index falls from 2.2 towards zero, so the strike is rich and
            // the ring almost a pure sine.
            v = std::sin(kTwoPi * f * t + index * std::sin(kTwoPi * 3.5 * f * t)) * attack *
                std::exp(-t * 2.5);
        } else if (instrument == "pop") {
            const double attack = std::min(1.0, t / 0.001);
            // The pitch starts at 2.2 times the note and drops quickly towards it, being about
            // 1.44 times after 22 ms.
            phase += kTwoPi * f * (1.0 + 1.2 * std::exp(-t * 45.0)) / kSampleRate;
            v = std::sin(phase) * attack * std::exp(-t * 30.0);
        } else if (instrument == "shutter") {
            // Two bright noise clicks 70 ms apart over a soft mechanical thump.
            const double white1 = white(noise);
            // A one-pole high-pass filter: it passes the change from one noise sample to the next
            // and lets slow movement die away.
            highpass = 0.6 * (highpass + white1 - lastNoise);
            lastNoise = white1;
            const double second = t - 0.07;
            const double clicks = std::exp(-t * 70.0) + (second > 0 ? 0.8 * std::exp(-second * 55.0) : 0.0);
            // The thump is fixed at 150 Hz, so the note written for a shutter affects its timing
            // but not its sound.
            phase2 += kTwoPi * 150.0 / kSampleRate;
            v = highpass * clicks + 0.5 * std::sin(phase2) * std::exp(-t * 25.0);
        } else {
            throw std::runtime_error("unknown instrument \"" + instrument + "\"");
        }
        // Voices fade over their last 5 ms so that nothing stops abruptly.
        const double end = std::min(1.0, static_cast<double>(count - i) / (0.005 * kSampleRate));
        // Adds rather than assigns, since voices overlap. Sums may go beyond 1 here; renderScore
        // scales them afterwards.
        out[first + i] += static_cast<float>(v * n.volume * release * end);
    }
}

// Reads alternating symbols and lengths split at white space: "E5 1 r 0.5" gives (E5, 1) and (r,
// 0.5). The symbols are not checked here, as notes and chords share this reader.
std::vector<std::pair<std::string, double>> tokens(const std::string& text, const std::string& track) {
    std::istringstream in(text);
    std::vector<std::pair<std::string, double>> pairs;
    std::string symbol, length;
    while (in >> symbol) {
        if (!(in >> length)) throw std::runtime_error(track + ": \"" + symbol + "\" has no length");
        try {
            pairs.emplace_back(symbol, std::stod(length));
        } catch (const std::logic_error&) {
            throw std::runtime_error(track + ": bad length \"" + length + "\"");
        }
        if (pairs.back().second <= 0)
            throw std::runtime_error(track + ": length \"" + length + "\" must be positive");
    }
    return pairs;
}

/// A note or chord list: one string, or an array of strings (one a line, for readable scores).
std::string listText(const nlohmann::json& value, const std::string& track) {
    if (value.is_string()) return value;
    std::string text;
    if (!value.is_array())
        throw std::runtime_error(track + ": notes and chords are a string or an array of strings");
    for (const auto& line : value) {
        if (!line.is_string())
            throw std::runtime_error(track + ": notes and chords are a string or an array of strings");
        // The space keeps the last length of one line from running into the first symbol of the
        // next.
        text += line.get<std::string>() + " ";
    }
    return text;
}

}  // namespace

std::vector<float> renderScore(const nlohmann::json& score) {
    if (!score.is_object() || !score.contains("tracks") || !score["tracks"].is_array()) {
        throw std::runtime_error("a score needs an array \"tracks\"");
    }
    const double bpm = score.value("bpm", 100.0);
    if (bpm <= 0) throw std::runtime_error("\"bpm\" must be positive");
    const double beat = 60.0 / bpm;
    struct Voiced {
        std::string instrument;
        Note note;
    };
    std::vector<Voiced> voices;
    double beats = 0;
    for (std::size_t t = 0; t < score["tracks"].size(); ++t) {
        const nlohmann::json& track = score["tracks"][t];
        const std::string name = "track " + std::to_string(t);
        const std::string instrument = track.value("instrument", "");
        const double volume = track.value("volume", 0.5);
        const int transpose = track.value("transpose", 0);
        const double shift = std::pow(2.0, transpose / 12.0);
        double at = 0;
        if (track.contains("notes")) {
            for (const auto& [symbol, length] : tokens(listText(track["notes"], name), name)) {
                // A rest adds no voice but still moves the position on.
                if (symbol != "r")
                    voices.push_back(
                        {instrument, {at * beat, length * beat, noteFrequency(symbol) * shift, volume}});
                at += length;
            }
        } else if (track.contains("chords")) {
            // A style other than "arp" is played as strums.
            const bool arpeggio = track.value("style", "arp") == "arp";
            const int octave = track.value("octave", 4);
            for (const auto& [symbol, length] : tokens(listText(track["chords"], name), name)) {
                const auto [root, tones] = chordTones(symbol);
                // With octave 4 and root C this is number 60, nine semitones below A4, about 261.6
                // Hz.
                const double base = 440.0 * std::pow(2.0, ((octave + 1) * 12 + root - 69) / 12.0) * shift;
                const auto tone = [&](std::size_t k) {
                    // Steps past the last chord tone start again an octave higher: for a triad, k
                    // = 3 is the root 12 semitones up, while for a seventh chord it is the
                    // seventh.
                    const int octaveUp = static_cast<int>(k / tones.size()) * 12;
                    return base * std::pow(2.0, (tones[k % tones.size()] + octaveUp) / 12.0);
                };
                if (arpeggio) {
                    static const std::size_t pattern[] = {0, 1, 2, 3, 2, 1};
                    int step = 0;
                    // Starts a note each half beat while more than a quarter beat is left. Four
                    // beats of C give C E G C' G E C E; a chord of a quarter beat or less stays
                    // silent.
                    for (double b = 0; b + 0.25 < length; b += 0.5, ++step) {
                        voices.push_back(
                            {instrument, {(at + b) * beat, 0.5 * beat, tone(pattern[step % 6]), volume}});
                    }
                } else {
                    for (double b = 0; b + 0.25 < length; b += 1.0) {
                        for (std::size_t k = 0; k < tones.size(); ++k) {
                            // The tones of a strum enter 12 ms apart, whatever the tempo, and each
                            // is held 0.9 beat.
                            voices.push_back(
                                {instrument,
                                 {(at + b) * beat + 0.012 * k, 0.9 * beat, tone(k), volume * 0.7}});
                        }
                    }
                }
                at += length;
            }
        } else {
            throw std::runtime_error(name + ": needs \"notes\" or \"chords\"");
        }
        beats = std::max(beats, at);
    }
    const double length = score.value("length", beats) * beat;
    std::vector<float> out(static_cast<std::size_t>(std::ceil(length * kSampleRate)) + 1, 0.0f);
    // The fixed seed makes the noise repeat from one rendering of a score to the next. Voices
    // share the generator, so their order matters to it.
    std::mt19937 noise(7);
    for (Voiced& v : voices) {
        // Keep every tail inside the piece, so that the loop point is quiet.
        const double room = length - v.note.start - tailOf(v.instrument);
        if (v.note.start >= length) continue;
        // Room can be negative: a bell at 3.5 s in a 4 s piece has 4 - 3.5 - 1.2 = -0.7. The key
        // is then held for 0.01 s, and renderVoice ends the voice at the end of the buffer with
        // its 5 ms fade.
        v.note.duration = std::max(0.01, std::min(v.note.duration, room));
        renderVoice(v.instrument, v.note, out, noise);
    }
    // Normalise to the score's gain and fade the first and last milliseconds.
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    // The loudest sample ends up at the gain: a peak of 1.8 with gain 0.9 halves the mix. The
    // lower bound avoids dividing by zero for a silent score.
    const double gain = score.value("gain", 0.9) / std::max(peak, 1e-6f);
    // 220 samples (5 ms) in and 882 samples (20 ms) out. The first and last samples become exactly
    // zero, so the ends meet when looped.
    const std::size_t fadeIn = kSampleRate / 200, fadeOut = kSampleRate / 50;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double g = gain;
        if (i < fadeIn) g *= static_cast<double>(i) / fadeIn;
        if (out.size() - 1 - i < fadeOut) g *= static_cast<double>(out.size() - 1 - i) / fadeOut;
        out[i] = static_cast<float>(out[i] * g);
    }
    return out;
}

std::vector<std::uint8_t> encodeMp3(const std::vector<float>& samples, int bitrate) {
    lame_global_flags* lame = lame_init();
    if (!lame) throw std::runtime_error("MP3: the encoder cannot start");
    lame_set_in_samplerate(lame, kSampleRate);
    // Set explicitly, because LAME may otherwise pick a lower output rate to suit a low bit rate.
    lame_set_out_samplerate(lame, kSampleRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, bitrate);
    lame_set_quality(lame, 5);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        throw std::runtime_error("MP3: unsupported encoder settings");
    }
    // LAME's worst case is 1.25 bytes per sample plus 7200; the second 7200 is room for the flush.
    // One second of sound reserves 55125 + 14400 = 69525 bytes.
    std::vector<std::uint8_t> out(samples.size() * 5 / 4 + 7200 * 2);
    int written =
        lame_encode_buffer_ieee_float(lame, samples.data(), samples.data(), static_cast<int>(samples.size()),
                                      out.data(), static_cast<int>(out.size()));
    if (written < 0) {
        lame_close(lame);
        throw std::runtime_error("MP3: encoding failed (" + std::to_string(written) + ")");
    }
    // The encoder holds back samples until a frame is full, so the flush writes the last frames
    // behind those already written.
    const int tail = lame_encode_flush(lame, out.data() + written, static_cast<int>(out.size()) - written);
    lame_close(lame);
    if (tail < 0) throw std::runtime_error("MP3: encoding failed at the end");
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

}  // namespace bake
