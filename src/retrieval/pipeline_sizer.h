#pragma once
// How many ARTICLE requests the get pass keeps in flight. A fixed count
// either starves a distant link (Tor: a round trip near a second) or piles
// megabytes on a near one, so the window is sized in bytes: it starts near
// one megabyte of requested articles, doubles while each round of replies
// comes faster than the one before, stays while the link is full, and halves
// when the server refuses most of a round or slows to under half of the pace
// it showed. Requests follow from the bytes through the average article size
// seen so far. Pure logic: the caller tells it what was read and when.
#include <chrono>
#include <cstddef>

namespace fhr {

struct PipelineLimits {
  std::size_t start_bytes = std::size_t{1} << 20;  // requested in flight at the start
  std::size_t max_bytes = std::size_t{4} << 20;    // the most ever outstanding
  std::size_t min_bytes = std::size_t{64} << 10;   // the least after shrinking
  // The article size assumed until articles were read: a few KB, as nym
  // mail mostly is.
  std::size_t first_article_guess = 6 * 1024;
  // Requests in flight at most, however small the articles: bounds the
  // commands sent ahead and the replies a drop could cost.
  std::size_t max_requests = 1024;
};

class PipelineSizer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit PipelineSizer(PipelineLimits limits = {});

  // Requests that may be outstanding now: at least one.
  std::size_t window() const;
  std::size_t target_bytes() const { return target_bytes_; }
  std::size_t article_estimate() const { return estimate_; }

  // The first requests went out at `now`: the first round starts.
  void Start(Clock::time_point now);
  // A reply was read at `now`: an article of `bytes`, or a refusal (a reply
  // that brought no article).
  void OnArticle(std::size_t bytes, Clock::time_point now);
  void OnRefusal(Clock::time_point now);

 private:
  void OnReply(Clock::time_point now);
  // A round (as many replies as the window held when it began) is complete.
  void EndRound(Clock::time_point now);

  PipelineLimits limits_;
  std::size_t target_bytes_;
  std::size_t estimate_;
  // The round under way: when it began, the replies it waits for and those
  // read so far, with their article bytes and refusals.
  Clock::time_point round_start_{};
  std::size_t round_size_ = 0;
  std::size_t round_replies_ = 0;
  std::size_t round_bytes_ = 0;
  std::size_t round_refusals_ = 0;
  // Bytes per second of the last round, and the best pace the server showed
  // at this window's current size or below.
  double last_rate_ = 0;
  double best_rate_ = 0;
};

}  // namespace fhr
