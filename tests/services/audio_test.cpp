/*
 * Checks how long WAV bytes are measured to last and how audio sources keep time. MakeWav builds
 * PCM files in memory; they go straight to WavLengthSeconds or, through the fixture, to disk for a
 * backend's LoadClip. Tests move time by hand with Advance or Step, so expected starts and ends
 * follow from clip lengths and delays. VoiceLog sits beneath TimedAudioSource and records the
 * voice calls the timeline makes, while the fixture tests look at whole backends through their
 * records and IsPlaying.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/recording_audio.hpp"
#include "backends/headless/recording_log.hpp"
#include "backends/sdl/sdl_audio.hpp"
#include "services/timed_audio.hpp"
#include "support/temp_folder.hpp"

namespace cw {
namespace {

using test::TempFolder;

// Low byte first, as RIFF wants: 22050 is 0x5622, so with four bytes it goes out as 22 56 00 00.
// At most four bytes may be asked for, since a shift by 32 on a 32-bit value is undefined.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Copies exactly four characters without the terminator, so a shorter tag has to be filled with
// spaces, as "fmt " is.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

// A mono 16-bit PCM file of `frames` samples at `rate`, with an odd-sized chunk before the data
// as some writers add.
std::vector<std::uint8_t> MakeWav(std::uint32_t rate, std::uint32_t frames,
                                  bool extraChunk = true) {
  // The body is built first because the RIFF size counts what follows the size field, starting at
  // WAVE. For 2000 samples with the extra chunk that is 4048 bytes, in a file of 4056.
  std::vector<std::uint8_t> body;
  PutTag(body, "WAVE");
  PutTag(body, "fmt ");
  PutLe(body, 16, 4);
  PutLe(body, 1, 2);         // PCM
  PutLe(body, 1, 2);         // mono
  PutLe(body, rate, 4);      // frames per second
  PutLe(body, rate * 2, 4);  // bytes per second
  PutLe(body, 2, 2);
  PutLe(body, 16, 2);
  if (extraChunk) {
    PutTag(body, "LIST");
    // The size says 3 although 4 bytes follow: RIFF leaves the pad byte out of the size. A reader
    // that doesn't skip it looks for the data tag one byte early.
    PutLe(body, 3, 4);
    body.insert(body.end(), {'a', 'b', 'c', 0});  // padded to even
  }
  PutTag(body, "data");
  PutLe(body, frames * 2, 4);
  // The mask keeps the sample in 16 bits; sample 66 is 66000 and wraps to 464.
  for (std::uint32_t i = 0; i < frames; ++i) PutLe(body, (i * 1000) & 0xffff, 2);
  std::vector<std::uint8_t> file;
  PutTag(file, "RIFF");
  PutLe(file, static_cast<std::uint32_t>(body.size()), 4);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

TEST(WavLength, MeasuresPcmAndRejectsOtherBytes) {
  // 2000 samples of 2 bytes at 16000 bytes per second give 0.25 s.
  const std::vector<std::uint8_t> good = MakeWav(8000, 2000);
  ASSERT_TRUE(WavLengthSeconds(good));
  EXPECT_DOUBLE_EQ(*WavLengthSeconds(good), 0.25);
  EXPECT_DOUBLE_EQ(*WavLengthSeconds(MakeWav(22050, 22050, false)), 1.0);

  std::vector<std::uint8_t> cut = good;
  cut.resize(cut.size() - 2000);  // data chunk says more than the file holds
  ASSERT_TRUE(WavLengthSeconds(cut));
  // Of 4000 data bytes 2000 are left, and those count: 2000 / 16000 = 0.125 s.
  EXPECT_DOUBLE_EQ(*WavLengthSeconds(cut), 0.125);

  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  // Offsets follow the layout of MakeWav: WAVE at 8, the fmt tag at 12, its size at 16, the byte
  // rate at 28, the LIST size at 40. A change to the header there moves these. A fmt size of 8
  // ends just before the byte rate, and the damaged LIST size becomes 65535 in a file of 4056
  // bytes.
  const Case cases[] = {
      {"empty", [](std::vector<std::uint8_t>& b) { b.clear(); }},
      {"not RIFF", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }},
      {"not WAVE", [](std::vector<std::uint8_t>& b) { b[8] = 'X'; }},
      {"no fmt before data", [](std::vector<std::uint8_t>& b) { b[12] = 'X'; }},
      {"zero byte rate", [](std::vector<std::uint8_t>& b) { std::fill_n(b.begin() + 28, 4, 0); }},
      {"short fmt", [](std::vector<std::uint8_t>& b) { b[16] = 8; }},
      {"chunk past the end",
       [](std::vector<std::uint8_t>& b) {
         b[40] = 0xff;
         b[41] = 0xff;
       }},
      {"header only", [](std::vector<std::uint8_t>& b) { b.resize(30); }},
  };
  for (const Case& c : cases) {
    // A new copy for each case, so that damage doesn't add up.
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    EXPECT_FALSE(WavLengthSeconds(bytes)) << c.name;
  }
}

// Gives each test its own asset folder with two good clips and one broken one. Clips are loaded by
// path without the .wav ending.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(assets_ / "Sounds");
    test::WriteBytes(assets_ / "Sounds/button.wav", MakeWav(8000, 2000));  // a quarter of a second
    test::WriteBytes(assets_ / "Sounds/win1.wav", MakeWav(8000, 8000));    // 1 s
    test::WriteBytes(assets_ / "Sounds/bad.wav", {'n', 'o', 'p', 'e'});
  }

  TempFolder assets_;
  RecordingLog log_;
};

TEST_F(AudioTest, RecorderLoadsClipsWithOrWithoutFiles) {
  RecordingAudio audio(log_, assets_.Path());
  const AudioClipPtr button = audio.LoadClip("Sounds/button");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->Name(), "Sounds/button");
  EXPECT_DOUBLE_EQ(button->LengthSeconds(), 0.25);
  // The recorder stands in a default length for a file that isn't there, so tests can run without
  // assets. A file that is there but can't be read gives null and one log entry.
  const AudioClipPtr missing = audio.LoadClip("Sounds/hand");
  ASSERT_TRUE(missing);
  EXPECT_DOUBLE_EQ(missing->LengthSeconds(), audio.DefaultLength());
  EXPECT_FALSE(audio.LoadClip("Sounds/bad"));
  EXPECT_EQ(log_.Count("bad.wav"), 1u);
  // Empty, climbing, absolute and doubled-slash paths give null, not the default-length clip that
  // a missing file gets.
  for (const char* path : {"", "Sounds/../../etc/passwd", "/etc/passwd", "Sounds//x"}) {
    EXPECT_FALSE(audio.LoadClip(path)) << path;
  }
}

TEST_F(AudioTest, RecorderSeesDelaysAndOverlaps) {
  RecordingAudio audio(log_, assets_.Path());
  AudioSource& effects = audio.CreateSource("audioSource");
  const AudioClipPtr button = audio.LoadClip("Sounds/button");
  const AudioClipPtr win = audio.LoadClip("Sounds/win1");

  // The clicks sound from 0 to 0.25 and from 0.1 to 0.35. The win is asked for at 0.1 with a delay
  // of 0.5, so it runs from 0.6 to 1.6.
  effects.PlayOneShot(button, 0.5f);
  audio.Advance(0.1);
  effects.PlayOneShot(button, 1.0f);  // over the first, which still sounds
  effects.PlayDelayed(win, 0.5);
  ASSERT_EQ(audio.Records().size(), 3u);
  const AudioRecord& first = audio.Records()[0];
  EXPECT_EQ(first.call, AudioCall::PlayOneShot);
  EXPECT_EQ(first.source, "audioSource");
  EXPECT_EQ(first.clip, "Sounds/button");
  EXPECT_FLOAT_EQ(first.volume, 0.5f);
  const AudioRecord& second = audio.Records()[1];
  EXPECT_DOUBLE_EQ(second.time, 0.1);
  EXPECT_FLOAT_EQ(second.volume, 1.0f);
  const AudioRecord& delayed = audio.Records()[2];
  EXPECT_EQ(delayed.call, AudioCall::PlayDelayed);
  EXPECT_EQ(delayed.clip, "Sounds/win1");
  EXPECT_DOUBLE_EQ(delayed.delay, 0.5);
  EXPECT_EQ(effects.Clip(), win) << "the delayed clip becomes the main clip";

  // The cast is unchecked: it relies on the recorder's sources being TimedAudioSource objects.
  // One-shots are counted apart from the main clip.
  auto& timed = static_cast<TimedAudioSource&>(effects);
  EXPECT_EQ(timed.OneShotCount(), 2u);
  audio.Advance(0.2);  // t = 0.3: the first click (0.25 s) is over, the second is not
  EXPECT_EQ(timed.OneShotCount(), 1u);
  audio.Advance(0.1);  // t = 0.4: both clicks over; the win waits until 0.6
  EXPECT_EQ(timed.OneShotCount(), 0u);
  // A main clip still waiting for its delay counts as playing.
  EXPECT_TRUE(effects.IsPlaying());
  audio.Advance(1.1);  // t = 1.5: started at 0.6, plays 1 s
  EXPECT_TRUE(effects.IsPlaying());
  audio.Advance(0.15);  // t = 1.65
  EXPECT_FALSE(effects.IsPlaying());
}

TEST_F(AudioTest, AmbientLoopRunsUntilStopped) {
  RecordingAudio audio(log_, assets_.Path());
  AudioSource& ambient = audio.CreateSource("ambientSource");
  ambient.SetClip(audio.LoadClip("Sounds/win1"));
  ambient.SetLoop(true);
  ambient.SetVolume(0.15f);
  EXPECT_FALSE(ambient.IsPlaying()) << "a source does not play on creation";
  ambient.PlayDelayed(ambient.Clip(), 0.5);
  // 6000 frames are 100 s, far beyond one pass of the 1 s clip, so only the loop can keep it
  // going.
  for (int frame = 0; frame < 6000; ++frame) audio.Advance(1.0 / 60.0);
  EXPECT_TRUE(ambient.IsPlaying());
  ambient.Stop();
  EXPECT_FALSE(ambient.IsPlaying());
  // The Stop record carries the source's volume and loop setting.
  const AudioRecord& last = audio.Records().back();
  EXPECT_EQ(last.call, AudioCall::Stop);
  EXPECT_FLOAT_EQ(last.volume, 0.15f);
  EXPECT_TRUE(last.loop);
}

// Stands in for a device: lists the sounds the timeline starts and stops, and when.
class VoiceLog final : public TimedAudioSource {
 public:
  VoiceLog() : TimedAudioSource("voices") {}
  struct Voice {
    std::string clip;
    float volume;
    bool loop;
    double startedAt;
    // Negative means still sounding.
    double stoppedAt = -1.0;
  };
  std::vector<Voice> voices;
  double now = 0.0;
  void Step(double seconds) {
    // The clock moves before the timeline runs, so starts and stops are stamped with the end of
    // the step, not the exact moment within it.
    now += seconds;
    Advance(seconds);
  }

 protected:
  int StartVoice(const AudioClip& clip, float volume, bool loop) override {
    voices.push_back({clip.Name(), volume, loop, now});
    // The handle is the index into voices. Entries are never removed, so old handles stay good.
    return static_cast<int>(voices.size()) - 1;
  }
  void StopVoice(int voice) override {
    ASSERT_LT(voice, static_cast<int>(voices.size()));
    EXPECT_LT(voices[voice].stoppedAt, 0.0) << "stopped twice";
    voices[voice].stoppedAt = now;
  }
  void SetVoiceVolume(int voice, float volume) override { voices[voice].volume = volume; }
};

TEST(TimedAudioSource, DrivesVoicesOnEngineTime) {
  // At 0.5 s long, the one-shot runs from 0 to 0.5 and the delayed clip from 0.25 to 0.75.
  const auto clip = std::make_shared<AudioClip>("Sounds/card", 0.5);
  VoiceLog source;
  source.SetVolume(0.8f);
  source.PlayOneShot(clip, 0.5f);
  ASSERT_EQ(source.voices.size(), 1u);
  EXPECT_FLOAT_EQ(source.voices[0].volume, 0.4f) << "a one-shot is scaled by the source volume";

  source.PlayDelayed(clip, 0.25);
  source.Step(0.2);
  EXPECT_EQ(source.voices.size(), 1u) << "started before its delay";
  source.Step(0.1);
  ASSERT_EQ(source.voices.size(), 2u);
  // The main clip plays at the source volume alone, with no one-shot scale.
  EXPECT_FLOAT_EQ(source.voices[1].volume, 0.8f);
  source.Step(0.3);  // t = 0.6: the one-shot ended at 0.5
  EXPECT_DOUBLE_EQ(source.voices[0].stoppedAt, 0.6);
  EXPECT_LT(source.voices[1].stoppedAt, 0.0);

  // A loop switched on while playing once: at the end the sound goes on, looping.
  source.SetLoop(true);
  source.Step(0.3);  // the delayed clip ran out at 0.75
  // The first voice was started without looping, so going on takes a new voice with the loop flag
  // set.
  ASSERT_EQ(source.voices.size(), 3u);
  EXPECT_TRUE(source.voices[2].loop);
  EXPECT_DOUBLE_EQ(source.voices[1].stoppedAt, 0.9);

  source.SetVolume(0.25f);
  EXPECT_FLOAT_EQ(source.voices[2].volume, 0.25f);
  source.SetLoop(false);
  // The step is a full clip length, so wherever the pass stood it has run out by t = 1.4.
  source.Step(0.5);  // the loop plays out its current pass and stops
  EXPECT_DOUBLE_EQ(source.voices[2].stoppedAt, 1.4);
  EXPECT_FALSE(source.IsPlaying());

  source.SetLoop(true);
  source.Play();
  source.PlayOneShot(clip, 1.0f);
  source.Stop();
  // Stop must end the one-shot as well as the looping main clip; a voice left running would still
  // hold -1.
  for (const VoiceLog::Voice& voice : source.voices) EXPECT_GE(voice.stoppedAt, 0.0);
  EXPECT_FALSE(source.IsPlaying());
}

TEST(TimedAudioSource, IgnoresNullClipsAndOddTimes) {
  VoiceLog source;
  source.PlayOneShot(nullptr, 1.0f);
  source.PlayDelayed(nullptr, 1.0);
  // No clip has been set yet, so there is nothing to play.
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
  const auto clip = std::make_shared<AudioClip>("Sounds/flip", 0.5);
  source.SetClip(clip);
  source.Play();
  // Zero and negative steps must neither end the clip nor disturb the source.
  source.Step(-1.0);
  source.Step(0.0);
  EXPECT_TRUE(source.IsPlaying());
  source.SetVolume(3.0f);
  EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
  source.SetClip(std::make_shared<AudioClip>("Sounds/deal", 0.5));
  EXPECT_FALSE(source.IsPlaying()) << "changing the clip stops the old one";
}

// The real backend on SDL's dummy driver, and the silent one, keep the same timing.
TEST_F(AudioTest, DeviceAndSilentBackendsKeepTime) {
  struct Backend {
    const char* name;
    std::function<std::unique_ptr<IAudio>(ILog&, std::string)> open;
  };
  const Backend backends[] = {
      {"device", [](ILog& log, std::string dir) { return OpenAudio(log, std::move(dir)); }},
      {"silent",
       [](ILog& log, std::string dir) {
         return std::make_unique<SilentAudio>(log, std::move(dir));
       }},
  };
  for (const Backend& backend : backends) {
    SCOPED_TRACE(backend.name);
    std::unique_ptr<IAudio> audio = backend.open(log_, assets_.Path());
    const AudioClipPtr button = audio->LoadClip("Sounds/button");
    ASSERT_TRUE(button);
    EXPECT_NEAR(button->LengthSeconds(), 0.25, 0.01);
    // Unlike the recorder, these backends give null for a missing file.
    EXPECT_FALSE(audio->LoadClip("Sounds/missing"));
    AudioSource& effects = audio->CreateSource("audioSource");
    effects.PlayDelayed(button, 0.5);
    audio->Advance(0.6);
    EXPECT_TRUE(effects.IsPlaying());
    // Started at 0.6, it overlaps the main clip; IsPlaying has to count one-shots too, or the
    // check at 0.8 fails.
    effects.PlayOneShot(button, 1.0f);
    audio->Advance(0.2);  // t = 0.8: the main clip ended at 0.75, the one-shot plays to 0.85
    EXPECT_TRUE(effects.IsPlaying());
    audio->Advance(0.1);
    EXPECT_FALSE(effects.IsPlaying());
  }
}

}  // namespace
}  // namespace cw
