// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The trusted certificates read once per CA file, on a worker thread, and
// shared by every later key exchange. The loader is a fake that counts: no
// file, no system store, no clock.
#include "nts/trust_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tokeiro::nts {
namespace {

// Each call gives a new empty store, or the next error of failures.
class CountingLoader {
 public:
  explicit CountingLoader(std::vector<std::string> failures = {}) : failures_(std::move(failures)) {}

  TrustStore::Loader AsLoader() {
    return [this](const std::string& caFile) { return Load(caFile); };
  }
  std::vector<std::string> files() {
    const std::lock_guard lock(mutex_);
    return files_;
  }
  std::vector<std::thread::id> threads() {
    const std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  LoadedTrust Load(const std::string& caFile) {
    const std::lock_guard lock(mutex_);
    files_.push_back(caFile);
    threads_.push_back(std::this_thread::get_id());
    LoadedTrust loaded;
    if (next_ < failures_.size()) {
      loaded.error = failures_[next_++];
    } else {
      loaded.store.reset(X509_STORE_new());
    }
    return loaded;
  }

  std::mutex mutex_;
  std::vector<std::string> failures_;
  std::size_t next_ = 0;
  std::vector<std::string> files_;
  std::vector<std::thread::id> threads_;
};

// Only this process's environment, put back as it was.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* before = getenv(name)) before_ = before;
    Set(value);
  }
  ~ScopedEnvironment() { Set(before_ ? before_->c_str() : nullptr); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  void Set(const char* value) {
#ifdef _WIN32
    _putenv_s(name_.c_str(), value == nullptr ? "" : value);
#else
    if (value == nullptr) {
      unsetenv(name_.c_str());
    } else {
      setenv(name_.c_str(), value, 1);
    }
#endif
  }
  std::string name_;
  std::optional<std::string> before_;
};

TEST(TrustStore, LoadsEachCaFileOnceOffTheCallersThreadForEveryTake) {
  CountingLoader loader;
  TrustStore trust(loader.AsLoader());
  trust.Prepare("ca.pem");
  trust.Prepare("ca.pem");
  std::string error;
  const StoreReference first = trust.Take("ca.pem", error);
  ASSERT_TRUE(first);
  for (int exchange = 0; exchange < 4; ++exchange) {
    const StoreReference again = trust.Take("ca.pem", error);
    EXPECT_EQ(again.get(), first.get()) << "exchange " << exchange << " was given another store";
  }
  // Without Prepare, the first Take starts the load itself, still elsewhere.
  const StoreReference systemOnly = trust.Take("", error);
  ASSERT_TRUE(systemOnly);
  EXPECT_NE(systemOnly.get(), first.get()) << "the CA file's store is used without it";
  EXPECT_EQ(trust.Take("", error).get(), systemOnly.get());
  EXPECT_EQ(error, "");

  EXPECT_EQ(loader.files(), (std::vector<std::string>{"ca.pem", ""}));
  for (const std::thread::id thread : loader.threads()) EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(TrustStore, AStoreOutlivesTheCacheForTheContextsThatHoldIt) {
  CountingLoader loader;
  StoreReference kept;
  {
    TrustStore trust(loader.AsLoader());
    std::string error;
    kept = trust.Take("ca.pem", error);
  }
  ASSERT_TRUE(kept);
  // Still a live store: this would be a use after free under the sanitizers.
  EXPECT_NE(X509_STORE_get0_objects(kept.get()), nullptr);
}

TEST(TrustStore, AnUnusableCaFileIsReadAgainByEachTakeUntilItLoads) {
  CountingLoader loader({"ca.pem: first reason", "ca.pem: second reason"});
  TrustStore trust(loader.AsLoader());
  trust.Prepare("ca.pem");
  std::string error;
  EXPECT_FALSE(trust.Take("ca.pem", error));
  EXPECT_EQ(error, "ca.pem: first reason");
  error.clear();
  EXPECT_FALSE(trust.Take("ca.pem", error));
  EXPECT_EQ(error, "ca.pem: second reason");
  error.clear();
  const StoreReference fixed = trust.Take("ca.pem", error);
  EXPECT_TRUE(fixed);
  EXPECT_EQ(error, "");
  EXPECT_EQ(trust.Take("ca.pem", error).get(), fixed.get());
  EXPECT_EQ(loader.files().size(), 3u);
}

TEST(TrustStore, TheSystemPathsOfTheEnvironmentGetAStoreOfTheirOwn) {
  CountingLoader loader;
  TrustStore trust(loader.AsLoader());
  std::string error;
  const StoreReference before = trust.Take("", error);
  StoreReference other;
  {
    const ScopedEnvironment certFile(X509_get_default_cert_file_env(), "tokeiro-other-roots.pem");
    other = trust.Take("", error);
  }
  ASSERT_TRUE(before && other);
  EXPECT_NE(other.get(), before.get());
  EXPECT_EQ(trust.Take("", error).get(), before.get());
  EXPECT_EQ(loader.files().size(), 2u);
}

TEST(TrustStore, ThePreparedLoadEndsWithTheCache) {
  CountingLoader loader;
  {
    TrustStore trust(loader.AsLoader());
    trust.Prepare("ca.pem");
  }
  // The destructor waited for the load: it has run, and nothing is left running.
  EXPECT_EQ(loader.files(), std::vector<std::string>{"ca.pem"});
}

}  // namespace
}  // namespace tokeiro::nts
