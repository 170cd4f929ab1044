// The sound: every shipped source passes the synthesiser's checks and
// renders the same each time, the checks catch what they are for, the bank
// keeps every sound as its source makes it, the mixer's channels, the
// sound of each event, and the sound log and recording of real headless
// games (the same log when the journal is replayed).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/dorple.h"
#include "sound/sound.h"
#include "sound/synth.h"
#include "support/support.h"

namespace fs = std::filesystem;

namespace {

// The sources by name, as the asset tool reads them.
std::vector<synth::Sound> shipped_sources() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(support::source_dir()) / "assets" / "sounds"))
    if (e.path().extension() == ".txt") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<synth::Sound> sounds;
  for (const fs::path& f : files)
    sounds.push_back(synth::parse(support::slurp(f.string()), f.stem().string(), f.string()));
  return sounds;
}

TEST(Synth, EveryShippedSoundPassesTheChecksAndRendersTheSameEachTime) {
  const std::vector<synth::Sound> sounds = shipped_sources();
  ASSERT_GE(sounds.size(), 20u);
  for (const synth::Sound& s : sounds) {
    const std::vector<int16_t> samples = synth::render(s);
    EXPECT_EQ(synth::check(s, samples), "") << s.name;
    EXPECT_EQ(samples, synth::render(s)) << s.name;
  }
}

TEST(Synth, TheBankKeepsEverySoundAsItsSourceMakesIt) {
  const std::vector<synth::Sound> sounds = shipped_sources();
  const std::vector<synth::Sound> back = synth::parse_bank(synth::write_bank(sounds), "bank");
  ASSERT_EQ(back.size(), sounds.size());
  for (size_t i = 0; i < sounds.size(); ++i) {
    EXPECT_EQ(back[i].name, sounds[i].name);
    EXPECT_EQ(back[i].music, sounds[i].music);
    EXPECT_EQ(synth::render(back[i]), synth::render(sounds[i])) << sounds[i].name;
  }
  // The built data holds the bank of exactly these sources.
  EXPECT_EQ(support::slurp(support::dorple_data() + "/sounds/bank.txt"), synth::write_bank(sounds));
}

TEST(Synth, TheChecksFindLengthPeakOffsetAndClicks) {
  synth::Sound effect;
  effect.name = "x";
  auto tone = [](size_t n, double level, double offset) {
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i) {
      const double env = std::min({1.0, double(i) / 200, double(n - 1 - i) / 200});
      s[i] = int16_t(32767 * env * (level * ((i / 25) % 2 ? 1 : -1) + offset));
    }
    return s;
  };
  struct { const char* what; std::vector<int16_t> samples; const char* says; } cases[] = {
      {"a good tone", tone(4000, 0.5, 0), ""},
      {"too short", tone(200, 0.5, 0), "lasts"},
      {"too long", tone(size_t(synth::RATE) * 4, 0.5, 0), "lasts"},
      {"at full scale", tone(4000, 1.0, 0), "peaks"},
      {"an offset", tone(4000, 0.4, 0.1), "DC offset"},
  };
  for (const auto& c : cases) {
    const std::string fault = synth::check(effect, c.samples);
    if (!*c.says)
      EXPECT_EQ(fault, "") << c.what;
    else
      EXPECT_NE(fault.find(c.says), std::string::npos) << c.what << ": " << fault;
  }
  std::vector<int16_t> clicks = tone(4000, 0.5, 0);
  clicks.front() = 8000;
  EXPECT_NE(synth::check(effect, clicks).find("clicks"), std::string::npos);
  clicks = tone(4000, 0.5, 0);
  for (size_t i = clicks.size() - 30; i < clicks.size() - 1; ++i) clicks[i] = 15000;
  EXPECT_NE(synth::check(effect, clicks).find("clicks"), std::string::npos);
}

TEST(Synth, SourcesItCannotMakeAreRefusedNamingTheLine) {
  struct { const char* text; const char* says; } cases[] = {
      {"voice\nwave organ\n", ":2: unknown wave"},
      {"wave square\n", ":1: \"wave\" before the first \"voice\""},
      {"voice\nattack 0.001\n", ":2: attack"},
      {"voice\nnotes 0.1 C4 H4\n", ":2: \"H4\" is no note"},
      {"voice\nlength 0.01\nattack 0.005\nrelease 0.006\n", "attack and release are longer"},
      {"voice\nvolume 2\n", ":2: volume \"2\" is not a number"},
      {"# nothing\n", "no voice"},
      {"voice\npitch 440 880 1000\n", ":2: unexpected"},
  };
  for (const auto& c : cases) {
    try {
      synth::parse(c.text, "x", "x.txt");
      ADD_FAILURE() << c.text << " was taken";
    } catch (const synth::Fault& f) {
      EXPECT_NE(std::string(f.what()).find(c.says), std::string::npos) << c.text << ": " << f.what();
    }
  }
}

// The asset tool stops at a sound that fails, naming its file and why, and
// writes nothing of it; with --listen it writes each sound as a WAV file.
TEST(AssetTool, RefusesASoundThatFailsItsChecksAndWritesTheOthersToListenTo) {
  const struct { const char* source; const char* says; } cases[] = {
      {"voice\nvolume 1\nlength 0.2\n", "step.txt: the sound peaks at"},
      {"voice\nlength 0.01\nattack 0.004\nrelease 0.004\n", "step.txt: the sound lasts 0.01"},
      {"voice\nwave noise\nattack 0.002\n", "step.txt:3: attack"},
  };
  for (const auto& c : cases) {
    support::TempDir dir;
    const fs::path src = dir.path() / "assets";
    fs::copy(fs::path(support::source_dir()) / "assets", src, fs::copy_options::recursive);
    ASSERT_TRUE(support::write_text((src / "sounds" / "step.txt").string(), c.source));
    const auto r = support::run_program(DORPLE_ASSETS_BIN, {"--source", src.string(), "--out", dir.file("data")});
    EXPECT_EQ(r.status, 1) << c.source;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.file("data/sounds/bank.txt")));
  }
  support::TempDir dir;
  const auto r = support::run_program(
      DORPLE_ASSETS_BIN, {"--source", support::source_dir() + "/assets", "--out", dir.file("data"), "--listen",
                          dir.file("wav")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<synth::Sound> sounds = shipped_sources();
  for (const synth::Sound& s : sounds)
    EXPECT_EQ(support::slurp(dir.file("wav/" + s.name + ".wav")),
              [&] {
                const std::vector<uint8_t> w = synth::encode_wav(synth::render(s));
                return std::string(w.begin(), w.end());
              }())
        << s.name;
  // The same sources give the same bank, byte for byte.
  EXPECT_EQ(support::slurp(dir.file("data/sounds/bank.txt")),
            support::slurp(support::dorple_data() + "/sounds/bank.txt"));
}

std::vector<int16_t> render(mixer& m, int n) {
  std::vector<int16_t> out(size_t(n), 0);
  m.render(out.data(), n);
  return out;
}

TEST(Mixer, ANewStepReplacesTheLastAndTheMusicLoopsUnderTheEffects) {
  const std::vector<int16_t> a(100, 1000), b(100, 2000), tune(10, 300);
  mixer m;
  m.set_volume(100);
  m.play(&a, CH_STEP, false, 0);
  m.play(&b, CH_STEP, false, 0);
  EXPECT_EQ(m.playing(), 1);
  EXPECT_EQ(render(m, 1)[0], 2000);
  m.play(&tune, CH_MUSIC, true, 0);
  m.play(&a, CH_EFFECT, false, 0);
  m.play(&a, CH_EFFECT, false, 0);  // the same effect again: it starts again
  EXPECT_EQ(m.playing(), 3);
  const std::vector<int16_t> c(100, 500), d(100, 600), e(100, 700);
  for (const auto* s : {&c, &d, &e}) m.play(s, CH_EFFECT, false, 0);
  EXPECT_EQ(m.playing(), mixer::VOICES);  // never more; the music stays
  render(m, 200);                         // the effects end, the tune goes on
  EXPECT_EQ(m.playing(), 1);
  EXPECT_EQ(render(m, 25)[24], 300);
  m.play(&tune, CH_MUSIC, true, 0);  // the same tune again: it goes on where it was
  EXPECT_EQ(render(m, 1)[0], 300);
  m.stop(CH_MUSIC);
  EXPECT_EQ(m.playing(), 0);
  // A delayed start, and the volume.
  m.set_volume(50);
  m.play(&a, CH_EFFECT, false, 5);
  const std::vector<int16_t> out = render(m, 6);
  EXPECT_EQ(out[4], 0);
  EXPECT_EQ(out[5], 500);
}

TEST(Cues, EveryEventMakesItsOwnSound) {
  grumjug jug;
  dorplino fighter;
  grumbuggy buggy;
  soundscene s;
  struct { gameevent event; const dorplepiece* piece; const char* sound; } cases[] = {
      {gameevent::step, &fighter, "step"},        {gameevent::step, &buggy, "buggy"},
      {gameevent::step_refused, &jug, "refused"}, {gameevent::bought, nullptr, "buy"},
      {gameevent::blow, &fighter, "blow"},        {gameevent::fell, &fighter, "fell_dorple"},
      {gameevent::fell, &jug, "fell_grumjug"},    {gameevent::home, &fighter, "home"},
      {gameevent::spell_cast, &fighter, "spell"}, {gameevent::spell_failed, &fighter, "spell_failed"},
      {gameevent::bomb_laid, &jug, "bomb_laid"},  {gameevent::bomb_set, &jug, "bomb_armed"},
      {gameevent::bomb_exploded, &jug, "boom"},   {gameevent::blast, &fighter, "blast"},
      {gameevent::breakdown, &buggy, "breakdown"}, {gameevent::reinforcement, &jug, "reinforcement"},
  };
  for (const auto& c : cases) {
    const soundcues cues = sound_for(c.event, c.piece, s);
    ASSERT_EQ(cues.count, 1) << event_name(c.event);
    EXPECT_STREQ(cues.cue[0].sound, c.sound) << event_name(c.event);
  }
  EXPECT_EQ(sound_for(gameevent::step, &fighter, s).cue[0].channel, CH_STEP);
  EXPECT_EQ(sound_for(gameevent::sound_switched, &fighter, s).count, 0);
}

TEST(Cues, TheTitleTuneLoopsUntilTheBuyingAndTheEndingIsHeardFromThePlayersSide) {
  soundscene s;
  s.phase = gamephase::title;
  soundcues c = sound_for(gameevent::phase, nullptr, s);
  ASSERT_EQ(c.count, 1);
  EXPECT_STREQ(c.cue[0].sound, "title");
  EXPECT_TRUE(c.cue[0].loop);
  EXPECT_EQ(c.cue[0].channel, CH_MUSIC);
  s.phase = gamephase::allocation;
  c = sound_for(gameevent::phase, nullptr, s);
  EXPECT_EQ(c.count, 0);
  EXPECT_TRUE(c.stop_music);
  s.phase = gamephase::grumjug;
  EXPECT_STREQ(sound_for(gameevent::phase, nullptr, s).cue[0].sound, "turn");
  c = sound_for(gameevent::menu, nullptr, s);  // the menu before the game: the tune too
  EXPECT_STREQ(c.cue[0].sound, "title");
  EXPECT_TRUE(c.cue[0].loop);

  struct { bool dorples, grumjugs, dorples_won; std::vector<std::string> sounds; } endings[] = {
      {true, false, true, {"win"}},  {true, false, false, {"loss"}},
      {false, true, true, {"loss"}}, {false, true, false, {"win"}},
      {true, true, true, {"win", "loss"}}, {false, false, false, {"win"}},
  };
  s.phase = gamephase::ending;
  for (const auto& e : endings) {
    s.person[0] = e.dorples;
    s.person[1] = e.grumjugs;
    s.dorples_won = e.dorples_won;
    c = sound_for(gameevent::phase, nullptr, s);
    std::vector<std::string> got;
    for (int i = 0; i < c.count; ++i) got.push_back(c.cue[i].sound);
    EXPECT_EQ(got, e.sounds) << e.dorples << e.grumjugs << e.dorples_won;
    EXPECT_TRUE(c.stop_music);
  }
}

// ---- real headless games ----

std::vector<std::string> lines(const std::string& path) {
  std::istringstream in(support::slurp(path));
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

int count_sound(const std::vector<std::string>& log, const std::string& sound) {
  int n = 0;
  for (const std::string& l : log) {
    std::istringstream in(l);
    std::string frame, name;
    in >> frame >> name;
    n += name == sound;
  }
  return n;
}

struct wavfile {
  std::vector<int16_t> samples;
  bool read(const std::string& path) {
    const std::string bytes = support::slurp(path);
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 4, "WAVE")) return false;
    samples.resize((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return true;
  }
  // The loudest sample of frames [from, to) (315 samples a frame).
  int peak(size_t from, size_t to) const {
    int p = 0;
    for (size_t i = from * 315; i < std::min(to * 315, samples.size()); ++i)
      p = std::max(p, std::abs(int(samples[i])));
    return p;
  }
};

TEST(GameSound, AComputerGameIsLoggedAndItsReplayLogsTheSame) {
  support::TempDir dir;
  support::RunOptions o;
  o.cwd = dir.path().string();
  const auto played = support::run_program(
      support::dorple_bin(),
      {"--headless", "--ai", "both", "--seed", "3", "--journal", "g.journal", "--sound-log", "a.log",
       "--sound-wav", "a.wav"},
      o);
  ASSERT_EQ(played.status, 0) << played.err;
  const std::vector<std::string> log = lines(dir.file("a.log"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "0 title phase:title");
  for (const char* sound : {"buy", "turn", "step", "blow", "home", "buggy", "spell", "breakdown", "reinforcement", "win"})
    EXPECT_GT(count_sound(log, sound), 0) << sound;
  EXPECT_GT(count_sound(log, "fell_dorple"), 0);
  EXPECT_GT(count_sound(log, "fell_grumjug"), 0);

  const auto replayed = support::run_program(
      support::dorple_bin(), {"--headless", "--replay", "g.journal", "--sound-log", "b.log"}, o);
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(support::slurp(dir.file("b.log")), support::slurp(dir.file("a.log")));

  // The recording: every blow is heard in the frames after it.
  wavfile wav;
  ASSERT_TRUE(wav.read(dir.file("a.wav")));
  for (const std::string& l : log) {
    std::istringstream in(l);
    size_t frame = 0;
    std::string name;
    in >> frame >> name;
    if (name == "blow") {
      EXPECT_GT(wav.peak(frame, frame + 5), 3000) << l;
    }
  }
}

// A GrumBuggy drives into the map's edge, a GrumBomb is set, armed and
// goes off under it (the scene of the aids' test of the explosion).
const char* const BOMB_GAME =
    "xx<Space><Space><Space><wait 2><Space><Space><Space><Space><Space><Space><Space>R"
    "p<Down><wait 8><Down><wait 8><Down><wait 8><Down><wait 8><wait 12>S<Space><wait 3>"
    "<Left><wait 300>";

TEST(GameSound, ABombGameIsHeardAtItsFramesAndMuteKeepsTheLogButIsSilent) {
  support::TempDir dir;
  support::RunOptions o;
  o.cwd = dir.path().string();
  for (const char* run : {"heard", "muted"}) {
    std::vector<std::string> args = {"--headless", "--seed", "8", "--sound-log", std::string(run) + ".log",
                                     "--sound-wav", std::string(run) + ".wav", "--keys", BOMB_GAME, "0", "0"};
    if (std::string(run) == "muted") args.push_back("--mute");
    const auto r = support::run_program(support::dorple_bin(), args, o);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const std::vector<std::string> log = lines(dir.file("heard.log"));
  std::vector<std::string> bomb;
  for (const std::string& l : log)
    if (l.find("bomb") != std::string::npos || l.find("boom") != std::string::npos ||
        l.find("refused") != std::string::npos)
      bomb.push_back(l);
  const std::vector<std::string> expected = {
      "48 refused step_refused", "68 bomb_laid bomb_laid", "70 bomb_armed bomb_set",
      "70 boom bomb_exploded", "71 boom bomb_exploded"};
  EXPECT_EQ(bomb, expected) << support::slurp(dir.file("heard.log"));
  EXPECT_EQ(count_sound(log, "buggy"), 3);
  EXPECT_EQ(count_sound(log, "reinforcement"), 3);
  EXPECT_EQ(support::slurp(dir.file("muted.log")), support::slurp(dir.file("heard.log")));

  wavfile heard, muted;
  ASSERT_TRUE(heard.read(dir.file("heard.wav")));
  ASSERT_TRUE(muted.read(dir.file("muted.wav")));
  EXPECT_EQ(heard.samples.size(), muted.samples.size());
  const size_t frames = heard.samples.size() / 315;
  ASSERT_GT(frames, 300u);
  EXPECT_GT(heard.peak(70, 80), 8000);          // the explosion
  EXPECT_EQ(heard.peak(frames - 150, frames), 0);  // long after the last sound: silence
  EXPECT_EQ(muted.peak(0, frames), 0);
}

// A bank the game cannot read (damaged, or one that would take the memory)
// gives one warning; the game goes on, silent, and still logs its sounds.
TEST(GameSound, ABankThatCannotBeReadGivesOneWarningAndSilence) {
  std::string long_bank;
  for (int i = 0; i < 12; ++i)
    long_bank += "sound s" + std::to_string(i) + "\nkind music\nvoice\nlength 29\n";
  const struct { const char* what; std::string bank; const char* says; } cases[] = {
      {"damaged", "sound step\nvoice\nwave organ\n", "unknown wave"},
      {"too much sound", long_bank, "more than 5 minutes"},
  };
  for (const auto& c : cases) {
    support::TempDir dir;
    fs::copy(support::dorple_data(), dir.file("data"), fs::copy_options::recursive);
    ASSERT_TRUE(support::write_text(dir.file("data/sounds/bank.txt"), c.bank));
    support::RunOptions o;
    o.cwd = dir.path().string();
    const auto r = support::run_program(
        support::dorple_bin(),
        {"--headless", "--data", "data", "--seed", "7", "--sound-log", "s.log", "--sound-wav", "s.wav",
         "--keys", "xQ<Right><wait 20>"},
        o);
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find("warning: no sounds"), std::string::npos) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(count_sound(lines(dir.file("s.log")), "step"), 1) << c.what;
    wavfile wav;
    ASSERT_TRUE(wav.read(dir.file("s.wav")));
    EXPECT_EQ(wav.peak(0, wav.samples.size() / 315 + 1), 0) << c.what;
  }
}

// M with the aids on: "Sound off", kept in the settings file, sounds still
// logged; M again: on. A replayed M and M in the classic game do nothing.
// (With the aids the key after the buying is the buying screen's: "x".)
TEST(GameSound, MSwitchesTheSoundWithTheAidsAndNothingInTheClassicGame) {
  support::TempDir dir;
  support::RunOptions o;
  o.cwd = dir.path().string();
  support::write_text(dir.file("settings"), "aids = on\n");
  auto run = [&](const std::string& keys, const std::vector<std::string>& more) {
    std::vector<std::string> args = {"--headless", "--seed", "7", "--settings", "settings",
                                     "--sound-log", "s.log", "--keys", keys};
    args.insert(args.end(), more.begin(), more.end());
    const auto r = support::run_program(support::dorple_bin(), args, o);
    EXPECT_EQ(r.status, 0) << r.err;
  };
  run("xQxM<state off.json><Right><wait 8>", {"--journal", "m.journal"});
  EXPECT_NE(support::slurp(dir.file("off.json")).find("\"message\": \"Sound off\""), std::string::npos)
      << support::slurp(dir.file("off.json"));
  EXPECT_EQ(support::slurp(dir.file("settings")), "aids = on\nsound = off\n");
  EXPECT_EQ(count_sound(lines(dir.file("s.log")), "step"), 1);  // logged, not heard
  run("xQxM<state on.json>", {});
  EXPECT_NE(support::slurp(dir.file("on.json")).find("\"message\": \"Sound on\""), std::string::npos);
  EXPECT_EQ(support::slurp(dir.file("settings")), "aids = on\nsound = on\n");
  // The journal's M, replayed, is no key of this keyboard: nothing switches.
  const auto replayed = support::run_program(
      support::dorple_bin(), {"--headless", "--settings", "settings", "--replay", "m.journal"}, o);
  EXPECT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(support::slurp(dir.file("settings")), "aids = on\nsound = on\n");

  run("xQM<state classic.json>", {"--classic"});
  run("xQ<state plain.json>", {"--classic"});
  EXPECT_EQ(support::slurp(dir.file("settings")), "aids = on\nsound = on\n");
  EXPECT_EQ(support::slurp(dir.file("classic.json")), support::slurp(dir.file("plain.json")));
}

// The menu before the game (continue an interrupted one?) plays the title
// tune, which goes on into the title; M there switches the sound and says so.
TEST(GameSound, TheMenuPlaysTheTitleTuneAndTakesM) {
  support::TempDir dir;
  support::RunOptions o;
  o.cwd = dir.path().string();
  fs::create_directories(dir.file("state/dorplewander"));
  ASSERT_EQ(support::run_program(support::dorple_bin(),
                                 {"--headless", "--seed", "7", "--journal",
                                  "state/dorplewander/2026-12-20T10-00-00.journal", "--keys", "xQ<Right><wait 8>"},
                                 o).status, 0);
  support::write_text(dir.file("settings"), "aids = off\n");
  o.env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
           "XDG_STATE_HOME=" + dir.file("state")};
  const auto r = support::run_program(
      support::dorple_bin(),
      {"--settings", "settings", "--sound-log", "m.log", "--keys", "M<shot menu.png>N<Enter>QQ<Space>"}, o);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> log = lines(dir.file("m.log"));
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "0 title menu");
  EXPECT_EQ(log[1], "0 title phase:title");
  EXPECT_EQ(support::slurp(dir.file("settings")), "aids = off\nsound = off\n");
  support::PngImage menu;
  ASSERT_TRUE(support::read_png(dir.file("menu.png"), &menu));
  int lit = 0;  // "Sound off" under the question
  for (int y = 160; y < 168; ++y)
    for (int x = 70; x < 130; ++x) lit += menu.indices[size_t(y * menu.width + x)] == 15;
  EXPECT_GT(lit, 20);
}

// The window plays through SDL's audio device (its dummy driver here: the
// device's thread pulls the mixer's samples as a sound card would) and ends
// as always; two people at the keyboard hear both ending phrases.
TEST(GameSound, TheWindowPlaysThroughTheAudioDevice) {
  support::TempDir dir;
  support::RunOptions o;
  o.cwd = dir.path().string();
  // The offscreen driver's GL keeps memory for the process, as in the
  // front end tests (the x11 window with the dummy audio driver runs clean).
  o.env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
  const auto r = support::run_program(
      support::dorple_bin(),
      {"--classic", "--no-journal", "--settings", "settings", "--seed", "7", "--sound-log", "w.log",
       "--keys", "xQ<Right><wait 30>Q<wait 5>x"},
      o);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> log = lines(dir.file("w.log"));
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.front(), "0 title phase:title");
  EXPECT_EQ(log[log.size() - 2].substr(log[log.size() - 2].find(' ')), " win phase:ending");
  EXPECT_EQ(log.back().substr(log.back().find(' ')), " loss phase:ending");
}

}  // namespace
