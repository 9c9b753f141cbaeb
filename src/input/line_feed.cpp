// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "input/line_feed.h"

#include <string>
#include <system_error>
#include <utility>

#include "platform/threads.h"

namespace kw::input {

namespace {

// Windows of a feed: the one the caller takes lines from, the one being
// read, and up to six read and waiting, so that a moment in which the
// caller's thread is held up (by the system's writing of the output, say)
// does not stop the reading, nor a slow read the caller.
constexpr std::size_t kWindows = 8;
// The reading thread, once out of windows, waits until this many are free:
// the two threads then meet about once every two windows, not every one.
constexpr std::size_t kWakeAt = 2;

// Thrown on the reading thread when the feed stops.
struct Stopped {};

}  // namespace

// The display of the reading thread: the bytes read are noted in the batch
// being filled, at the line being read, and told later on the caller's
// thread. The line reader tells nothing else.
class LineFeed::FetchRecorder : public ConversionDisplay {
 public:
  explicit FetchRecorder(LineFeed& feed) : feed_(feed) {}
  void BeginFile(bool, const std::string&) override {}
  void ShowBytesRead(std::int64_t bytesRead) override {
    feed_.filling_.fetched.emplace_back(feed_.filling_.lines.size(), bytesRead);
  }
  void ShowRecordCount(std::int32_t) override {}
  void WarnSingleReference(double, std::int64_t) override {}
  void RejectSource(std::int64_t) override {}

 private:
  LineFeed& feed_;
};

bool LineFeed::Worthwhile() { return platform::SeveralProcessors(); }

LineFeed::LineFeed(LineInput& input)
    : input_(input), display_(input.display), recorder_(std::make_unique<FetchRecorder>(*this)) {
  if (input_.readBuffer.WindowSize() > kLargestWindow) return;
  const std::size_t size = input_.readBuffer.WindowSize() + ReadBuffer::kSlack;
  for (std::size_t i = 1; i < kWindows; ++i) free_.push_back(std::make_unique<char[]>(size));
  input_.display = recorder_.get();
  UseWindowPool(input_, this);
  try {
    thread_ = platform::StartQuietThread([this] { Read(); });
  } catch (const std::system_error&) {
    UseWindowPool(input_, nullptr);
    input_.display = display_;
  }
}

LineFeed::~LineFeed() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
  UseWindowPool(input_, nullptr);
  input_.display = display_;
}

void LineFeed::Read() {
  bool ends = false;
  std::exception_ptr error;
  try {
    bool endOfInput = false;
    while (!endOfInput) {
      const TaggedLine line = ReadTaggedLine(input_, endOfInput);
      filling_.lines.push_back({static_cast<std::uint16_t>(line.text.data() - input_.readBuffer.Data()),
                                static_cast<std::uint16_t>(line.text.size()), static_cast<std::uint16_t>(line.tagEnd)});
    }
    ends = true;
  } catch (const Stopped&) {
    return;
  } catch (...) {
    error = std::current_exception();
  }
  try {
    Push(ends, error);
  } catch (const Stopped&) {
  }
}

std::unique_ptr<char[]> LineFeed::Take() {
  std::unique_lock lock(mutex_);
  if (free_.empty()) {
    readerWaits_ = true;
    changed_.wait(lock, [this] { return stop_ || free_.size() >= kWakeAt; });
    readerWaits_ = false;
  }
  if (stop_) throw Stopped{};
  std::unique_ptr<char[]> window = std::move(free_.back());
  free_.pop_back();
  return window;
}

void LineFeed::HandOn(std::unique_ptr<char[]> window) {
  filling_.base = window.get();
  filling_.window = std::move(window);
  Push(false, nullptr);
}

void LineFeed::Push(bool ends, std::exception_ptr error) {
  // The last batch's lines lie in the window the input keeps.
  if (!filling_.window) filling_.base = input_.readBuffer.Data();
  filling_.ends = ends;
  filling_.error = std::move(error);
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (stop_) throw Stopped{};
    ready_.push_back(std::move(filling_));
    filling_ = Batch{};
    if (!spareLines_.empty()) {
      filling_.lines = std::move(spareLines_.back());
      spareLines_.pop_back();
    }
    wake = takerWaits_;
  }
  if (wake) changed_.notify_all();
}

void LineFeed::NextBatch() {
  // What the reading told before the end of the batch, then its error.
  at_ = end_;
  ShowFetched();
  if (current_.error) std::rethrow_exception(std::exchange(current_.error, nullptr));
  std::unique_lock lock(mutex_);
  if (current_.window) free_.push_back(std::move(current_.window));
  current_.lines.clear();
  if (current_.lines.capacity() > 0) spareLines_.push_back(std::move(current_.lines));
  if (readerWaits_ && free_.size() >= kWakeAt) changed_.notify_all();
  if (ready_.empty()) {
    takerWaits_ = true;
    changed_.wait(lock, [this] { return !ready_.empty(); });
    takerWaits_ = false;
  }
  current_ = std::move(ready_.front());
  ready_.pop_front();
  at_ = current_.lines.data();
  end_ = at_ + current_.lines.size();
  fetchAt_ = 0;
  nextFetch_ = current_.fetched.empty() ? nullptr : at_ + current_.fetched.front().first;
}

void LineFeed::ShowFetched() {
  const auto taken = static_cast<std::size_t>(at_ - current_.lines.data());
  while (fetchAt_ < current_.fetched.size() && current_.fetched[fetchAt_].first <= taken) {
    if (display_ != nullptr) display_->ShowBytesRead(current_.fetched[fetchAt_].second);
    ++fetchAt_;
  }
  nextFetch_ = fetchAt_ < current_.fetched.size() ? current_.lines.data() + current_.fetched[fetchAt_].first : nullptr;
}

}  // namespace kw::input
