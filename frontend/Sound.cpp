/*
 * Maps clip names to a few sounds, computes their waveforms and mixes them into SDL's audio
 * stream. AudioPlayer::open() synthesises each sound once, then starts the device; play() only
 * queues a voice that points into a finished clip. SDL's audio thread calls callback(), whose
 * mix() adds up the voices and drops those that have ended. The voice list is thus shared by two
 * threads: play() takes the device lock, which SDL also holds while the callback runs.
 */
#include "frontend/Sound.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace frontend {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// Headroom for overlapping voices: two at full level add up to 0.9, while three reach 1.35 and are
// cut by the clamp in mix().
constexpr float kMasterVolume = 0.45f;
constexpr std::size_t kMaxVoices = 12;

bool contains(const std::string& hay, std::string_view needle) {
  return hay.find(needle) != std::string::npos;
}

// The buffer's length fixes the clip's length, since tone() and tick() add into it and never grow
// it: 0.16 s gives 7056 samples.
std::vector<float> silence(float seconds) {
  return std::vector<float>(static_cast<std::size_t>(seconds * static_cast<float>(kSampleRate)),
                            0.0f);
}

float at(std::size_t i) {
  return static_cast<float>(i) / static_cast<float>(kSampleRate);
}

/// A tone with a short attack and an exponential decay, added into `out` from `start` seconds.
void tone(std::vector<float>& out, float start, float freq, float volume, float decay,
          float length) {
  const auto from = static_cast<std::size_t>(start * kSampleRate);
  const auto n = static_cast<std::size_t>(length * kSampleRate);
  for (std::size_t i = 0; i < n && from + i < out.size(); ++i) {
    const float t = at(i);
    // The volume climbs over the first 4 ms, about 176 samples, and falls to 37% each time `decay`
    // seconds pass.
    const float env = std::min(1.0f, t / 0.004f) * std::exp(-t / decay);
    out[from + i] += volume * env * std::sin(kTwoPi * freq * t);
  }
}

/// Noise with a fast decay (the mechanical part of clicks and the till).
void tick(std::vector<float>& out, float start, float volume, float decay) {
  std::uint32_t r = 0x1234567u;  // fixed seed: a click sounds the same every time
  const auto from = static_cast<std::size_t>(start * kSampleRate);
  float low = 0.0f;
  // Stops after six decay times, where the level is down to about 0.25%; with a decay of 0.005
  // that is 30 ms.
  for (std::size_t i = 0; from + i < out.size() && at(i) < decay * 6.0f; ++i) {
    // Relies on unsigned wrap-around. The top 24 bits, 0 to 16777215, then divide and shift into
    // the range from -1 to just under 1.
    r = r * 1664525u + 1013904223u;
    const float white = static_cast<float>(r >> 8) / 8388608.0f - 1.0f;
    low += 0.35f * (white - low);  // soften the hiss
    out[from + i] += volume * std::exp(-at(i) / decay) * low;
  }
}

}  // namespace

Sound soundFor(std::string_view clip) {
  std::string s(clip);
  // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The first match wins, so the order of these tests decides names that fit several:
  // "CounterClick" is a Counter, and "advance_click" a Van because it contains "van".
  if (contains(s, "beep") || contains(s, "scan")) return Sound::Beep;
  if (contains(s, "cash") || contains(s, "coin") || contains(s, "money")) return Sound::Cash;
  if (contains(s, "counter") || contains(s, "bill") || contains(s, "gift") ||
      contains(s, "reward") || contains(s, "bonus"))
    return Sound::Counter;
  if (contains(s, "van") || contains(s, "truck") || contains(s, "horn") || contains(s, "notif") ||
      contains(s, "arriv"))
    return Sound::Van;
  if (contains(s, "click") || contains(s, "key") || contains(s, "btn") || contains(s, "button"))
    return Sound::Click;
  return Sound::SoftClick;
}

std::vector<float> synthesise(Sound sound) {
  std::vector<float> out;
  switch (sound) {
    case Sound::Beep:  // the scanner: one clean high tone
      out = silence(0.16f);
      tone(out, 0.0f, 1850.0f, 0.6f, 0.09f, 0.16f);
      break;
    case Sound::Click:
      out = silence(0.05f);
      tick(out, 0.0f, 0.8f, 0.005f);
      tone(out, 0.0f, 2400.0f, 0.25f, 0.008f, 0.05f);
      break;
    case Sound::Cash:  // drawer clack, then two bells
      out = silence(0.75f);
      tick(out, 0.0f, 0.9f, 0.012f);
      for (float f : {2093.0f, 2637.0f}) {
        // The lower bell starts first, at 0.06 s, and the higher at 0.14 s; the latter ends at
        // 0.74 s, just inside the 0.75 s buffer.
        const float start = f < 2500.0f ? 0.06f : 0.14f;
        tone(out, start, f, 0.32f, 0.22f, 0.6f);
        tone(out, start, f * 2.76f, 0.08f, 0.1f, 0.3f);  // bell overtone
      }
      break;
    case Sound::Counter:  // two-note chime, high then low
      out = silence(0.6f);
      tone(out, 0.0f, 1318.5f, 0.4f, 0.18f, 0.35f);
      tone(out, 0.16f, 1046.5f, 0.4f, 0.22f, 0.44f);
      break;
    case Sound::Van: {  // two short honks of a two-tone horn
      out = silence(0.55f);
      for (float start : {0.0f, 0.28f}) {
        const auto from = static_cast<std::size_t>(start * kSampleRate);
        // This loop has no bounds check: the second honk ends at 0.28 + 0.2 = 0.48 s, within the
        // 0.55 s buffer. Longer or later honks need a longer buffer.
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.2f * kSampleRate); ++i) {
          const float t = at(i);
          const float env = std::min(1.0f, t / 0.01f) * std::min(1.0f, (0.2f - t) / 0.03f);
          float v = 0.0f;
          for (float f : {349.2f, 440.0f})
            for (int h = 1; h <= 5; h += 2)  // odd harmonics: a reedy square-ish tone
              v += std::sin(kTwoPi * f * static_cast<float>(h) * t) / static_cast<float>(h);
          // Harmonics 1, 3 and 5 weigh 1, 1/3 and 1/5, so two notes sum to at most 3.07, and 0.22
          // brings that to about 0.67, below clipping.
          out[from + i] += 0.22f * env * v;
        }
      }
      break;
    }
    case Sound::SoftClick:
      out = silence(0.04f);
      tick(out, 0.0f, 0.35f, 0.004f);
      break;
  }
  for (float& v : out) v = std::clamp(v, -1.0f, 1.0f);
  return out;
}

AudioPlayer::~AudioPlayer() {
  // Closing the device ends the callback before the voices and clips it reads are destroyed. A
  // non-zero device also means the audio subsystem is still held, as a failed open() gives it back
  // itself.
  if (device_) SDL_CloseAudioDevice(device_);
  if (device_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool hasSoundOutput() {
#ifdef __EMSCRIPTEN__
  return true;  // the browser's Web Audio, which plays once the player has touched the page
#else
  namespace fs = std::filesystem;
  // With an error code the filesystem calls do not throw, so a missing /dev/snd merely ends the
  // loop below.
  std::error_code ec;
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    for (const char* socket : {"pulse/native", "pipewire-0"})
      if (fs::exists(fs::path(run) / socket, ec)) return true;
  }
  for (fs::directory_iterator it("/dev/snd", ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind("pcm", 0) == 0) return true;
  return false;
#endif
}

bool AudioPlayer::open(std::string* error) {
  if (!hasSoundOutput()) {
    if (error) *error = "no sound output on this machine";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &AudioPlayer::callback;
  want.userdata = this;
  // Allowing no changes (the last 0) makes SDL convert for the hardware, so mix() can count on
  // mono floats at kSampleRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    if (error) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // The device opens paused, so the clips are complete before the callback first runs. They are
  // indexed by enum value: kSoundCount must match the number of Sound entries.
  for (std::size_t i = 0; i < kSoundCount; ++i) clips_[i] = synthesise(static_cast<Sound>(i));
  // Room for the full limit up front, so play() does not allocate while it holds the lock.
  voices_.reserve(kMaxVoices);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioPlayer::play(Sound sound) {
  // Muting only stops new sounds; voices already queued play to their end.
  if (!device_ || muted_) return;
  SDL_LockAudioDevice(device_);
  // New voices go to the back and mix() keeps the order when removing, so the front one is the
  // oldest.
  if (voices_.size() == kMaxVoices) voices_.erase(voices_.begin());  // the oldest gives way
  voices_.push_back(Voice{&clips_[static_cast<std::size_t>(sound)], 0});
  SDL_UnlockAudioDevice(device_);
}

void AudioPlayer::callback(void* self, std::uint8_t* stream, int bytes) {
  static_cast<AudioPlayer*>(self)->mix(reinterpret_cast<float*>(stream),
                                       static_cast<std::size_t>(bytes) / sizeof(float));
}

void AudioPlayer::mix(float* out, std::size_t frames) {
  // SDL expects the callback to fill the whole buffer, so with no voices this is what makes
  // silence.
  std::memset(out, 0, frames * sizeof(float));
  for (Voice& v : voices_) {
    // A clip's last part is usually shorter than the buffer: 1764 samples in buffers of 512 go out
    // as 512, 512, 512 and 228.
    const std::size_t n = std::min(frames, v.samples->size() - v.position);
    for (std::size_t i = 0; i < n; ++i) out[i] += kMasterVolume * (*v.samples)[v.position + i];
    v.position += n;
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return v.position >= v.samples->size(); }),
                voices_.end());
  for (std::size_t i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace frontend
