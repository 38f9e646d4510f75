/*
 * Keeps a heap of timed callbacks and builds on it an ad network whose loads end in an error.
 * Requests wrap their callback in a closure and post it at now_, the time the last pump read. The
 * next pump reads the clock again and delivers what is due, so callers get their answer outside
 * the request itself. Banners reach the same queue through a function given to them at creation.
 */
#include "platform/AdSdk.h"

#include <algorithm>

#include "platform/Engine.h"

namespace platform {

namespace {

struct EntryOrder {
  template <class E>
  bool operator()(const E& a, const E& b) const {
    // The std heap functions keep the greatest element in front, so the comparison is reversed: of
    // (due 5, seq 1) and (due 5, seq 2), seq 1 comes out first.
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
};

}  // namespace

void AdEventQueue::post(Micros due, std::function<void()> event) {
  events_.push_back(Entry{due, nextSeq_++, std::move(event)});
  std::push_heap(events_.begin(), events_.end(), EntryOrder{});
}

void AdEventQueue::deliver(Micros now) {
  const std::uint64_t limit = nextSeq_;
  while (!events_.empty()) {
    const Entry& top = events_.front();
    // Posts made during this call are due now at the earliest, so none of
    // them can sit in front of an older entry that is due.
    if (top.due > now || top.seq >= limit) break;
    std::pop_heap(events_.begin(), events_.end(), EntryOrder{});
    // The event leaves the heap before it runs, because it may post another, and that can
    // reallocate events_ and leave top dangling.
    std::function<void()> event = std::move(events_.back().event);
    events_.pop_back();
    if (event) event();
  }
}

AdError noFillError() {
  return AdError{3, "No fill."};
}

// ---------------------------------------------------------------------------
// NoFillAdSdk
// ---------------------------------------------------------------------------
namespace {

class NoFillBanner final : public BannerView, public std::enable_shared_from_this<NoFillBanner> {
 public:
  explicit NoFillBanner(std::function<void(std::function<void()>)> post) : post_(std::move(post)) {}
  void loadAd(const AdRequest&) override {
    if (destroyed_) return;
    // A weak pointer keeps the queued failure from holding a dropped banner alive; destroyed_ is
    // checked again on delivery because destroy() may come in between.
    std::weak_ptr<NoFillBanner> self = weak_from_this();
    post_([self] {
      auto b = self.lock();
      if (!b || b->destroyed_) return;
      if (auto handler = b->onBannerAdLoadFailed) handler(noFillError());
    });
  }
  void show() override {}
  void hide() override {}
  void destroy() override { destroyed_ = true; }

 private:
  std::function<void(std::function<void()>)> post_;
  bool destroyed_ = false;
};

}  // namespace

NoFillAdSdk::NoFillAdSdk() = default;
NoFillAdSdk::~NoFillAdSdk() = default;

void NoFillAdSdk::requestConsentInfoUpdate(ConsentCallback done) {
  postNow([done = std::move(done)] {
    if (done) done(std::nullopt);
  });
}

void NoFillAdSdk::initialize(InitCallback done) {
  postNow([done = std::move(done)] {
    if (done) done(InitializationStatus{{{"nofill", true}}});
  });
}

std::shared_ptr<BannerView> NoFillAdSdk::createBanner(const std::string&, AdSize, AdPosition) {
  // Counts loadAd calls rather than banners created. The captured this ties the banner to the SDK:
  // loadAd must not run after the SDK is gone.
  return std::make_shared<NoFillBanner>([this](std::function<void()> e) {
    ++loads_;
    postNow(std::move(e));
  });
}

void NoFillAdSdk::loadInterstitial(const std::string&, const AdRequest&,
                                   LoadCallback<InterstitialAd> done) {
  ++loads_;
  postNow([done = std::move(done)] {
    if (done) done(nullptr, noFillError());
  });
}

void NoFillAdSdk::loadRewarded(const std::string&, const AdRequest&,
                               LoadCallback<RewardedAd> done) {
  ++loads_;
  postNow([done = std::move(done)] {
    if (done) done(nullptr, noFillError());
  });
}

void NoFillAdSdk::loadRewardedInterstitial(const std::string&, const AdRequest&,
                                           LoadCallback<RewardedInterstitialAd> done) {
  ++loads_;
  postNow([done = std::move(done)] {
    if (done) done(nullptr, noFillError());
  });
}

void NoFillAdSdk::pump(Engine& engine) {
  now_ = engine.time().realNowMicros();
  queue_.deliver(now_);
}

}  // namespace platform
