#include "retrieval/pipeline_sizer.h"

#include <algorithm>

namespace fhr {

namespace {

// A round counts as faster than the last one only by this margin: noise in
// the timing must not grow the window.
constexpr double kGrowthMargin = 1.1;
// The weight of each new article in the running size estimate (1/8).
constexpr std::size_t kEstimateWeight = 8;

}  // namespace

PipelineSizer::PipelineSizer(PipelineLimits limits)
    : limits_(limits),
      target_bytes_(std::clamp(limits.start_bytes, limits.min_bytes, limits.max_bytes)),
      estimate_(std::max<std::size_t>(limits.first_article_guess, 1)) {}

std::size_t PipelineSizer::window() const {
  return std::clamp<std::size_t>(target_bytes_ / estimate_, 1, std::max<std::size_t>(limits_.max_requests, 1));
}

void PipelineSizer::Start(Clock::time_point now) {
  round_start_ = now;
  round_size_ = window();
  round_replies_ = round_bytes_ = round_refusals_ = 0;
}

void PipelineSizer::OnArticle(std::size_t bytes, Clock::time_point now) {
  // Moves an eighth of the way (rounded up, so it gets there) to each new
  // size: one huge article does not shrink the window at once, a run of
  // them does.
  if (bytes >= estimate_) {
    estimate_ += (bytes - estimate_ + kEstimateWeight - 1) / kEstimateWeight;
  } else {
    estimate_ -= (estimate_ - bytes + kEstimateWeight - 1) / kEstimateWeight;
  }
  estimate_ = std::max<std::size_t>(estimate_, 1);
  round_bytes_ += bytes;
  OnReply(now);
}

void PipelineSizer::OnRefusal(Clock::time_point now) {
  ++round_refusals_;
  OnReply(now);
}

void PipelineSizer::OnReply(Clock::time_point now) {
  if (++round_replies_ >= round_size_) EndRound(now);
}

void PipelineSizer::EndRound(Clock::time_point now) {
  const double seconds = std::chrono::duration<double>(now - round_start_).count();
  // A round read in no measurable time came from buffers: as fast as can be.
  const double rate = seconds > 0 ? static_cast<double>(round_bytes_) / seconds : best_rate_ * 2 + 1;
  const bool refusing = round_refusals_ * 2 > round_replies_;
  const bool slowed = best_rate_ > 0 && rate * 2 < best_rate_;
  if (refusing || slowed) {
    // Less in flight for a server that says no or falls behind; its new pace
    // is the one to improve on.
    target_bytes_ = std::max(target_bytes_ / 2, limits_.min_bytes);
    best_rate_ = rate;
  } else {
    if (rate > last_rate_ * kGrowthMargin) target_bytes_ = std::min(target_bytes_ * 2, limits_.max_bytes);
    best_rate_ = std::max(best_rate_, rate);
  }
  last_rate_ = rate;
  Start(now);
}

}  // namespace fhr
