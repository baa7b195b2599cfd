#include "nts/qt/qt_key_exchanger.h"

#include <exception>
#include <utility>

#include "nts/key_exchange_outcome.h"

namespace tokeiro {

namespace {

// Deleted from the event loop: a notifier may be the sender of the running slot.
void DeleteLater(std::unique_ptr<QSocketNotifier>& notifier) {
  if (!notifier) return;
  notifier->setEnabled(false);
  notifier.release()->deleteLater();
}

}  // namespace

QtKeyExchanger::QtKeyExchanger(std::chrono::milliseconds timeout) : timeout_(timeout) {
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&wake_, &QTimer::timeout, [this] { Drive(); });
}

QtKeyExchanger::~QtKeyExchanger() { QtKeyExchanger::Abort(); }

void QtKeyExchanger::Start(const NtsKeyExchangeTarget& target,
                           std::function<void(const NtsKeyExchangeOutcome&)> done) {
  Abort();
  nts::KeyExchangeTarget clientTarget;
  clientTarget.host = target.host;
  clientTarget.addresses = target.addresses;
  clientTarget.extraCaFile = target.extraCaFile;
  clientTarget.timeout = timeout_;
  client_ = std::make_unique<nts::KeyExchangeClient>(std::move(clientTarget), clock_);
  done_ = std::move(done);
  // The first step from the event loop too: done never runs inside Start.
  wake_.start(0);
}

void QtKeyExchanger::Abort() {
  wake_.stop();
  DropNotifiers();
  done_ = nullptr;
  if (!client_) return;
  client_->Abort();
  client_.reset();
}

void QtKeyExchanger::Drive() {
  if (!client_) return;
  nts::KeyExchangeClient::Wait wait = nts::KeyExchangeClient::Wait::kDone;
  try {
    wait = client_->Step();
  } catch (const std::exception&) {
    client_->Abort();
  }
  if (wait != nts::KeyExchangeClient::Wait::kDone && !client_->done()) {
    WatchSocket(client_->socket(), wait);
    wake_.start(static_cast<int>(client_->TimeLeft().count()) + 1);
    return;
  }
  wake_.stop();
  DropNotifiers();
  NtsKeyExchangeOutcome outcome = nts::OutcomeOf(*client_);
  client_.reset();
  std::function<void(const NtsKeyExchangeOutcome&)> done = std::move(done_);
  done_ = nullptr;
  if (done) done(outcome);
}

void QtKeyExchanger::WatchSocket(nts::SocketHandle socket, nts::KeyExchangeClient::Wait wait) {
  if (socket != watchedSocket_) {
    DropNotifiers();
    watchedSocket_ = socket;
    readable_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    writable_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
    QObject::connect(readable_.get(), &QSocketNotifier::activated, [this] { Drive(); });
    QObject::connect(writable_.get(), &QSocketNotifier::activated, [this] { Drive(); });
  }
  readable_->setEnabled(wait == nts::KeyExchangeClient::Wait::kRead);
  writable_->setEnabled(wait == nts::KeyExchangeClient::Wait::kWrite);
}

void QtKeyExchanger::DropNotifiers() {
  DeleteLater(readable_);
  DeleteLater(writable_);
  watchedSocket_ = nts::kNoSocket;
}

}  // namespace tokeiro
