// The sounds: each clip name finds its sound, and a machine without sound
// stays silent without a word.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <string>

#include "frontend/Sound.h"
#include "platform/AudioSource.h"

namespace {

TEST(Sound, ClipNamesPickTheirSoundAndEverySoundIsShortAndAudible) {
  const struct {
    const char* clip;
    frontend::Sound sound;
  } cases[] = {{"beep", frontend::Sound::Beep},       {"ScanBeep", frontend::Sound::Beep},
               {"click", frontend::Sound::Click},     {"clickbtn", frontend::Sound::Click},
               {"cash", frontend::Sound::Cash},       {"Casho", frontend::Sound::Cash},
               {"counter", frontend::Sound::Counter}, {"Billon", frontend::Sound::Counter},
               {"van", frontend::Sound::Van},         {"truck", frontend::Sound::Van},
               {"horn", frontend::Sound::Van},        {"scanner", frontend::Sound::Beep},
               {"gift", frontend::Sound::Counter},    {"notifi", frontend::Sound::Van},
               {"", frontend::Sound::SoftClick},      {"whoosh", frontend::Sound::SoftClick}};
  for (const auto& c : cases) EXPECT_EQ(frontend::soundFor(c.clip), c.sound) << c.clip;

  std::vector<std::vector<float>> all;
  for (std::size_t i = 0; i < frontend::kSoundCount; ++i) {
    const std::vector<float> s = frontend::synthesise(static_cast<frontend::Sound>(i));
    ASSERT_FALSE(s.empty());
    EXPECT_LE(s.size(), static_cast<std::size_t>(frontend::kSampleRate));  // at most a second
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.05f) << i;
    EXPECT_LE(peak, 1.0f) << i;
    EXPECT_LT(std::abs(s.back()), 0.05f) << i;  // ends quietly: no click at the cut
    for (const auto& other : all) EXPECT_NE(s, other) << i;
    all.push_back(s);
  }
}

TEST(Sound, AMachineWithoutSoundStaysSilentAndPrintsNothing) {
  if (frontend::hasSoundOutput()) GTEST_SKIP() << "this machine has a sound output";
  // Whatever is written to the error stream while the player opens goes to a file.
  std::FILE* caught = std::tmpfile();
  ASSERT_NE(caught, nullptr);
  std::fflush(stderr);
  const int saved = ::dup(2);
  ASSERT_GE(saved, 0);
  ::dup2(::fileno(caught), 2);
  std::string error;
  bool opened = true;
  {
    frontend::AudioPlayer player;
    opened = player.open(&error);
    player.play(frontend::Sound::Beep);  // playing with no output is no fault
  }
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::fseek(caught, 0, SEEK_END);
  const long written = std::ftell(caught);
  std::fclose(caught);
  EXPECT_FALSE(opened);
  EXPECT_EQ(error, "no sound output on this machine");
  EXPECT_EQ(written, 0) << "something was printed";
}

}  // namespace
