// Routines: C++20 coroutines that wait in game time, real time or for the
// next frame.
//
//   platform::Routine BillProducts() {
//     co_await platform::WaitForSeconds{delay};   // game time: stands still at speed 0
//     co_await platform::WaitForSecondsRealtime{1.0f};
//     co_await platform::NextFrame{};
//   }
//   startRoutine(BillProducts());
//
// A routine belongs to the component that started it. It runs synchronously up
// to its first wait, and is destroyed when its owner's object stops being
// active in the hierarchy (not when the component is merely disabled).
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace platform {

class Engine;
class Behaviour;

enum class Clock : std::uint8_t { Game, Real };

namespace detail {
/// Routine frames come from free lists by size, so a component that starts
/// the same routine again and again allocates only the first time.
void* takeFrame(std::size_t size);
void giveFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    Engine* engine = nullptr;
    std::uint32_t slot = 0;

    static void* operator new(std::size_t size) { return detail::takeFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      detail::giveFrame(frame, size);
    }

    Routine get_return_object() {
      return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    // An error inside a routine reaches whoever resumed it (the frame, and
    // from there the top of the program), not std::terminate.
    void unhandled_exception() { throw; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  /// Hands the coroutine over (to the engine).
  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_{};
};

namespace detail {
void scheduleResume(Routine::promise_type& p, Clock clock, double seconds);
}

/// Waits the given seconds of game time (scaled; stands still at game speed 0).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::scheduleResume(h.promise(), Clock::Game, seconds);
  }
  void await_resume() const noexcept {}
};

/// Waits the given seconds of real time (runs while the game speed is 0).
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::scheduleResume(h.promise(), Clock::Real, seconds);
  }
  void await_resume() const noexcept {}
};

/// Resumes in the next frame, whatever the game speed.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::scheduleResume(h.promise(), Clock::Real, 0.0);
  }
  void await_resume() const noexcept {}
};

}  // namespace platform
