// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "scratch_directory.h"

namespace tokeiro::testing {

// A port on 127.0.0.1 that nothing listens on at the moment of the call.
std::uint16_t FreeLoopbackUdpPort();

// Debian's chronyd serving time on 127.0.0.1 from its own directory, its clock
// shifted by libfaketime. It runs with -x, so this machine's clock is never
// touched.
class ChronyServer {
 public:
  ChronyServer() = default;
  ~ChronyServer();
  ChronyServer(const ChronyServer&) = delete;
  ChronyServer& operator=(const ChronyServer&) = delete;

  // kLocal: `local stratum 8`, synchronised from the first answer. kNone: no
  // time source, answering leap 3, stratum 0, as chronyd does until it syncs.
  enum class Source { kLocal, kNone };

  // shift: signed seconds as text, "+0.25" or "-1.5"; the server's clock reads
  // that much later (positive) than this machine's. Returns once it answers
  // in the state its source gives; false with error() filled when it does not.
  bool Start(const std::string& shift, Source source = Source::kLocal);
  void Stop();

  bool running() const { return running_; }
  std::uint16_t port() const { return port_; }
  const std::string& error() const { return error_; }

 private:
  // Under /tmp: chronyd's socket paths must stay short.
  std::unique_ptr<ScratchDirectory> scratch_;
  std::string dir_;
  std::uint16_t port_ = 0;
  bool running_ = false;
  std::string error_;
};

// Starts a server shifted by ServerShift() before each test, stops it after.
class ChronyServerTest : public ::testing::Test {
 protected:
  virtual std::string ServerShift() const { return "+0"; }
  virtual ChronyServer::Source ServerSource() const { return ChronyServer::Source::kLocal; }
  void SetUp() override { ASSERT_TRUE(server_.Start(ServerShift(), ServerSource())) << server_.error(); }
  void TearDown() override { server_.Stop(); }

  ChronyServer server_;
};

}  // namespace tokeiro::testing
