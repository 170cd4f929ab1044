// sound.cpp: the sound sink of a run: the audio device, the recording of
// --sound-wav, or none.
#include "platform/sound.h"

#include <vector>

#include "platform/frontend.h"
#include "platform/platform.h"
#include "platform/safefile.h"

namespace plat {
namespace {

// --sound-wav: every page flip renders one frame's samples; the whole run
// is written as 16-bit mono PCM when the program ends.
class Recording : public SoundSink {
 public:
  Recording(SoundSource* source, const char* path) : source_(source), path_(path) {}
  void flipped() override {
    const size_t at = samples_.size();
    samples_.resize(at + SOUND_FRAME_SAMPLES);
    source_->render(samples_.data() + at, SOUND_FRAME_SAMPLES);
  }
  void close() override {
    write_file(path_, "the sound recording", [this](std::FILE* f) {
      const uint32_t bytes = uint32_t(samples_.size() * 2);
      const uint32_t head[] = {0x46464952, 36 + bytes, 0x45564157, 0x20746d66, 16,
                               0x00010001, SOUND_RATE, SOUND_RATE * 2, 0x00100002,
                               0x61746164, bytes};  // RIFF, WAVE, fmt (PCM mono), data
      uint8_t le[sizeof head];
      for (size_t i = 0; i < sizeof head / 4; ++i)
        for (size_t b = 0; b < 4; ++b) le[i * 4 + b] = uint8_t(head[i] >> (8 * b));
      std::vector<uint8_t> data(samples_.size() * 2);
      for (size_t i = 0; i < samples_.size(); ++i) {
        data[2 * i] = uint8_t(uint16_t(samples_[i]));
        data[2 * i + 1] = uint8_t(uint16_t(samples_[i]) >> 8);
      }
      return std::fwrite(le, 1, sizeof le, f) == sizeof le &&
             std::fwrite(data.data(), 1, data.size(), f) == data.size();
    });
  }

 private:
  SoundSource* source_;
  const char* path_;
  std::vector<int16_t> samples_;
};

SoundSink* running = nullptr;

}  // namespace

SoundSink* open_sound(SoundSource* source) {
  close_sound();
  if (const char* wav = plat_sound_wav()) return running = new Recording(source, wav);
  if (plat_headless()) return nullptr;
  const char* why = nullptr;
  running = open_audio_device(source, &why);
  // A person is told; a run with a key script (a test, a demo) goes on silently.
  if (!running && why && !plat_journal_options().scripted)
    plat_message("warning: no sound (%s); the game goes on silently", why);
  return running;
}

SoundSink* sound_sink() { return running; }

void close_sound() {
  if (!running) return;
  running->close();
  delete running;
  running = nullptr;
}

}  // namespace plat

bool plat_sound_heard() { return plat::shows_frames(); }
