#pragma once

#include <openssl/x509_vfy.h>

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tokeiro::nts {

struct FreeStore {
  void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
using StoreReference = std::unique_ptr<X509_STORE, FreeStore>;

struct LoadedTrust {
  StoreReference store;  // none when the CA file could not be used
  std::string error;     // then: "path: OpenSSL's reason"
};

// The system's trust (AddSystemTrust) and, unless caFile is empty, the CA
// certificates of caFile, in a new store.
LoadedTrust LoadTrust(const std::string& caFile);

// The certificates a key exchange trusts, read once per CA file on a worker
// thread and shared by every later key exchange. Reading the system's store
// takes tens of milliseconds, which the UI thread must never wait for.
// Prepare and Take may be called from any thread.
class TrustStore {
 public:
  using Loader = std::function<LoadedTrust(const std::string& caFile)>;

  explicit TrustStore(Loader loader = LoadTrust);
  // Waits for loads still running.
  ~TrustStore();
  TrustStore(const TrustStore&) = delete;
  TrustStore& operator=(const TrustStore&) = delete;

  // Starts loading in the background unless that store is there or coming.
  void Prepare(const std::string& caFile);
  // A reference to the store for caFile, waiting only for a load still
  // running; none with error filled when the CA file could not be used (not
  // kept: the next call reads the file again).
  StoreReference Take(const std::string& caFile, std::string& error);

 private:
  struct Entry {
    std::shared_future<std::shared_ptr<const LoadedTrust>> loaded;
    std::uint64_t generation = 0;  // tells a failed load from a later one
  };
  static std::string KeyOf(const std::string& caFile);
  // With mutex_ held.
  Entry& Start(const std::string& key, const std::string& caFile);

  Loader loader_;
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;  // by KeyOf
  std::uint64_t generations_ = 0;
};

// The program's one store. Made after OpenSSL's own cleanup at exit is
// registered, so it is gone (its loads joined) before OpenSSL is.
TrustStore& SharedTrustStore();

}  // namespace tokeiro::nts
