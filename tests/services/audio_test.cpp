/*
 * Tests sound from the file bytes up to the device: the length read from an Ogg Vorbis stream, the
 * recording backend, the timeline in TimedAudioSource, and the SDL and silent backends. Time moves
 * by explicit calls to Advance, in seconds, so the expected starts and ends can be worked out by
 * adding up the steps. TimedAudioSource decides when a sound begins and ends and tells its
 * subclass through the StartVoice and StopVoice hooks, which VoiceLog records here. The AudioTest
 * fixture supplies a folder with short clips and a log. Tests that choose an SDL driver set the
 * environment variable before they open the audio.
 */
#include <gtest/gtest.h>

#include <cstdlib>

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
#include "support/ogg_vorbis.hpp"
#include "support/temp_folder.hpp"

namespace cw {
namespace {

using test::TempFolder;

// The position of the Ogg page that starts at `at`, and the page's end.
std::uint64_t Granule(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint64_t g = 0;
  // The position is eight bytes, lowest first, from offset 6 of the page, so the loop starts at
  // the top byte and shifts down. Bytes D0 07 followed by zeros give 0x07D0 = 2000.
  for (int i = 7; i >= 0; --i) g = g << 8 | b[at + 6 + static_cast<std::size_t>(i)];
  return g;
}
// Byte 26 of a page counts its segments, a table of that many one-byte lengths follows from byte
// 27, and then the data. A page with one segment of 30 bytes ends at 27 + 1 + 30 = 58. The header
// and its table must lie inside the buffer.
std::size_t PageEnd(const std::vector<std::uint8_t>& b, std::size_t at) {
  const std::size_t segments = b[at + 26];
  std::size_t end = at + 27 + segments;
  for (std::size_t i = 0; i < segments; ++i) end += b[at + 27 + i];
  return end;
}

TEST(OggVorbisLength, MeasuresTheStreamAndRejectsOtherBytes) {
  const std::vector<std::uint8_t> good = test::EncodeOggVorbis(8000, 2000);
  ASSERT_TRUE(OggVorbisLengthSeconds(good));
  // The length is samples divided by sample rate: 2000 / 8000 = 0.25.
  EXPECT_DOUBLE_EQ(*OggVorbisLengthSeconds(good), 0.25);
  EXPECT_DOUBLE_EQ(*OggVorbisLengthSeconds(test::EncodeOggVorbis(22050, 22050)), 1.0);
  EXPECT_DOUBLE_EQ(*OggVorbisLengthSeconds(test::EncodeOggVorbis(44100, 100000)), 100000 / 44100.0);

  // A file cut inside its last page plays the pages before it.
  const std::vector<std::uint8_t> long_clip = test::EncodeOggVorbis(8000, 80000);
  std::vector<std::size_t> pages;
  // Each page ends where the next begins, so following PageEnd from 0 lists the start of every
  // page.
  for (std::size_t at = 0; at < long_clip.size(); at = PageEnd(long_clip, at)) pages.push_back(at);
  // Two pages go to the headers, as the "headers only" case below shows, so four leave at least
  // two with sound: one to cut and one to remain whole.
  ASSERT_GE(pages.size(), 4u);
  std::vector<std::uint8_t> cut = long_clip;
  // Forty bytes reach past the fixed 27-byte page header, so the position of the last page can
  // still be read although the page is incomplete. The length must come from the page before it
  // all the same.
  cut.resize(pages.back() + 40);
  ASSERT_TRUE(OggVorbisLengthSeconds(cut));
  EXPECT_DOUBLE_EQ(*OggVorbisLengthSeconds(cut),
                   static_cast<double>(Granule(long_clip, pages[pages.size() - 2])) / 8000.0);
  // The uncut clip lasts 80000 / 8000 = 10 seconds.
  EXPECT_LT(*OggVorbisLengthSeconds(cut), 10.0);

  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  // The offsets follow the Ogg and Vorbis layout. Byte 4 of a page is the version and bytes 14 to
  // 17 the stream's serial number. The first packet starts at 28, after 27 header bytes and a
  // table of one entry; its name starts at 1 and its sample rate fills four bytes from 12. Cutting
  // at 60 leaves two bytes of the second page, as the first ends at 58.
  const Case cases[] = {
      {"empty", [](std::vector<std::uint8_t>& b) { b.clear(); }},
      {"not Ogg", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }},
      {"another Ogg version", [](std::vector<std::uint8_t>& b) { b[4] = 1; }},
      {"not Vorbis", [](std::vector<std::uint8_t>& b) { b[28 + 1] = 'X'; }},
      {"zero sample rate",
       [](std::vector<std::uint8_t>& b) { std::fill_n(b.begin() + 28 + 12, 4, 0); }},
      {"a second stream", [](std::vector<std::uint8_t>& b) { b[PageEnd(b, 0) + 14] ^= 0x5a; }},
      {"headers only", [](std::vector<std::uint8_t>& b) { b.resize(PageEnd(b, PageEnd(b, 0))); }},
      {"a page past the end", [](std::vector<std::uint8_t>& b) { b.resize(60); }},
      {"PCM in RIFF",
       [](std::vector<std::uint8_t>& b) {
         b.assign({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
       }},
  };
  for (const Case& c : cases) {
    // Each case damages its own copy, so the faults do not add up.
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    EXPECT_FALSE(OggVorbisLengthSeconds(bytes)) << c.name;
  }
}

// Gives each test a sound folder with two valid clips and one file that is not Ogg, and a log that
// the backends write to. Backends made inside a test are local to it and so are destroyed before
// these members.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(assets_ / "Sounds");
    // A quarter of a second and a whole second at 8 kHz.
    test::WriteBytes(assets_ / "Sounds/button.ogg", test::EncodeOggVorbis(8000, 2000));
    test::WriteBytes(assets_ / "Sounds/win1.ogg", test::EncodeOggVorbis(8000, 8000));
    test::WriteBytes(assets_ / "Sounds/bad.ogg", {'n', 'o', 'p', 'e'});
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
  // The recorder makes up for a missing file with a clip of default length, so code under test can
  // run without the sound files. The SDL and silent backends return null here.
  const AudioClipPtr missing = audio.LoadClip("Sounds/hand");
  ASSERT_TRUE(missing);
  EXPECT_DOUBLE_EQ(missing->LengthSeconds(), audio.DefaultLength());
  // A file that exists but cannot be measured is refused and logged, and is not given the default
  // length.
  EXPECT_FALSE(audio.LoadClip("Sounds/bad"));
  EXPECT_EQ(log_.Count("bad.ogg"), 1u);
  // Names that are empty, absolute, climb with ".." or have an empty part give no clip.
  for (const char* path : {"", "Sounds/../../etc/passwd", "/etc/passwd", "Sounds//x"}) {
    EXPECT_FALSE(audio.LoadClip(path)) << path;
  }
}

TEST_F(AudioTest, RecorderSeesDelaysAndOverlaps) {
  RecordingAudio audio(log_, assets_.Path());
  AudioSource& effects = audio.CreateSource("audioSource");
  const AudioClipPtr button = audio.LoadClip("Sounds/button");
  const AudioClipPtr win = audio.LoadClip("Sounds/win1");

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
  // A record carries the time on the audio clock at the call, here after one step of 0.1.
  EXPECT_DOUBLE_EQ(second.time, 0.1);
  EXPECT_FLOAT_EQ(second.volume, 1.0f);
  const AudioRecord& delayed = audio.Records()[2];
  EXPECT_EQ(delayed.call, AudioCall::PlayDelayed);
  EXPECT_EQ(delayed.clip, "Sounds/win1");
  EXPECT_DOUBLE_EQ(delayed.delay, 0.5);
  EXPECT_EQ(effects.Clip(), win) << "the delayed clip becomes the main clip";

  // OneShotCount is reached through TimedAudioSource. The cast relies on the recorder creating its
  // sources as that type, since static_cast does not check it at run time.
  auto& timed = static_cast<TimedAudioSource&>(effects);
  EXPECT_EQ(timed.OneShotCount(), 2u);
  audio.Advance(0.2);  // t = 0.3: the first click (0.25 s) is over, the second is not
  EXPECT_EQ(timed.OneShotCount(), 1u);
  audio.Advance(0.1);  // t = 0.4: both clicks over; the win waits until 0.6
  EXPECT_EQ(timed.OneShotCount(), 0u);
  // A source that is still waiting out its delay already counts as playing.
  EXPECT_TRUE(effects.IsPlaying());
  audio.Advance(1.1);  // t = 1.5: started at 0.6, plays 1 s
  EXPECT_TRUE(effects.IsPlaying());
  // The win began at 0.6 and lasts one second, so it is over at 1.6.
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
  // 6000 frames of a sixtieth make 100 seconds, far beyond the one-second clip, so only looping
  // can keep it playing.
  for (int frame = 0; frame < 6000; ++frame) audio.Advance(1.0 / 60.0);
  EXPECT_TRUE(ambient.IsPlaying());
  ambient.Stop();
  EXPECT_FALSE(ambient.IsPlaying());
  // The record of a Stop call also holds the volume and loop setting that the source had at that
  // moment.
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
    // A negative value means the voice has not been stopped; StopVoice and the checks below rely
    // on it.
    double stoppedAt = -1.0;
  };
  std::vector<Voice> voices;
  double now = 0.0;
  void Step(double seconds) {
    // The clock moves first, so whatever Advance starts or stops is stamped with the end of the
    // step. A sound that ends at 0.5 within a step to 0.6 is recorded as stopped at 0.6.
    now += seconds;
    Advance(seconds);
  }

 protected:
  int StartVoice(const AudioClip& clip, float volume, bool loop) override {
    voices.push_back({clip.Name(), volume, loop, now});
    // The handle is the index in the list. Entries are not removed, so a handle stays valid after
    // its voice stops.
    return static_cast<int>(voices.size()) - 1;
  }
  void StopVoice(int voice) override {
    ASSERT_LT(voice, static_cast<int>(voices.size()));
    // Stopping the same voice a second time would be an error in the timeline, so it fails here.
    EXPECT_LT(voices[voice].stoppedAt, 0.0) << "stopped twice";
    voices[voice].stoppedAt = now;
  }
  void SetVoiceVolume(int voice, float volume) override { voices[voice].volume = volume; }
};

TEST(TimedAudioSource, DrivesVoicesOnEngineTime) {
  const auto clip = std::make_shared<AudioClip>("Sounds/card", 0.5);
  VoiceLog source;
  source.SetVolume(0.8f);
  source.PlayOneShot(clip, 0.5f);
  ASSERT_EQ(source.voices.size(), 1u);
  EXPECT_FLOAT_EQ(source.voices[0].volume, 0.4f) << "a one-shot is scaled by the source volume";

  // Due at 0.25: the step to 0.2 must not start it and the step to 0.3 must.
  source.PlayDelayed(clip, 0.25);
  source.Step(0.2);
  EXPECT_EQ(source.voices.size(), 1u) << "started before its delay";
  source.Step(0.1);
  ASSERT_EQ(source.voices.size(), 2u);
  // The main clip sounds at the source volume itself, without the one-shot's extra factor.
  EXPECT_FLOAT_EQ(source.voices[1].volume, 0.8f);
  source.Step(0.3);  // t = 0.6: the one-shot ended at 0.5
  EXPECT_DOUBLE_EQ(source.voices[0].stoppedAt, 0.6);
  EXPECT_LT(source.voices[1].stoppedAt, 0.0);

  // A loop switched on while playing once: at the end the sound goes on, looping.
  source.SetLoop(true);
  source.Step(0.3);  // the delayed clip ran out at 0.75
  // The voice started without looping ends and a third one with looping takes over, so the change
  // shows up as a new voice and not as a change to the old one.
  ASSERT_EQ(source.voices.size(), 3u);
  EXPECT_TRUE(source.voices[2].loop);
  EXPECT_DOUBLE_EQ(source.voices[1].stoppedAt, 0.9);

  // A change of source volume also reaches a main voice that is already sounding.
  source.SetVolume(0.25f);
  EXPECT_FLOAT_EQ(source.voices[2].volume, 0.25f);
  source.SetLoop(false);
  // The step is as long as the clip, so the pass under way must end within it.
  source.Step(0.5);  // the loop plays out its current pass and stops
  EXPECT_DOUBLE_EQ(source.voices[2].stoppedAt, 1.4);
  EXPECT_FALSE(source.IsPlaying());

  // With a looping main clip and a one-shot both sounding, Stop has to end both, which the loop
  // over all voices confirms.
  source.SetLoop(true);
  source.Play();
  source.PlayOneShot(clip, 1.0f);
  source.Stop();
  for (const VoiceLog::Voice& voice : source.voices) EXPECT_GE(voice.stoppedAt, 0.0);
  EXPECT_FALSE(source.IsPlaying());
}

TEST(TimedAudioSource, IgnoresNullClipsAndOddTimes) {
  VoiceLog source;
  source.PlayOneShot(nullptr, 1.0f);
  source.PlayDelayed(nullptr, 1.0);
  // No clip has been set yet, so Play has nothing to start.
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
  const auto clip = std::make_shared<AudioClip>("Sounds/flip", 0.5);
  source.SetClip(clip);
  source.Play();
  // Negative and zero steps must neither end the sound nor restart it.
  source.Step(-1.0);
  source.Step(0.0);
  EXPECT_TRUE(source.IsPlaying());
  // Volumes above 1 are held at 1.
  source.SetVolume(3.0f);
  EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
  source.SetClip(std::make_shared<AudioClip>("Sounds/deal", 0.5));
  EXPECT_FALSE(source.IsPlaying()) << "changing the clip stops the old one";
}

// The real backend on SDL's dummy driver, and the silent one, keep the same timing.
TEST_F(AudioTest, DeviceAndSilentBackendsKeepTime) {
  struct Backend {
    const char* name;
    // Each backend is built by a function with the same signature, so one body runs against the
    // interface for all of them.
    std::function<std::unique_ptr<IAudio>(ILog&, std::string)> open;
  };
  const Backend backends[] = {
      {"device", [](ILog& log, std::string dir) { return OpenAudio(log, std::move(dir)); }},
      {"device, clips decoded when first played",
       [](ILog& log, std::string dir) {
         return OpenAudio(log, std::move(dir), ClipDecoding::Later);
       }},
      {"device not yet asked to open",
       [](ILog& log, std::string dir) {
         return OpenAudio(log, std::move(dir), ClipDecoding::Later, DeviceOpening::WhenAsked);
       }},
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
    // Unlike the recorder, these backends give null for a file that is not there.
    EXPECT_FALSE(audio->LoadClip("Sounds/missing"));
    AudioSource& effects = audio->CreateSource("audioSource");
    // The main clip runs from 0.5 to 0.75 and the one-shot below from 0.6 to 0.85, so at 0.8 the
    // one-shot alone keeps the source playing, and at 0.9 nothing does.
    effects.PlayDelayed(button, 0.5);
    audio->Advance(0.6);
    EXPECT_TRUE(effects.IsPlaying());
    effects.PlayOneShot(button, 1.0f);
    audio->Advance(0.2);  // t = 0.8: the main clip ended at 0.75, the one-shot plays to 0.85
    EXPECT_TRUE(effects.IsPlaying());
    audio->Advance(0.1);
    EXPECT_FALSE(effects.IsPlaying());
  }
}

// Clips decoded later are decoded one at a time, each once, whether played first or not; clips
// decoded at load leave nothing to do.
TEST_F(AudioTest, ClipsDecodedLaterAreDecodedOneAtATimeEachOnce) {
  // SDL's dummy device, whatever the machine has: without a device the audio is silent and
  // decodes nothing.
  ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
  {
    // The block around this backend closes it before the next one opens.
    std::unique_ptr<IAudio> later = OpenAudio(log_, assets_.Path(), ClipDecoding::Later);
    const AudioClipPtr button = later->LoadClip("Sounds/button");
    // The same path is loaded twice on purpose: one clip is played and the other is left waiting.
    const AudioClipPtr again = later->LoadClip("Sounds/button");
    ASSERT_TRUE(button);
    ASSERT_TRUE(again);
    EXPECT_FALSE(later->LoadClip("Sounds/missing"));
    AudioSource& effects = later->CreateSource("audioSource");
    effects.PlayOneShot(again, 1.0f);  // decoded as it is played
    later->Advance(0.01);
    EXPECT_TRUE(effects.IsPlaying());
    // Of the two clips loaded, playing has already decoded one, so the first call finds one to do
    // and the second finds none. The missing file adds no work.
    EXPECT_TRUE(DecodeNextClip(*later));
    EXPECT_FALSE(DecodeNextClip(*later));
  }
  std::unique_ptr<IAudio> atLoad = OpenAudio(log_, assets_.Path());
  ASSERT_TRUE(atLoad->LoadClip("Sounds/button"));
  // Here the default options decode during LoadClip, so no clip is left waiting.
  EXPECT_FALSE(DecodeNextClip(*atLoad));
}

// A device opened when asked (the page's first touch) sounds nothing before, decodes nothing
// before, and then gives the loop that plays meanwhile its voice; a one-shot from before stays
// unheard, one after is heard.
TEST_F(AudioTest, ADeviceOpenedWhenAskedSoundsTheLoopThatPlaysFromThen) {
  ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
  std::unique_ptr<IAudio> audio =
      OpenAudio(log_, assets_.Path(), ClipDecoding::AtLoad, DeviceOpening::WhenAsked);
  const AudioClipPtr button = audio->LoadClip("Sounds/button");
  const AudioClipPtr loop = audio->LoadClip("Sounds/win1");
  ASSERT_TRUE(button);
  ASSERT_TRUE(loop);
  EXPECT_NEAR(loop->LengthSeconds(), 1.0, 0.01);
  AudioSource& ambient = audio->CreateSource("ambientSource");
  ambient.SetLoop(true);
  ambient.SetClip(loop);
  // The loop starts at 0.5, so it is already running on the timeline at 0.6 although no device is
  // open.
  ambient.PlayDelayed(loop, 0.5);
  AudioSource& effects = audio->CreateSource("audioSource");
  audio->Advance(0.6);
  effects.PlayOneShot(button, 1.0f);
  EXPECT_TRUE(ambient.IsPlaying());
  // IsPlaying follows the timeline and SoundingChannels the device, so the two can differ as long
  // as the device is closed.
  EXPECT_EQ(SoundingChannels(*audio), 0);
  // Decoding was requested at load, but with the device still closed it is put off, so both clips
  // are waiting.
  EXPECT_TRUE(DecodeNextClip(*audio)) << "both clips still wait";
  EXPECT_TRUE(DecodeNextClip(*audio)) << "and nothing was decoded before the device opened";

  ASSERT_TRUE(OpenAudioDevice(*audio));
  // The one-shot began at 0.6 and would last until 0.85, so it is still within its time and is
  // left out because it began before the device opened.
  EXPECT_EQ(SoundingChannels(*audio), 1) << "the loop, not the one-shot from before";
  ASSERT_TRUE(OpenAudioDevice(*audio)) << "asked again: still open, nothing doubled";
  EXPECT_EQ(SoundingChannels(*audio), 1);
  effects.PlayOneShot(button, 1.0f);
  EXPECT_EQ(SoundingChannels(*audio), 2);
  EXPECT_FALSE(DecodeNextClip(*audio)) << "both were decoded as they were played";
  ambient.Stop();
  // The second one-shot lasts 0.25, so a step of 0.3 finishes it; the loop was stopped by hand.
  audio->Advance(0.3);
  EXPECT_EQ(SoundingChannels(*audio), 0);
}

// A device that cannot open when asked leaves the audio silent, with its timing, and is not
// tried at every touch.
TEST_F(AudioTest, ADeviceThatCannotOpenWhenAskedStaysSilent) {
  // A driver name that SDL does not know makes opening the device fail on any machine.
  ASSERT_EQ(setenv("SDL_AUDIODRIVER", "no-such-driver", 1), 0);
  std::unique_ptr<IAudio> audio =
      OpenAudio(log_, assets_.Path(), ClipDecoding::Later, DeviceOpening::WhenAsked);
  const AudioClipPtr button = audio->LoadClip("Sounds/button");
  ASSERT_TRUE(button);
  AudioSource& effects = audio->CreateSource("audioSource");
  EXPECT_FALSE(OpenAudioDevice(*audio));
  EXPECT_FALSE(OpenAudioDevice(*audio));
  // Two requests leave a single log line, which shows that the second did not try again.
  EXPECT_EQ(log_.Count("no audio device"), 1u);
  // Without a device no decoding is needed, so the waiting clip is not offered as work.
  EXPECT_FALSE(DecodeNextClip(*audio));
  effects.PlayOneShot(button, 1.0f);
  // The timing goes on without sound: the 0.25-second clip still plays at 0.2 and is over at 0.3.
  audio->Advance(0.2);
  EXPECT_TRUE(effects.IsPlaying());
  EXPECT_EQ(SoundingChannels(*audio), 0);
  audio->Advance(0.1);
  EXPECT_FALSE(effects.IsPlaying());
  // The variable belongs to the whole process, so it is set back to a driver that opens for tests
  // that run afterwards.
  ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
}

}  // namespace
}  // namespace cw
