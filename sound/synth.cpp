// synth.cpp: sound sources read, synthesised, checked and written as WAV.
#include "sound/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace synth {

namespace {

// Text becomes samples in two steps: read_sounds turns lines into Sound records through property
// and finish, and render sums each voice's tones through add_tone into 16-bit samples. parse and
// parse_bank both go through read_sounds, so a bank meets the same limits as a single source, and
// write_bank emits text that parse_bank can read. Bad text throws Fault, while check judges
// finished samples and returns its complaint as a string. Nothing is kept from one call to the
// next.
constexpr double MIN_EDGE = 0.004;       // seconds: the shortest attack and release
constexpr double MAX_PEAK = 0.9;         // of full scale
constexpr double MAX_DC = 0.01;          // the mean, of full scale
constexpr double MAX_END_LEVEL = 0.002;  // the first and the last sample
constexpr double EDGE_SECONDS = 0.002;   // the stretch at each end that must stay low
struct Limits { double shortest, longest; };
// In seconds. check picks the pair by the sound's kind, but finish holds every voice to
// MUSIC.longest, so an effect of 5 s still parses and is turned down only by check.
constexpr Limits EFFECT{0.02, 3.0}, MUSIC{0.5, 30.0};

// Read both ways: property looks up the name, write_bank the wave. A Wave without a row here could
// not be read, and would be written as no word at all.
const struct { const char* name; Wave wave; } WAVES[] = {
    {"square", Wave::square}, {"triangle", Wave::triangle}, {"saw", Wave::saw},
    {"sine", Wave::sine},     {"noise", Wave::noise},
};

// "A4" is 440 Hz; C D E F G A B, an optional '#', an octave digit.
bool note_hz(const std::string& s, double* hz) {
  static const int SEMITONES[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  // A rest is 0 Hz, which render skips.
  if (s == "-") return *hz = 0, true;
  if (s.size() < 2 || s.size() > 3 || s[0] < 'A' || s[0] > 'G') return false;
  int semitone = SEMITONES[s[0] - 'A'];
  size_t at = 1;
  if (s[1] == '#') ++semitone, ++at;
  if (at + 1 != s.size() || s[at] < '0' || s[at] > '8') return false;
  // C4 gives 0 - 9 + 0 = -9, so 440 * 2^(-9/12), about 261.6 Hz; C5 gives 3, about 523.3 Hz.
  const int from_a4 = semitone - 9 + 12 * (s[at] - '4');
  *hz = 440.0 * std::pow(2.0, from_a4 / 12.0);
  return true;
}

// Holds the place of one source line so that a failure can name it; read_sounds makes a new one
// for each line that has a word.
class Reader {
 public:
  Reader(const std::string& where, int line) : where_(where), line_(line) {}
  [[noreturn]] void fail(const std::string& what) const {
    throw Fault(where_ + ":" + std::to_string(line_) + ": " + what);
  }
  double number(std::istringstream& in, double lo, double hi, const char* what) const {
    std::string word;
    if (!(in >> word)) fail(std::string("missing ") + what);
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // strtod must use up the whole word, so "0.5s" fails. The range test is written as a negation
    // so that NaN, which fails both comparisons, is refused too.
    if (*end || word.empty() || !(v >= lo && v <= hi))
      fail(std::string(what) + " \"" + word + "\" is not a number from " + fmt(lo) + " to " + fmt(hi));
    return v;
  }
  // Short form for messages only; write_bank needs more digits. Static, so check can use it
  // without a line to name.
  static std::string fmt(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
  }

 private:
  std::string where_;
  int line_;
};

// Takes from the line only the values its key needs; read_sounds complains about any word left
// over.
void property(Voice& v, const std::string& key, std::istringstream& in, const Reader& r) {
  if (key == "wave") {
    std::string w;
    in >> w;
    for (const auto& k : WAVES)
      if (w == k.name) return void(v.wave = k.wave);
    r.fail("unknown wave \"" + w + "\" (square, triangle, saw, sine or noise)");
  }
  if (key == "pitch") {
    // One value makes a steady tone, a second one a sweep. Both stay above zero, which add_tone's
    // ratio needs, and at most half of RATE.
    v.from = v.to = r.number(in, 20, 11025, "pitch");
    std::string more;
    if (in >> more) {
      std::istringstream again(more);
      v.to = r.number(again, 20, 11025, "end pitch");
    }
    return;
  }
  if (key == "notes") {
    v.step = r.number(in, 0.01, 4, "note step");
    std::string n;
    while (in >> n) {
      double hz = 0;
      char* end = nullptr;
      if (n[0] >= '0' && n[0] <= '9') {  // Hz, as a bank writes them; 0: a rest
        hz = std::strtod(n.c_str(), &end);
        if (*end || !((hz >= 20 && hz <= 11025) || hz == 0)) r.fail("\"" + n + "\" is no note in Hz");
      } else if (!note_hz(n, &hz)) {
        r.fail("\"" + n + "\" is no note (C4, F#5, - for a rest)");
      }
      v.notes.push_back(hz);
    }
    if (v.notes.empty()) r.fail("notes without a note");
    // With the default length of 0.1 and a step of 0.05, each note is cut to 0.05. A "length" line
    // further down can raise it again, so tone_seconds applies the same bound.
    if (v.length > v.step) v.length = v.step;
    return;
  }
  // Voice's plain numbers, each with its field and range. The floor on attack and release keeps
  // every tone from starting or stopping at once.
  struct { const char* name; double Voice::*field; double lo, hi; } numbers[] = {
      {"duty", &Voice::duty, 0.05, 0.95},   {"start", &Voice::start, 0, 30},
      {"length", &Voice::length, 0.01, 30}, {"sweep", &Voice::sweep, 0.05, 20},
      {"attack", &Voice::attack, MIN_EDGE, 10}, {"decay", &Voice::decay, 0, 10},
      {"sustain", &Voice::sustain, 0, 1},   {"release", &Voice::release, MIN_EDGE, 10},
      {"volume", &Voice::volume, 0, 1},
  };
  for (const auto& n : numbers)
    if (key == n.name) return void(v.*n.field = r.number(in, n.lo, n.hi, n.name));
  r.fail("unknown word \"" + key + "\"");
}

// Seconds of one tone of the voice (a note, or the single tone).
double tone_seconds(const Voice& v) {
  // The smaller of the two keeps a note from running into the next one.
  return v.notes.empty() ? v.length : std::min(v.length, v.step);
}

// The envelope at sample i of n: 0 at both ends, never a jump.
double envelope(const Voice& v, int i, int n) {
  const double t = double(i) / RATE;
  double level = v.sustain;
  // With no decay the second branch is never taken, since t is then either inside the attack or
  // past both, so nothing is divided by zero.
  if (t < v.attack) level = t / v.attack;
  else if (t < v.attack + v.decay) level = 1 - (1 - v.sustain) * (t - v.attack) / v.decay;
  // The release scales whatever level the attack and decay have reached. For 0.02 s it is 441
  // samples: in a tone of 2205, sample 1764 is the first to be lowered, by 440/441, and the last
  // has left = 0 and is silent.
  const int release = std::max(1, int(std::lround(v.release * RATE)));
  const int left = n - 1 - i;
  if (left < release) level *= double(left) / release;
  return level;
}

// Adds one tone from `from` Hz sweeping to `to` Hz at sample `at`. The
// wave's mean under the envelope is taken out, so no tone (noise neither)
// leaves a DC offset; the envelope keeps both ends silent.
void add_tone(const Voice& v, double from, double to, int at, std::vector<double>& mix) {
  const int n = int(std::lround(tone_seconds(v) * RATE));
  const size_t end = size_t(at) + size_t(n);
  // Only grows the mix; samples already there stay and are added to, so voices may overlap in any
  // order.
  if (end > mix.size()) mix.resize(end, 0.0);
  std::vector<double> wave(static_cast<size_t>(n)), env(static_cast<size_t>(n));
  double weighted = 0, weight = 0;
  double phase = 0;
  // A fixed seed gives the same noise on every run. It must not be 0: the register would then feed
  // itself zeros for good.
  uint16_t lfsr = 0x2d5b;
  double held = 1;
  // With duty 0.25 the mean is -0.5, so the pulse swings between 1.5 and -0.5.
  const double centre = 2 * v.duty - 1;  // a pulse's mean, taken out: no DC
  for (int i = 0; i < n; ++i) {
    // Equal times give equal ratios, as the ear hears pitch: 440 to 880 Hz passes about 622 Hz
    // halfway.
    const double hz = from * std::pow(to / from, double(i) / n);
    // Phase counts cycles and is summed step by step, so a changing pitch bends the wave without a
    // jump.
    const double frac = phase - std::floor(phase);
    double s = 0;
    switch (v.wave) {
      case Wave::square: s = (frac < v.duty ? 1.0 : -1.0) - centre; break;
      case Wave::triangle: s = 4 * std::fabs(frac - 0.5) - 1; break;
      case Wave::saw: s = 2 * frac - 1; break;
      case Wave::sine: s = std::sin(2 * M_PI * frac); break;
      case Wave::noise: s = held; break;
    }
    wave[size_t(i)] = s;
    env[size_t(i)] = envelope(v, i, n);
    weighted += s * env[size_t(i)];
    weight += env[size_t(i)];
    const double next = phase + hz / RATE;
    // Noise takes a new value when a cycle ends and holds it until then, so the pitch sets how
    // coarse it sounds.
    if (v.wave == Wave::noise && std::floor(next) != std::floor(phase)) {
      const uint16_t bit = uint16_t((lfsr ^ (lfsr >> 1)) & 1);  // 15-bit noise register
      lfsr = uint16_t((lfsr >> 1) | (bit << 14));
      held = (lfsr & 1) ? 1.0 : -1.0;
    }
    phase = next;
  }
  // Weighting by the envelope makes the shaped samples sum to zero; a plain mean would not. It is
  // known only once the whole tone is made, hence the second loop. A one-sample tone has no weight
  // at all.
  const double mean = weight > 0 ? weighted / weight : 0;
  for (int i = 0; i < n; ++i)
    mix[size_t(at) + size_t(i)] += (wave[size_t(i)] - mean) * v.volume * env[size_t(i)];
}

}  // namespace

namespace {

// The messages in finish spell these numbers out, so change both together.
constexpr size_t MAX_VOICES = 16, MAX_NOTES = 256;

// Checks what depends on several lines of a sound, so it runs only when the sound is complete. Its
// messages name the sound, not a line.
void finish(const Sound& sound, const std::string& where) {
  const std::string at = where + ": " + sound.name + ": ";
  if (sound.voices.empty()) throw Fault(at + "no voice");
  if (sound.voices.size() > MAX_VOICES) throw Fault(at + "more than 16 voices");
  for (const Voice& v : sound.voices) {
    // The slack forgives rounding: 0.1 + 0.2 comes out a hair above 0.3, and such a voice should
    // pass.
    if (v.attack + v.release > tone_seconds(v) + 1e-9)
      throw Fault(at + "a voice's attack and release are longer than its tone");
    if (v.notes.size() > MAX_NOTES) throw Fault(at + "a voice of more than 256 notes");
    // A run counts whole steps: 8 notes of 0.25 s from second 1 end at 3 s. This also bounds the
    // buffer render will need, to about 661,500 samples.
    const double end = v.start + (v.notes.empty() ? v.length : double(v.notes.size()) * v.step);
    if (end > MUSIC.longest) throw Fault(at + "a voice ends after 30 s");
  }
}

// A bank stores the name as one word on its line, so spaces and '#' have to stay out.
bool good_name(const std::string& name) {
  return !name.empty() && name.size() <= 32 &&
         name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
}

// The sounds of the text; `bank`: each begun by "sound NAME", else one
// sound named `name`.
std::vector<Sound> read_sounds(const std::string& text, const std::string& name,
                               const std::string& where, bool bank) {
  std::vector<Sound> sounds;
  // A single source has no "sound" line, so its one sound is there from the start; a bank begins
  // empty.
  if (!bank) sounds.push_back(Sound{name, false, {}});
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string key;
    // Blank and comment lines are skipped but still counted, which keeps the line numbers in
    // messages right.
    if (!(in >> key)) continue;
    Reader r(where, number);
    if (key == "sound" && bank) {
      // The next "sound" line is what ends the sound before it.
      if (!sounds.empty()) finish(sounds.back(), where);
      std::string n;
      in >> n;
      if (!good_name(n)) r.fail("a sound's name is lower-case letters, digits and _");
      sounds.push_back(Sound{n, false, {}});
      if (std::string rest; in >> rest) r.fail("unexpected \"" + rest + "\"");
      continue;
    }
    if (sounds.empty()) r.fail("\"" + key + "\" before the first \"sound\"");
    // Fetched anew for each line, because adding a sound may move the others.
    Sound& sound = sounds.back();
    if (key == "voice") {
      sound.voices.emplace_back();
    } else if (key == "kind") {
      std::string k;
      in >> k;
      if (k != "effect" && k != "music") r.fail("kind is effect or music, not \"" + k + "\"");
      sound.music = k == "music";
    } else {
      if (sound.voices.empty()) r.fail("\"" + key + "\" before the first \"voice\"");
      // Properties go to the voice begun last.
      property(sound.voices.back(), key, in, r);
    }
    if (std::string rest; in >> rest) r.fail("unexpected \"" + rest + "\"");
  }
  // No further "sound" line closes the last one. A bank without sounds is accepted and gives an
  // empty list.
  if (!sounds.empty()) finish(sounds.back(), where);
  return sounds;
}

}  // namespace

Sound parse(const std::string& text, const std::string& name, const std::string& where) {
  if (!good_name(name)) throw Fault(where + ": a sound's name is lower-case letters, digits and _");
  return read_sounds(text, name, where, false).front();
}

std::vector<Sound> parse_bank(const std::string& text, const std::string& where) {
  return read_sounds(text, "", where, true);
}

std::string write_bank(const std::vector<Sound>& sounds) {
  std::string out = "# The game's sounds, written by dorple_assets from assets/sounds/.\n";
  char b[64];
  auto put = [&](const char* key, double v) {
    // 17 significant digits bring a double back exactly, so the game renders from the same values
    // as the asset tool.
    std::snprintf(b, sizeof b, " %s %.17g\n", key, v);
    out += b;
  };
  for (const Sound& s : sounds) {
    out += "sound " + s.name + "\n";
    if (s.music) out += "kind music\n";
    for (const Voice& v : s.voices) {
      out += "voice\n wave ";
      for (const auto& w : WAVES)
        if (w.wave == v.wave) out += w.name;
      std::snprintf(b, sizeof b, "\n pitch %.17g %.17g\n", v.from, v.to);
      out += b;
      if (!v.notes.empty()) {
        std::snprintf(b, sizeof b, " notes %.17g", v.step);
        out += b;
        for (double hz : v.notes) {
          std::snprintf(b, sizeof b, " %.17g", hz);
          out += b;
        }
        out += "\n";
      }
      // The length has to follow the notes: reading a "notes" line may cut the length held so far,
      // and this line then sets the real one.
      put("length", v.length); put("duty", v.duty); put("start", v.start); put("sweep", v.sweep);
      put("attack", v.attack); put("decay", v.decay); put("sustain", v.sustain);
      put("release", v.release); put("volume", v.volume);
    }
  }
  return out;
}

// Counts by steps as finish does, so rests and the gap after the last note are included.
double seconds(const Sound& sound) {
  double longest = 0;
  for (const Voice& v : sound.voices)
    longest = std::max(longest, v.start + (v.notes.empty() ? v.length : double(v.notes.size()) * v.step));
  return longest;
}

std::vector<int16_t> render(const Sound& sound) {
  std::vector<double> mix;
  for (const Voice& v : sound.voices) {
    const int at = int(std::lround(v.start * RATE));
    if (v.notes.empty()) {
      add_tone(v, v.from, v.to, at, mix);
      continue;
    }
    // Each start is rounded from i * step, not added to the one before, so rounding errors do not
    // pile up over a long tune. Rests must be skipped: 0 Hz would make add_tone divide 0 by 0.
    for (size_t i = 0; i < v.notes.size(); ++i)
      if (v.notes[i] > 0)
        add_tone(v, v.notes[i], v.notes[i] * v.sweep,
                 at + int(std::lround(double(i) * v.step * RATE)), mix);
    // A run of notes lasts its steps, the rests at its end too.
    const size_t end = size_t(at + std::lround(double(v.notes.size()) * v.step * RATE));
    if (mix.size() < end) mix.resize(end, 0.0);
  }
  // Voices are summed in double and clamped only here. A mix that is too loud is cut flat instead
  // of wrapping round, and check then sees a peak of 1 and refuses it.
  std::vector<int16_t> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i)
    out[i] = int16_t(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32767));
  return out;
}

Measure measure(const std::vector<int16_t>& samples) {
  Measure m;
  // No samples measure as 0 s, which check refuses as too short.
  if (samples.empty()) return m;
  m.seconds = double(samples.size()) / RATE;
  double sum = 0;
  for (int16_t s : samples) {
    m.peak = std::max(m.peak, std::fabs(s / 32767.0));
    sum += s;
  }
  m.dc = sum / double(samples.size()) / 32767.0;
  m.start_level = std::fabs(samples.front() / 32767.0);
  m.end_level = std::fabs(samples.back() / 32767.0);
  return m;
}

std::string check(const Sound& sound, const std::vector<int16_t>& samples) {
  const Limits& lim = sound.music ? MUSIC : EFFECT;
  const Measure m = measure(samples);
  const auto f = Reader::fmt;
  // The first fault found is the one returned. Length comes first, so the steps below have samples
  // to look at.
  if (m.seconds < lim.shortest || m.seconds > lim.longest)
    return "lasts " + f(m.seconds) + " s; " + (sound.music ? "music" : "an effect") + " lasts " +
           f(lim.shortest) + " to " + f(lim.longest) + " s";
  if (m.peak > MAX_PEAK)
    return "peaks at " + f(m.peak) + " of full scale; keep it under " + f(MAX_PEAK) + " (lower a volume)";
  if (std::fabs(m.dc) > MAX_DC)
    return "has a DC offset of " + f(m.dc) + " of full scale (at most " + f(MAX_DC) + ")";
  if (m.start_level > MAX_END_LEVEL || m.end_level > MAX_END_LEVEL)
    return "clicks: its first or last sample is not silent";
  // The first and the last stretch rise and fall: none jumps from silence.
  const size_t edge = std::min(samples.size() / 2, size_t(EDGE_SECONDS * RATE));
  double head = 0, tail = 0;
  for (size_t i = 0; i < edge; ++i) {
    head = std::max(head, std::fabs(samples[i] / 32767.0));
    tail = std::max(tail, std::fabs(samples[samples.size() - 1 - i] / 32767.0));
  }
  // The shortest attack, 4 ms, has its envelope at 43/88.2 on the last sample looked at, about
  // 0.49, just under the half allowed here.
  if (head > m.peak / 2 || tail > m.peak / 2)
    return "clicks: its first or last 2 ms reach more than half its peak (a longer attack or release)";
  return "";
}

std::vector<uint8_t> encode_wav(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  // Bytes go out lowest first, as WAV wants them, whatever the machine's own order.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const uint32_t bytes = uint32_t(samples.size() * 2);
  // The size here leaves out the 8 bytes of the tag and itself: 4 for "WAVE", 24 for the format
  // chunk and 8 for the data header make 36. 2205 samples give 4410 data bytes and a size of 4446.
  tag("RIFF"); u32(36 + bytes); tag("WAVE");
  // PCM, one channel, the rate, bytes a second, bytes a sample, bits a sample.
  tag("fmt "); u32(16); u16(1); u16(1); u32(RATE); u32(RATE * 2); u16(2); u16(16);
  tag("data"); u32(bytes);
  for (int16_t s : samples) u16(uint16_t(s));
  return out;
}

}  // namespace synth
