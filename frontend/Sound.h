// Sounds made in code, one per kind of clip, played through SDL audio.
// A clip name picks its sound by what it contains (case-insensitive):
//   "beep", "scan"                      scanner beep
//   "click", "key", "btn", "button"     key click
//   "cash", "coin", "money"             till ka-ching
//   "counter", "bill", "gift", "reward", "bonus"    a two-note chime
//   "van", "truck", "horn", "notif", "arriv"    van horn (a delivery arriving)
// Anything else plays a soft click.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

enum class Sound : std::uint8_t { Beep, Click, Cash, Counter, Van, SoftClick };
constexpr std::size_t kSoundCount = 6;
constexpr int kSampleRate = 44100;

Sound soundFor(std::string_view clip);
/// Mono samples in [-1, 1] at kSampleRate.
std::vector<float> synthesise(Sound sound);

/// The audio device and a small mixer. Without an audio device the game
/// simply stays silent.
/// Whether this machine has somewhere to play sound: a sound server's socket
/// for this user, a sound card, or an audio driver the player chose for SDL.
/// Without one the game stays silent and asks no library to look, so nothing
/// is printed about missing sound.
bool hasSoundOutput();

class AudioPlayer {
 public:
  AudioPlayer() = default;
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  /// Opens the default output; false (with the reason in `error`) when there
  /// is none (hasSoundOutput false: nothing is tried).
  bool open(std::string* error);
  void play(Sound sound);
  void setMuted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }
  bool isOpen() const { return device_ != 0; }

 private:
  struct Voice {
    const std::vector<float>* samples;
    std::size_t position;
  };
  static void callback(void* self, std::uint8_t* stream, int bytes);
  void mix(float* out, std::size_t frames);

  std::uint32_t device_ = 0;
  std::array<std::vector<float>, kSoundCount> clips_;
  std::vector<Voice> voices_;  ///< guarded by the audio device lock
  bool muted_ = false;
};

}  // namespace frontend
