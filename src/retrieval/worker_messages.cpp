/*
 * Implements the reply channel and the bounded message queue, each guarded by one mutex with
 * condition variables. Post blocks on taken_ while the bound holds and the queue is full. Every
 * take signals taken_, and LiftBound releases all waiting posts. Take waits on posted_ for up to
 * its timeout.
 */
#include "retrieval/worker_messages.h"

namespace fhr {

void ReplyChannel::Answer(long long value) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The first answer wins; after Abandon an answer is dropped.
  if (answer_ || abandoned_) return;
  answer_ = value;
  changed_.notify_all();
}

void ReplyChannel::Abandon() {
  std::lock_guard<std::mutex> lock(mutex_);
  abandoned_ = true;
  changed_.notify_all();
}

std::optional<long long> ReplyChannel::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return answer_.has_value() || abandoned_; });
  // Holds the answer even if Abandon came later; empty only when Abandon came first.
  return answer_;
}

bool ReplyChannel::answered() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return answer_.has_value();
}

WorkerQueue::WorkerQueue(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

void WorkerQueue::Post(WorkerMessage message) {
  std::unique_lock<std::mutex> lock(mutex_);
  taken_.wait(lock, [this] { return !bounded_ || messages_.size() < capacity_; });
  messages_.push_back(std::move(message));
  posted_.notify_one();
}

void WorkerQueue::LiftBound() {
  std::lock_guard<std::mutex> lock(mutex_);
  bounded_ = false;
  taken_.notify_all();
}

// The caller must hold mutex_ and know the queue is not empty.
WorkerMessage WorkerQueue::TakeFront() {
  WorkerMessage message = std::move(messages_.front());
  messages_.pop_front();
  taken_.notify_all();
  return message;
}

std::optional<WorkerMessage> WorkerQueue::TryTake() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (messages_.empty()) return std::nullopt;
  return TakeFront();
}

std::optional<WorkerMessage> WorkerQueue::Take(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!posted_.wait_for(lock, timeout, [this] { return !messages_.empty(); })) return std::nullopt;
  return TakeFront();
}

std::size_t WorkerQueue::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_.size();
}

}  // namespace fhr
