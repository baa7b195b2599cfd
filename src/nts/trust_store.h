// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <openssl/x509_vfy.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tokeiro::nts {

struct FreeStore {
  void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
using StoreReference = std::unique_ptr<X509_STORE, FreeStore>;

// The most bytes a CA file may hold. Debian's whole bundle of trusted roots is
// about 220 KB; a larger file is refused before it is parsed, as parsing a
// file of tens of megabytes takes seconds and hundreds of megabytes.
inline constexpr std::size_t kCaFileSizeLimit = std::size_t{4} << 20;  // 4 MiB

enum class TrustFailure : std::uint8_t {
  kNone,
  kCaFileUnusable,  // missing, not a regular file, unreadable, or no certificate in it
  kCaFileTooLarge,  // a regular file over kCaFileSizeLimit
};

struct LoadedTrust {
  StoreReference store;  // none when the CA file could not be used
  TrustFailure failure = TrustFailure::kNone;
  std::string error;  // then: "path: the reason"
};

// The system's trust (AddSystemTrust) and, unless caFile is empty, the CA
// certificates of caFile (UTF-8), in a new store. The CA file is read as the
// settings files are (ReadRegularFile): a FIFO, a device or a directory is
// refused at once, never waited for.
LoadedTrust LoadTrust(const std::string& caFile);

// The certificates a key exchange trusts, read once per CA file on a worker
// thread and shared by every later key exchange. Reading the system's store
// takes tens of milliseconds, and a CA file on a share that does not answer
// takes as long as the share: the UI thread asks Loaded and never waits.
// Every member may be called from any thread.
class TrustStore {
 public:
  using Loader = std::function<LoadedTrust(const std::string& caFile)>;

  explicit TrustStore(Loader loader = LoadTrust);
  // Waits for loads still running (the shared store is never destroyed).
  ~TrustStore();
  TrustStore(const TrustStore&) = delete;
  TrustStore& operator=(const TrustStore&) = delete;

  // Starts loading in the background unless that store is there or coming.
  void Prepare(const std::string& caFile);
  // True when the load of caFile has ended, so that Take does not wait;
  // otherwise starts it if need be, and whenLoaded runs once, on the loader's
  // thread, when it ends.
  bool Loaded(const std::string& caFile, std::function<void()> whenLoaded);
  // A reference to the store for caFile, waiting only for a load still
  // running; none with error (and failure) filled when the CA file could not
  // be used (not kept: the next call reads the file again).
  StoreReference Take(const std::string& caFile, std::string& error, TrustFailure* failure = nullptr);

 private:
  // One load, shared with the thread that runs it.
  struct Load {
    std::mutex mutex;
    std::condition_variable ended;
    std::shared_ptr<const LoadedTrust> loaded;   // set once the loader has returned
    std::vector<std::function<void()>> waiting;  // Loaded's callbacks until then

    std::shared_ptr<const LoadedTrust> Wait();
    void Finish(LoadedTrust trust);
  };
  struct Entry {
    std::shared_ptr<Load> load;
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

// The program's one store, made on the first call and never destroyed: a load
// still running when the program ends (a CA file on a share that does not
// answer) is abandoned with the process, never waited for. The first call
// initialises OpenSSL without its clean-up at exit, which would free what
// such a load still uses; call it before anything else uses OpenSSL.
TrustStore& SharedTrustStore();

}  // namespace tokeiro::nts
