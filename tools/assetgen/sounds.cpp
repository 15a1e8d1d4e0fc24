// The twelve sound clips, synthesised at 44100 Hz, mono, and written as Ogg Vorbis: a tenth of
// the bytes of PCM, and decoded by the mixer's built-in decoder on every platform.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>

#include "assetgen.hpp"

namespace cw::assetgen {

namespace {

// Each clip function adds its voices into a silent buffer of doubles, scales the peak and, unless
// the clip loops, fades both ends; WriteSounds then hands the buffer to WriteOgg. Times are given
// in seconds and become sample indices through this rate, which the encoder is given too, so pitch
// and length stay right together.
constexpr int kRate = 44100;
// Synthesised tones are simple: quality 0.4 (about 70 kbit/s) is clean for them.
constexpr float kVorbisQuality = 0.4f;
constexpr int kOggSerial = 0x43575344;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

// A fixed-seed generator, so every build writes the same bytes.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed) {}
  double Next() {  // -1..1
    // A linear congruential step; the unsigned multiply wraps modulo 2^32, which is what keeps the
    // sequence the same on every platform.
    state = state * 1664525u + 1013904223u;
    // The low 8 bits, the least random ones, are dropped. The remaining 24 bits give 0 -> -1 and
    // 2^24 - 1 -> just under 1, so 1 itself is never returned; CoinShower relies on that for its
    // indices.
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
  }
};

Samples Silence(double seconds) {
  return Samples(static_cast<size_t>(seconds * kRate), 0.0);
}

double T(size_t i) {
  return static_cast<double>(i) / kRate;
}

// A bell-like tone: a few inharmonic partials with their own decays.
void AddBell(Samples& s, double start, double freq, double amp, double decay) {
  // Each row is a frequency ratio, a level and a decay speed. With decay 0.35 the 4.2 partial
  // fades with a time constant of 0.35 / 3.2, about 0.11 s, so the tone loses its brightness
  // first.
  const double partials[][3] = {
      {1.0, 1.0, 1.0}, {2.0, 0.45, 1.6}, {3.01, 0.22, 2.4}, {4.2, 0.12, 3.2}};
  const size_t first = static_cast<size_t>(start * kRate);
  // A bell has no length of its own: it rings to the end of the buffer, and the caller's FadeEnds
  // takes down what is left. A start beyond the end adds nothing.
  for (size_t i = first; i < s.size(); ++i) {
    const double t = T(i - first);
    // A 4 ms ramp from zero, since an abrupt start would click.
    const double attack = std::min(1.0, t / 0.004);
    double v = 0;
    for (const auto& p : partials)
      v += p[1] * std::sin(2 * kPi * freq * p[0] * t) * std::exp(-t * p[2] / decay);
    s[i] += amp * attack * v;
  }
}

void AddTone(Samples& s, double start, double len, double freq, double amp, double decay) {
  const size_t first = static_cast<size_t>(start * kRate);
  // A tone reaching past the buffer is cut at its end.
  const size_t last = std::min(s.size(), first + static_cast<size_t>(len * kRate));
  for (size_t i = first; i < last; ++i) {
    // The envelope is a 3 ms attack, an exponential decay and a 10 ms release. The release counts
    // down from `last`, so a tone that was cut short still ends near zero: its final sample is
    // scaled by 1/441.
    const double t = T(i - first);
    const double env =
        std::min(1.0, t / 0.003) * std::exp(-t / decay) * std::min(1.0, (T(last - i)) / 0.01);
    s[i] += amp * env * std::sin(2 * kPi * freq * t);
  }
}

// Noise through a two-pole band-pass whose centre may move, shaped by an envelope.
void AddNoise(Samples& s, double start, double len, uint32_t seed,
              const std::function<double(double)>& centre, double q,
              const std::function<double(double)>& env, double amp) {
  Noise n(seed);
  const size_t first = static_cast<size_t>(start * kRate);
  const size_t last = std::min(s.size(), first + static_cast<size_t>(len * kRate));
  double y1 = 0, y2 = 0;
  for (size_t i = first; i < last; ++i) {
    const double t = T(i - first);
    const double w = 2 * kPi * centre(t) / kRate;
    // The pole radius: a higher q brings it nearer 1 and narrows the band. At 4000 Hz and q 2, w
    // is about 0.57 and r about 0.87. The centre must stay above 0 Hz, or r reaches 1 and the
    // filter no longer settles.
    const double r = std::exp(-w / (2 * q));
    const double x = n.Next();
    // The factor 1 - r roughly offsets the gain of the resonance, so narrow bands don't come out
    // far louder than wide ones.
    const double y = (1 - r) * x + 2 * r * std::cos(w) * y1 - r * r * y2;
    y2 = y1;
    y1 = y;
    // The envelope gets the fraction of the length, 0 to 1, whereas `centre` gets seconds.
    s[i] += amp * env(t / len) * y;
  }
}

void Normalise(Samples& s, double peak) {
  double m = 0;
  for (double v : s) m = std::max(m, std::fabs(v));
  // A silent buffer has no peak to scale by; returning here avoids dividing by zero.
  if (m <= 0) return;
  for (double& v : s) v *= peak / m;
}

// Linear ramps that bring the very first and last samples to exactly 0. Run it after Normalise: it
// can only lower levels, so the peak stays within the limit. A time shorter than one sample leaves
// that end alone.
void FadeEnds(Samples& s, double in, double out) {
  const size_t a = static_cast<size_t>(in * kRate), b = static_cast<size_t>(out * kRate);
  for (size_t i = 0; i < a && i < s.size(); ++i)
    s[i] *= static_cast<double>(i) / static_cast<double>(a);
  for (size_t i = 0; i < b && i < s.size(); ++i)
    s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(b);
}

Samples Button() {
  Samples s = Silence(0.06);
  AddTone(s, 0, 0.06, 1800, 0.6, 0.008);
  AddTone(s, 0, 0.06, 900, 0.4, 0.012);
  AddNoise(
      s, 0, 0.02, 11, [](double) { return 4000.0; }, 2.0, [](double u) { return 1 - u; }, 0.5);
  Normalise(s, 0.7);
  FadeEnds(s, 0.0005, 0.01);
  return s;
}

// The band rises from 2500 to 3940 Hz over the clip. Raising u to 0.6 moves the loudest point
// forward, to about 0.31 of the length instead of the middle.
Samples CardSlide() {
  Samples s = Silence(0.16);
  AddNoise(
      s, 0, 0.16, 21, [](double t) { return 2500 + 9000 * t; }, 1.5,
      [](double u) { return std::sin(kPi * std::pow(u, 0.6)); }, 1.0);
  Normalise(s, 0.6);
  FadeEnds(s, 0.002, 0.02);
  return s;
}

Samples Flip() {
  Samples s = Silence(0.09);
  AddNoise(
      s, 0, 0.05, 31, [](double) { return 3200.0; }, 1.2, [](double u) { return std::exp(-u * 5); },
      1.0);
  AddTone(s, 0, 0.09, 180, 0.5, 0.02);
  Normalise(s, 0.65);
  FadeEnds(s, 0.0005, 0.02);
  return s;
}

Samples GameChime() {
  Samples s = Silence(0.9);
  AddBell(s, 0.00, 1046.5, 0.5, 0.35);  // C6
  AddBell(s, 0.12, 1568.0, 0.45, 0.4);  // G6
  AddBell(s, 0.24, 2093.0, 0.35, 0.45);
  Normalise(s, 0.75);
  FadeEnds(s, 0.001, 0.1);
  return s;
}

// Two swishes whose bands fall from 6000 to 3600 Hz, overlapping by 20 ms. Their seeds differ so
// that the second is not a copy of the first.
Samples Deal() {
  Samples s = Silence(0.22);
  AddNoise(
      s, 0, 0.12, 41, [](double t) { return 6000 - 20000 * t; }, 1.3,
      [](double u) { return std::sin(kPi * u); }, 0.8);
  AddNoise(
      s, 0.1, 0.12, 42, [](double t) { return 6000 - 20000 * t; }, 1.3,
      [](double u) { return std::sin(kPi * u); }, 0.6);
  AddTone(s, 0.2, 0.02, 1200, 0.2, 0.005);
  Normalise(s, 0.6);
  FadeEnds(s, 0.002, 0.02);
  return s;
}

Samples Pop() {
  Samples s = Silence(0.2);
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = T(i);
    const double f = 320 + 900 * (1 - std::exp(-t / 0.03));
    // The pitch glides from 320 Hz towards 1220 Hz, so the phase is summed sample by sample; sin(2
    // * pi * f * t) with a changing f would sound at the wrong pitch.
    phase += 2 * kPi * f / kRate;
    s[i] = std::sin(phase) * std::min(1.0, t / 0.004) * std::exp(-t / 0.05);
  }
  Normalise(s, 0.7);
  FadeEnds(s, 0.0005, 0.03);
  return s;
}

Samples CoinTick() {
  Samples s = Silence(0.1);
  AddTone(s, 0, 0.1, 2637, 0.6, 0.025);
  AddTone(s, 0, 0.1, 3951, 0.35, 0.018);
  AddTone(s, 0, 0.1, 5274, 0.15, 0.012);
  Normalise(s, 0.6);
  FadeEnds(s, 0.0005, 0.015);
  return s;
}

Samples OpenTable() {
  Samples s = Silence(0.55);
  AddNoise(
      s, 0, 0.3, 51, [](double t) { return 800 + 5000 * t; }, 0.9,
      [](double u) { return std::sin(kPi * u) * 0.8; }, 0.5);
  AddBell(s, 0.12, 784.0, 0.35, 0.25);
  AddBell(s, 0.22, 1174.7, 0.35, 0.3);
  Normalise(s, 0.7);
  FadeEnds(s, 0.002, 0.08);
  return s;
}

Samples WinJingle() {
  Samples s = Silence(1.2);
  const double notes[] = {523.25, 659.25, 783.99, 1046.5, 1318.5};
  // Notes enter 0.09 s apart and later ones ring longer, from 0.25 to 0.45; the last starts at
  // 0.36 s, ahead of the closing pair at 0.5 s.
  for (int i = 0; i < 5; ++i) AddBell(s, 0.09 * i, notes[i], 0.4, 0.25 + 0.05 * i);
  AddBell(s, 0.5, 1046.5, 0.3, 0.5);
  AddBell(s, 0.5, 1568.0, 0.25, 0.5);
  Normalise(s, 0.8);
  FadeEnds(s, 0.001, 0.15);
  return s;
}

// A shower of coins that loops without a seam: pings wrap round the end of the buffer.
Samples CoinShower() {
  Samples s = Silence(2.0);
  // Start, pitch and level are drawn from this one sequence in turn, so adding or reordering a
  // draw changes every later ping.
  Noise rnd(61);
  const size_t n = s.size();
  const double freqs[] = {2349, 2637, 2960, 3136, 3520, 3951};
  for (int k = 0; k < 70; ++k) {
    const double start = (rnd.Next() * 0.5 + 0.5) * static_cast<double>(n);
    // Maps -1..1 to 0..5.999, which truncates to an index from 0 to 5. The factor must follow the
    // size of `freqs`.
    const double f = freqs[static_cast<size_t>((rnd.Next() * 0.5 + 0.5) * 5.999)];
    const double amp = 0.25 + 0.2 * (rnd.Next() * 0.5 + 0.5);
    const size_t len = static_cast<size_t>(0.12 * kRate);
    for (size_t i = 0; i < len; ++i) {
      const double t = T(i);
      const double v = amp * std::min(1.0, t / 0.001) *
                       (std::sin(2 * kPi * f * t) * std::exp(-t / 0.03) +
                        0.4 * std::sin(2 * kPi * f * 1.5 * t) * std::exp(-t / 0.02));
      // With 88200 samples, a ping starting at 88000 continues at index 0 after 200 samples.
      s[(static_cast<size_t>(start) + i) % n] += v;
    }
  }
  // No FadeEnds here or in Ambient: a fade would be heard as a dip each time the loop comes round.
  Normalise(s, 0.7);
  return s;
}

// A soft pad: every partial completes whole cycles over the loop, so the end meets the start.
Samples Ambient() {
  const double len = 6.0;
  Samples s = Silence(len);
  const double chord[] = {130.81, 164.81, 196.0, 246.94, 329.63};  // C E G B E
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = T(i);
    double v = 0;
    for (int k = 0; k < 5; ++k) {
      // Rounds to the nearest multiple of 1/6 Hz: 130.81 * 6 = 784.86 becomes 785 cycles, or
      // 130.83 Hz. The octave at 2 * f then fits the loop as well.
      const double f = std::round(chord[k] * len) / len;
      // Each note swells between 0.2 and 1.0, k + 1 times per loop; the offset k keeps the notes
      // from swelling together.
      const double swell = 0.6 + 0.4 * std::sin(2 * kPi * (k + 1) * t / len + k);
      v += swell * (std::sin(2 * kPi * f * t) + 0.25 * std::sin(2 * kPi * 2 * f * t));
    }
    s[i] = v;
  }
  Normalise(s, 0.45);
  return s;
}

Samples HandDing() {
  Samples s = Silence(0.45);
  AddBell(s, 0, 1318.5, 0.4, 0.18);
  AddBell(s, 0.1, 1046.5, 0.4, 0.22);
  Normalise(s, 0.7);
  FadeEnds(s, 0.001, 0.06);
  return s;
}

// Ogg Vorbis at a fixed quality and stream serial, so every build writes the same bytes. The last
// page's granule position is the clip's exact length in samples.
bool WriteOgg(const std::string& path, const Samples& s) {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, kRate, kVorbisQuality) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, kOggSerial);
  ogg_page page;
  // The page points into memory owned by the stream, so it is written out before the stream is
  // used again.
  const auto put = [&] {
    f.write(reinterpret_cast<const char*>(page.header), page.header_len);
    f.write(reinterpret_cast<const char*>(page.body), page.body_len);
  };
  ogg_packet identification;
  ogg_packet comments;
  ogg_packet codebooks;
  // Vorbis requires these three headers first and in this order, ahead of any audio packet.
  vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
  ogg_stream_packetin(&stream, &identification);
  ogg_stream_packetin(&stream, &comments);
  ogg_stream_packetin(&stream, &codebooks);
  // The headers end a page of their own, as players expect.
  while (ogg_stream_flush(&stream, &page) != 0) put();

  // Encodes every block the samples so far allow. Pages come out as they fill; what remains in the
  // stream waits for a later call or the final flush.
  const auto drain = [&] {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) put();
      }
    }
  };
  // Feeding the clip in pieces keeps the encoder's analysis buffer small instead of growing it to
  // the whole clip.
  constexpr size_t kChunk = 4096;
  for (size_t at = 0; at < s.size(); at += kChunk) {
    const size_t n = std::min(kChunk, s.size() - at);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (size_t i = 0; i < n; ++i)
      buffer[0][i] = static_cast<float>(std::clamp(s[at + i], -1.0, 1.0));
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    drain();
  }
  // Without this call the last samples would stay inside the encoder and no packet would be marked
  // as the end of the stream.
  vorbis_analysis_wrote(&dsp, 0);  // the end of the clip
  drain();
  while (ogg_stream_flush(&stream, &page) != 0) put();
  // Released in the reverse order of setup, because the block refers to the DSP state and that to
  // `info`.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return static_cast<bool>(f);
}

}  // namespace

// Stops at the first clip that fails, leaving the earlier files in place. The report is appended
// to, so on failure it holds the lines of the finished clips followed by the error.
bool WriteSounds(const std::string& soundDir, std::string& report) {
  // The first entry of each pair becomes the file name, so "popup" is written as popup.ogg from
  // Pop.
  const std::pair<const char*, Samples (*)()> clips[] = {
      {"button", Button},  {"card", CardSlide},  {"flip", Flip},       {"game", GameChime},
      {"deal", Deal},      {"popup", Pop},       {"credit", CoinTick}, {"open", OpenTable},
      {"win1", WinJingle}, {"win2", CoinShower}, {"ambient", Ambient}, {"hand", HandDing}};
  for (const auto& [name, make] : clips) {
    const Samples s = make();
    const std::string path = soundDir + "/" + name + ".ogg";
    if (!WriteOgg(path, s)) {
      report += "cannot write " + path + "\n";
      return false;
    }
    char line[96];
    std::snprintf(line, sizeof line, "%s %.3f s\n", name, static_cast<double>(s.size()) / kRate);
    report += line;
  }
  return true;
}

}  // namespace cw::assetgen
