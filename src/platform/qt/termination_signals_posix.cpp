// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// A self-pipe: the handler writes the signal's number, the one thing it may do
// safely at any moment; the event loop reads it and calls the program there.
#include <fcntl.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <utility>
#include <vector>

#include "platform/qt/termination_signals.h"

namespace tokeiro {
namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

std::atomic<int> writeEnd{-1};  // lock-free, so the handler may read it

void NoteSignal(int signal) {
  const int savedErrno = errno;
  const auto number = static_cast<unsigned char>(signal);
  // A full pipe drops the byte: tens of thousands are waiting already.
  [[maybe_unused]] const ssize_t written = ::write(writeEnd.load(std::memory_order_relaxed), &number, 1);
  errno = savedErrno;
}

struct SelfPipe {
  int readEnd = -1;
  int writeEnd = -1;
};

// Made once and never closed: a handler still running on another thread while
// a watch goes never writes to a closed or reused descriptor.
const SelfPipe& ProcessPipe() {
  static const SelfPipe pipe = [] {
    SelfPipe made;
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
      made.readEnd = ends[0];
      made.writeEnd = ends[1];
    }
    return made;
  }();
  return pipe;
}

std::vector<int> ReadArrived(int readEnd) {
  std::vector<int> arrived;
  unsigned char numbers[256];
  for (;;) {
    const ssize_t count = ::read(readEnd, numbers, sizeof numbers);
    if (count > 0) {
      arrived.insert(arrived.end(), numbers, numbers + count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      return arrived;  // EAGAIN: nothing more
    }
  }
}

bool Ignored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

class TerminationSignals::Watch {
 public:
  explicit Watch(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
    const SelfPipe& pipe = ProcessPipe();
    if (pipe.readEnd < 0) return;  // the signals keep their default: a forced end
    ReadArrived(pipe.readEnd);     // what came after an earlier watch had gone
    writeEnd.store(pipe.writeEnd);
    notifier_ = std::make_unique<QSocketNotifier>(pipe.readEnd, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this, readEnd = pipe.readEnd] { Deliver(readEnd); });
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      struct sigaction current {};
      if (::sigaction(kSignals[i], nullptr, &current) != 0 || Ignored(current)) continue;
      struct sigaction action {};
      action.sa_handler = NoteSignal;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESTART;
      installed_[i] = ::sigaction(kSignals[i], &action, &previous_[i]) == 0;
    }
  }

  ~Watch() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      if (installed_[i]) ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
  }

  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

 private:
  // Everything is read before the first call, so that a call that lets events
  // run does not see the same bytes again.
  void Deliver(int readEnd) {
    for (const int signal : ReadArrived(readEnd)) onSignal_(signal);
  }

  std::function<void(int)> onSignal_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::array<struct sigaction, kSignals.size()> previous_{};
  std::array<bool, kSignals.size()> installed_{};
};

TerminationSignals::TerminationSignals(std::function<void(int signal)> onSignal)
    : watch_(std::make_unique<Watch>(std::move(onSignal))) {}

TerminationSignals::~TerminationSignals() = default;

}  // namespace tokeiro
