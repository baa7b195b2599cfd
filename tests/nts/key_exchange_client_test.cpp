// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The key exchange's TLS client against chronyd's NTS server on loopback, a
// listener that never answers, a closed port, and scripted TLS servers of
// the test's own. Every server is on 127.0.0.1; no name is ever resolved.
#include <gtest/gtest.h>

#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "nts/key_exchange_client.h"
#include "nts/key_exchange_poll.h"
#include "nts/trust_store.h"
#include "nts_ke_bytes.h"
#include "nts_servers.h"
#include "scratch_directory.h"
#include "watchdog.h"

namespace tokeiro::nts {
namespace {

using namespace std::chrono_literals;
using testing::ChronydNtsServer;
using testing::ScriptedKeyExchangeServer;
using testing::SilentListener;

constexpr Ipv4Address kLoopback = 0x7F000001;
constexpr std::time_t kDay = std::time_t{24} * 60 * 60;  // s

class FakeMonotonicClock : public MonotonicClock {
 public:
  std::chrono::steady_clock::time_point Now() override { return now_; }
  void Advance(std::chrono::milliseconds by) { now_ += by; }

 private:
  std::chrono::steady_clock::time_point now_{};
};

KeyExchangeTarget LoopbackTarget(std::uint16_t port, std::string caFile) {
  KeyExchangeTarget target;
  target.host = "127.0.0.1";
  target.addresses = {Endpoint::FromIpv4(kLoopback, port)};
  target.extraCaFile = std::move(caFile);
  return target;
}

struct Finished {
  std::optional<KeyExchangeResult> result;
  std::optional<KeyExchangeFailure> failure;
};

Finished RunToEnd(const KeyExchangeTarget& target) {
  SteadyClock clock;
  KeyExchangeClient client(target, clock);
  const std::atomic<bool> cancel{false};
  RunKeyExchange(client, cancel);
  EXPECT_TRUE(client.done());
  EXPECT_EQ(client.socket(), -1) << "the socket outlives the exchange";
  return {client.result(), client.failure()};
}

std::string Describe(const Finished& finished) {
  if (!finished.failure) return "succeeded";
  return std::string(KeyExchangeErrorName(finished.failure->error)) + ": " + finished.failure->detail;
}

// One chronyd for the whole suite: each test makes connections of its own.
class ChronydKeyExchange : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new ChronydNtsServer;
    if (!server_->Start()) startError_ = server_->error();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(startError_, "") << "chronyd did not start"; }

  static KeyExchangeTarget Target() {
    return LoopbackTarget(server_->keyExchangePort(), server_->certFile());
  }

  static ChronydNtsServer* server_;
  static std::string startError_;
};

ChronydNtsServer* ChronydKeyExchange::server_ = nullptr;
std::string ChronydKeyExchange::startError_;

TEST_F(ChronydKeyExchange, GivesEightCookiesTheAeadTheNtpPortAndTwoKeys) {
  const Finished first = RunToEnd(Target());
  ASSERT_TRUE(first.result) << Describe(first);
  const KeyExchangeResult& result = *first.result;
  EXPECT_EQ(result.tlsVersion, "TLSv1.3");
  EXPECT_EQ(result.response.aead, kAeadAesSivCmac256);
  ASSERT_EQ(result.response.cookies.size(), 8u);
  for (const auto& cookie : result.response.cookies) EXPECT_EQ(cookie.size(), 100u);
  // chronyd names the port of its config, not 123.
  EXPECT_EQ(result.response.ntpPort, server_->ntpPort());
  EXPECT_EQ(result.response.ntpServer, "127.0.0.1");

  const NtsKey zero{};
  EXPECT_EQ(result.clientToServer.size(), 32u);
  EXPECT_NE(result.clientToServer, zero);
  EXPECT_NE(result.serverToClient, zero);
  EXPECT_NE(result.clientToServer, result.serverToClient);

  // A new TLS session gives new keys and new cookies.
  const Finished second = RunToEnd(Target());
  ASSERT_TRUE(second.result) << Describe(second);
  EXPECT_NE(second.result->clientToServer, result.clientToServer);
  EXPECT_NE(second.result->response.cookies[0], result.response.cookies[0]);
}

TEST_F(ChronydKeyExchange, TrustsTheSystemPathsWhichHonourSslCertFile) {
  // Only this process's environment: the system's store is never touched.
  const char* before = getenv("SSL_CERT_FILE");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  setenv("SSL_CERT_FILE", server_->certFile().c_str(), 1);
  const Finished finished = RunToEnd(LoopbackTarget(server_->keyExchangePort(), ""));
  if (saved) {
    setenv("SSL_CERT_FILE", saved->c_str(), 1);
  } else {
    unsetenv("SSL_CERT_FILE");
  }
  EXPECT_TRUE(finished.result) << Describe(finished);
}

struct CertificateCase {
  const char* name;
  std::string host;
  bool withCaFile;
  std::optional<std::time_t> verifyAfterNow;  // s, added to the time now
  std::optional<KeyExchangeError> error;      // none: succeeds
};

void PrintTo(const CertificateCase& c, std::ostream* out) { *out << c.name; }

class ChronydCertificate : public ChronydKeyExchange,
                           public ::testing::WithParamInterface<CertificateCase> {};

TEST_P(ChronydCertificate, IsCheckedAndEachFailureNamed) {
  const CertificateCase& c = GetParam();
  KeyExchangeTarget target = Target();
  target.host = c.host;  // the address stays 127.0.0.1
  if (!c.withCaFile) target.extraCaFile.clear();
  if (c.verifyAfterNow) target.verificationTime = std::time(nullptr) + *c.verifyAfterNow;
  const Finished finished = RunToEnd(target);
  if (!c.error) {
    EXPECT_TRUE(finished.result) << Describe(finished);
    return;
  }
  ASSERT_TRUE(finished.failure);
  EXPECT_EQ(finished.failure->error, *c.error) << Describe(finished);
  EXPECT_FALSE(finished.result);
}

// The certificate is valid for 30 days from the server's start.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChronydCertificate,
    ::testing::Values(
        CertificateCase{"TrustedThroughTheCaFile", "127.0.0.1", true, std::nullopt, std::nullopt},
        CertificateCase{"ByDnsName", "localhost", true, std::nullopt, std::nullopt},
        CertificateCase{"InjectedTimeWithinItsDates", "127.0.0.1", true, 20 * kDay, std::nullopt},
        CertificateCase{"SelfSignedWithoutTheCaFile", "127.0.0.1", false, std::nullopt,
                        KeyExchangeError::kCertificateNotTrusted},
        CertificateCase{"ForAnotherName", "time.example.org", true, std::nullopt,
                        KeyExchangeError::kCertificateNameMismatch},
        CertificateCase{"ForAnotherAddress", "127.0.0.2", true, std::nullopt,
                        KeyExchangeError::kCertificateNameMismatch},
        CertificateCase{"InjectedTimeAfterExpiry", "127.0.0.1", true, 31 * kDay,
                        KeyExchangeError::kCertificateExpired},
        CertificateCase{"InjectedTimeBeforeNotBefore", "127.0.0.1", true, -kDay,
                        KeyExchangeError::kCertificateNotYetValid}),
    [](const ::testing::TestParamInfo<CertificateCase>& info) { return std::string(info.param.name); });

// The real loader, counted, with the thread each load ran on.
class CountedLoads {
 public:
  TrustStore::Loader AsLoader() {
    return [this](const std::string& caFile) {
      {
        const std::lock_guard lock(mutex_);
        threads_.push_back(std::this_thread::get_id());
      }
      return LoadTrust(caFile);
    };
  }
  std::vector<std::thread::id> threads() {
    const std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::thread::id> threads_;
};

TEST_F(ChronydKeyExchange, ManyKeyExchangesShareOneStoreReadOffTheCallersThread) {
  CountedLoads loads;
  TrustStore trust(loads.AsLoader());
  trust.Prepare(server_->certFile());
  KeyExchangeTarget target = Target();
  target.trustStore = &trust;
  for (int exchange = 0; exchange < 3; ++exchange) {
    const Finished finished = RunToEnd(target);
    EXPECT_TRUE(finished.result) << "exchange " << exchange << ": " << Describe(finished);
  }
  const std::vector<std::thread::id> threads = loads.threads();
  ASSERT_EQ(threads.size(), 1u) << "the trusted certificates were read more than once";
  EXPECT_NE(threads[0], std::this_thread::get_id());
}

TEST_F(ChronydKeyExchange, TheCaFileIsNeverTrustedByAKeyExchangeWithoutIt) {
  // The program's own store, as every key exchange of the program uses it.
  KeyExchangeTarget without = Target();
  without.extraCaFile.clear();
  const std::optional<KeyExchangeError> expected[] = {KeyExchangeError::kCertificateNotTrusted, std::nullopt,
                                                      KeyExchangeError::kCertificateNotTrusted, std::nullopt};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Finished finished = RunToEnd(i % 2 == 0 ? without : Target());
    if (expected[i]) {
      ASSERT_TRUE(finished.failure) << "key exchange " << i << " trusted what only the CA file trusts";
      EXPECT_EQ(finished.failure->error, *expected[i]) << Describe(finished);
    } else {
      EXPECT_TRUE(finished.result) << "key exchange " << i << ": " << Describe(finished);
    }
  }
}

TEST_F(ChronydKeyExchange, ABrokenCaFileFailsEachKeyExchangeWithItsTextUntilItIsMended) {
  tokeiro::testing::ScratchDirectory scratch;
  const std::string caFile = (scratch / "ca.pem").string();
  const auto write = [&](const std::string& text) {
    std::ofstream(caFile, std::ios::binary | std::ios::trunc) << text;
  };
  write("-----BEGIN CERTIFICATE-----\nbm90IGEgY2VydGlmaWNhdGU=\n-----END CERTIFICATE-----\n");
  CountedLoads loads;
  TrustStore trust(loads.AsLoader());
  KeyExchangeTarget target = Target();
  target.extraCaFile = caFile;
  target.trustStore = &trust;
  for (int exchange = 0; exchange < 2; ++exchange) {
    const Finished finished = RunToEnd(target);
    ASSERT_TRUE(finished.failure) << "exchange " << exchange;
    EXPECT_EQ(finished.failure->error, KeyExchangeError::kCaFileUnusable) << Describe(finished);
    // The file, then OpenSSL's reason.
    EXPECT_EQ(finished.failure->detail.rfind(caFile + ": ", 0), 0u) << finished.failure->detail;
    EXPECT_GT(finished.failure->detail.size(), caFile.size() + 2) << finished.failure->detail;
  }
  std::ifstream in(server_->certFile(), std::ios::binary);
  write(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  const Finished mended = RunToEnd(target);
  EXPECT_TRUE(mended.result) << Describe(mended);
  EXPECT_EQ(loads.threads().size(), 3u) << "a failed load was kept";
}

TEST(KeyExchangeFailureClass, SetsTheCertificateDatesApartFromTrustAndName) {
  EXPECT_EQ(ClassOf(KeyExchangeError::kCertificateExpired), FailureClass::kCertificateDates);
  EXPECT_EQ(ClassOf(KeyExchangeError::kCertificateNotYetValid), FailureClass::kCertificateDates);
  EXPECT_EQ(ClassOf(KeyExchangeError::kCertificateNotTrusted), FailureClass::kCertificate);
  EXPECT_EQ(ClassOf(KeyExchangeError::kCertificateNameMismatch), FailureClass::kCertificate);
  EXPECT_EQ(ClassOf(KeyExchangeError::kTimedOut), FailureClass::kConnection);
  EXPECT_EQ(ClassOf(KeyExchangeError::kNoAlpn), FailureClass::kProtocol);
}

TEST(KeyExchangeConnection, AnUnreadableCaFileIsACertificateFailure) {
  SilentListener listener;
  const Finished finished = RunToEnd(LoopbackTarget(listener.port(), "/nonexistent/tokeiro-ca.pem"));
  ASSERT_TRUE(finished.failure);
  EXPECT_EQ(finished.failure->error, KeyExchangeError::kCaFileUnusable) << Describe(finished);
}

TEST(KeyExchangeConnection, AClosedPortIsRefused) {
  const Finished finished = RunToEnd(LoopbackTarget(testing::FreeLoopbackTcpPort(), ""));
  ASSERT_TRUE(finished.failure);
  EXPECT_EQ(finished.failure->error, KeyExchangeError::kConnectionRefused) << Describe(finished);
}

TEST(KeyExchangeConnection, NoRouteToTheServerIsUnreachable) {
  // In a network namespace of its own, whose loopback is down, 127.0.0.1 has no route.
  constexpr int kNoNamespace = 100;
  const std::optional<int> exitCode = tokeiro::testing::ExitCodeWithWatchdog([] {
    if (unshare(CLONE_NEWNET) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return kNoNamespace;
    SteadyClock clock;
    KeyExchangeClient client(LoopbackTarget(kDefaultKeyExchangePort, ""), clock);
    RunKeyExchange(client, std::atomic<bool>{false});
    return client.failure() ? static_cast<int>(client.failure()->error) : -1;
  });
  ASSERT_TRUE(exitCode);
  if (*exitCode == kNoNamespace) GTEST_SKIP() << "no network namespace can be made here";
  EXPECT_EQ(*exitCode, static_cast<int>(KeyExchangeError::kUnreachable))
      << "error " << *exitCode << ": " << KeyExchangeErrorName(static_cast<KeyExchangeError>(*exitCode));
}

TEST(KeyExchangeConnection, AServerThatSaysNothingTimesOut) {
  SilentListener listener;
  KeyExchangeTarget target = LoopbackTarget(listener.port(), "");
  target.timeout = 200ms;
  const Finished finished = RunToEnd(target);
  ASSERT_TRUE(finished.failure);
  EXPECT_EQ(finished.failure->error, KeyExchangeError::kTimedOut) << Describe(finished);
}

TEST(KeyExchangeConnection, TheTimeoutRunsOnTheMonotonicClockItIsGiven) {
  SilentListener listener;
  FakeMonotonicClock clock;
  KeyExchangeTarget target = LoopbackTarget(listener.port(), "");
  target.timeout = 5000ms;
  KeyExchangeClient client(target, clock);
  KeyExchangeClient::Wait wait = client.Step();
  // Connected and the hello sent, however often it is stepped: the server is silent.
  for (int i = 0; i < 50 && wait == KeyExchangeClient::Wait::kWrite; ++i) {
    std::this_thread::sleep_for(1ms);
    wait = client.Step();
  }
  ASSERT_TRUE(listener.AcceptOne());
  EXPECT_EQ(client.Step(), KeyExchangeClient::Wait::kRead);
  clock.Advance(4999ms);
  EXPECT_EQ(client.Step(), KeyExchangeClient::Wait::kRead);
  EXPECT_EQ(client.TimeLeft(), 1ms);
  clock.Advance(1ms);
  EXPECT_EQ(client.Step(), KeyExchangeClient::Wait::kDone);
  ASSERT_TRUE(client.failure());
  EXPECT_EQ(client.failure()->error, KeyExchangeError::kTimedOut);
  EXPECT_EQ(client.socket(), -1);
}

TEST(KeyExchangeAbort, EndsItBeforeTheStartWhileWaitingAndNeverAfterTheEnd) {
  SilentListener listener;
  FakeMonotonicClock clock;

  KeyExchangeClient unstarted(LoopbackTarget(listener.port(), ""), clock);
  unstarted.Abort();
  EXPECT_EQ(unstarted.Step(), KeyExchangeClient::Wait::kDone);
  EXPECT_EQ(unstarted.failure()->error, KeyExchangeError::kAborted);
  EXPECT_EQ(unstarted.failure()->failureClass(), FailureClass::kAborted);

  KeyExchangeClient waiting(LoopbackTarget(listener.port(), ""), clock);
  EXPECT_NE(waiting.Step(), KeyExchangeClient::Wait::kDone);
  EXPECT_GE(waiting.socket(), 0);
  waiting.Abort();
  EXPECT_EQ(waiting.socket(), -1);
  EXPECT_EQ(waiting.Step(), KeyExchangeClient::Wait::kDone);
  EXPECT_EQ(waiting.failure()->error, KeyExchangeError::kAborted);

  KeyExchangeClient refused(LoopbackTarget(testing::FreeLoopbackTcpPort(), ""), clock);
  while (refused.Step() != KeyExchangeClient::Wait::kDone) std::this_thread::sleep_for(1ms);
  refused.Abort();
  EXPECT_EQ(refused.failure()->error, KeyExchangeError::kConnectionRefused);
}

TEST(KeyExchangeAbort, ACancelFlagSetByAnotherThreadEndsTheRun) {
  SilentListener listener;
  SteadyClock clock;
  KeyExchangeTarget target = LoopbackTarget(listener.port(), "");
  target.timeout = 60000ms;  // far beyond the watchdog of ctest: only the flag ends it
  KeyExchangeClient client(target, clock);
  std::atomic<bool> cancel{false};
  std::thread worker([&] { RunKeyExchange(client, cancel); });
  const bool connected = listener.AcceptOne();
  cancel = true;
  worker.join();
  EXPECT_TRUE(connected);
  ASSERT_TRUE(client.failure());
  EXPECT_EQ(client.failure()->error, KeyExchangeError::kAborted);
}

// Servers of the test's own, with a certificate for 127.0.0.1 trusted
// through the CA file.
class ScriptedKeyExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(certs_.path().empty());
    std::string error;
    ASSERT_TRUE(testing::MakeCertificate(certs_.path().string(), "IP:127.0.0.1", error)) << error;
  }
  Finished RunAgainst(ScriptedKeyExchangeServer& server) {
    EXPECT_EQ(server.error(), "");
    Finished finished = RunToEnd(LoopbackTarget(server.port(), (certs_ / "cert.pem").string()));
    server.Join();
    return finished;
  }
  std::string certDir() const { return certs_.path().string(); }

  tokeiro::testing::ScratchDirectory certs_;
};

TEST_F(ScriptedKeyExchange, SendsTheRequestAndTheKeysMatchTheServersExporter) {
  using namespace testing;
  ScriptedKeyExchangeServer server(
      certDir(), {.response = Join(
                      {NextProtocolNtp(), AeadSiv(), NewCookie(1, 104), NewCookie(2, 104), EndOfMessage()})});
  const Finished finished = RunAgainst(server);
  ASSERT_TRUE(finished.result) << Describe(finished);
  EXPECT_EQ(server.request(), EncodeKeyExchangeRequest());
  const std::vector<std::uint8_t> keys = server.exportedKeys();
  ASSERT_EQ(keys.size(), 64u);
  EXPECT_TRUE(std::equal(keys.begin(), keys.begin() + 32, finished.result->clientToServer.begin()));
  EXPECT_TRUE(std::equal(keys.begin() + 32, keys.end(), finished.result->serverToClient.begin()));
  // No port record: the protocol's port, whatever the program's settings say.
  EXPECT_EQ(finished.result->response.ntpPort, 123);
  EXPECT_EQ(finished.result->response.cookies.size(), 2u);
}

TEST(ScriptedCertificate, ACertificateForAnotherNameIsRefusedThoughTrusted) {
  tokeiro::testing::ScratchDirectory certs;
  std::string error;
  ASSERT_TRUE(testing::MakeCertificate(certs.path().string(), "DNS:time.example.org", error)) << error;
  ScriptedKeyExchangeServer server(
      certs.path().string(), {.response = testing::Join({testing::NextProtocolNtp(), testing::AeadSiv(),
                                                         testing::NewCookie(1), testing::EndOfMessage()})});
  const Finished finished = RunToEnd(LoopbackTarget(server.port(), (certs / "cert.pem").string()));
  server.Join();
  ASSERT_TRUE(finished.failure);
  EXPECT_EQ(finished.failure->error, KeyExchangeError::kCertificateNameMismatch) << Describe(finished);
}

struct ScriptedCase {
  const char* name;
  ScriptedKeyExchangeServer::Script script;
  KeyExchangeError error;
};

void PrintTo(const ScriptedCase& c, std::ostream* out) { *out << c.name; }

class ScriptedFailure : public ScriptedKeyExchange, public ::testing::WithParamInterface<ScriptedCase> {};

TEST_P(ScriptedFailure, IsNamedForWhatTheServerDid) {
  ScriptedKeyExchangeServer server(certDir(), GetParam().script);
  const Finished finished = RunAgainst(server);
  ASSERT_TRUE(finished.failure);
  EXPECT_EQ(finished.failure->error, GetParam().error) << Describe(finished);
  EXPECT_FALSE(finished.result);
}

using Script = ScriptedKeyExchangeServer::Script;
const testing::Bytes kCookieAndEnd = testing::Join({testing::NewCookie(1), testing::EndOfMessage()});
const testing::Bytes kHead = testing::Join({testing::NextProtocolNtp(), testing::AeadSiv()});

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedFailure,
    ::testing::Values(
        ScriptedCase{"NoAlpnChosen",
                     Script{.chooseAlpn = false, .response = testing::Join({kHead, kCookieAndEnd})},
                     KeyExchangeError::kNoAlpn},
        ScriptedCase{"NoTls13", Script{.tls12Only = true, .response = {}, .closeAfterResponse = true},
                     KeyExchangeError::kTlsHandshakeFailed},
        ScriptedCase{
            "ErrorRecord",
            Script{.response = testing::Join({testing::Record(RecordType::kError, true, testing::U16(1)),
                                              testing::EndOfMessage()})},
            KeyExchangeError::kServerError},
        ScriptedCase{"ClosedBeforeTheEnd", Script{.response = testing::Join({kHead, testing::NewCookie(1)})},
                     KeyExchangeError::kClosedEarly},
        ScriptedCase{"NoCookie", Script{.response = testing::Join({kHead, testing::EndOfMessage()})},
                     KeyExchangeError::kNoCookie},
        ScriptedCase{"AeadNotOffered",
                     Script{.response = testing::Join({testing::NextProtocolNtp(),
                                                       testing::Record(RecordType::kAeadAlgorithm, true, {}),
                                                       kCookieAndEnd})},
                     KeyExchangeError::kAeadNotOffered},
        ScriptedCase{"MalformedRecord",
                     Script{.response = testing::Join(
                                {kHead, testing::Record(RecordType::kNtpPort, true, {1}), kCookieAndEnd})},
                     KeyExchangeError::kBadRecords}),
    [](const ::testing::TestParamInfo<ScriptedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tokeiro::nts
