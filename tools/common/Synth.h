// A small synthesiser for the game's music and sound effects: scores (JSON) of note tracks played by a few
// instruments, rendered to mono PCM and encoded as MP3 with libmp3lame.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace bake {

inline constexpr int kSampleRate = 44100;

/// Instruments: "lead" (soft sine lead with vibrato), "pluck" (plucked string), "bass", "bell" (FM bell and
/// chime), "pop" (a short pitch-falling pop), "shutter" (a camera shutter's double click).
///
/// Score: { "bpm": 110, "length": 64 (beats; default: the longest track), "gain": 0.9, "bitrate": 128,
///   "tracks": [ { "instrument": "lead", "volume": 0.4, "transpose": 0, "notes": "E5 1 G5 0.5 r 0.5" },
///               { "instrument": "pluck", "chords": "C 4 Am 4", "style": "arp", "octave": 4 } ] }
/// "notes" (a string, or an array of strings read as one) are pairs of a note (C4, F#5, Bb3, r for a rest)
/// and a length in beats; "chords" pairs of a chord name (C, Am, G7, Fmaj7, Dm, Em, ...) and its length,
/// played as half-beat arpeggios ("arp") or beat strums ("strum").
/// Every note ends within the score's length, and the first and last milliseconds are faded, so that a piece
/// played in a loop joins without a click. Throws std::runtime_error naming the problem for a bad score.
std::vector<float> renderScore(const nlohmann::json& score);

/// MP3 (mono, 44.1 kHz, constant bit rate in kbit/s). Throws std::runtime_error when encoding fails.
std::vector<std::uint8_t> encodeMp3(const std::vector<float>& samples, int bitrate);

}  // namespace bake
