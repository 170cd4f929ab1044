// synth.h: the sound synthesiser: a sound's text source (voices of an
// oscillator or noise, each with an envelope, a pitch sweep or a run of
// notes), the samples it makes, and the checks every sound must pass. The
// asset tool checks every source in assets/sounds/ and writes them all as
// one bank (the data file sounds/bank.txt); the game renders the bank's
// sounds when it starts, so the data stays a few kilobytes.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace synth {

constexpr int RATE = 22050;  // samples a second: 315 a frame at 70 frames a second

struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Wave : uint8_t { square, triangle, saw, sine, noise };

// One voice of a sound: a tone (pitch, length) or a run of notes, each
// shaped by the envelope (attack, decay to sustain, release at the end).
struct Voice {
  Wave wave = Wave::square;
  double duty = 0.5;               // square: the part of a cycle high
  double start = 0;                // seconds after the sound's start
  double from = 440, to = 440;     // Hz at the start and the end of the tone
  double length = 0.1;             // seconds of the tone, or of each note
  double step = 0;                 // notes: seconds from one note to the next
  std::vector<double> notes;       // Hz of each note, 0 for a rest; empty: one tone
  double sweep = 1;                // notes: the end pitch over the start pitch
  double attack = 0.005, decay = 0, sustain = 1, release = 0.02;  // seconds; level 0..1
  double volume = 0.5;
};

struct Sound {
  std::string name;
  bool music = false;  // a tune (up to 30 s) rather than an effect (up to 3 s)
  std::vector<Voice> voices;
};

// Reads one sound's source; throws Fault naming the file (`where`) and line.
Sound parse(const std::string& text, const std::string& name, const std::string& where);

// A bank: the sounds one after the other, each begun by a line "sound NAME"
// (write_bank writes it; parse_bank reads it, with the checks of parse).
std::string write_bank(const std::vector<Sound>& sounds);
std::vector<Sound> parse_bank(const std::string& text, const std::string& where);

// How long the sound lasts (its longest voice).
double seconds(const Sound& sound);

// The sound's samples at RATE, mono; the same source always gives the same samples.
std::vector<int16_t> render(const Sound& sound);

// What the checks measure of a sound's samples.
struct Measure {
  double seconds = 0;
  double peak = 0;       // of full scale
  double dc = 0;         // the mean, of full scale
  double start_level = 0, end_level = 0;  // the first and the last sample, of full scale
};
Measure measure(const std::vector<int16_t>& samples);

// Empty when the sound passes (length, peak under full scale, no DC offset,
// no click at the start and the end); else what is wrong.
std::string check(const Sound& sound, const std::vector<int16_t>& samples);

// The samples as a WAV file: 16-bit mono PCM at RATE (for listening).
std::vector<uint8_t> encode_wav(const std::vector<int16_t>& samples);

}  // namespace synth
