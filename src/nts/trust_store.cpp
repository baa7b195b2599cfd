// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/trust_store.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "nts/openssl_error_text.h"
#include "nts/system_trust.h"
#include "platform/regular_file.h"

namespace tokeiro::nts {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

LoadedTrust Failed(TrustFailure failure, const std::string& caFile, const std::string& reason) {
  LoadedTrust loaded;
  loaded.failure = failure;
  loaded.error = caFile + ": " + reason;
  return loaded;
}

// The certificates and CRLs of PEM text, as X509_STORE_load_file adds them;
// false when there is none or OpenSSL fails.
bool AddPem(X509_STORE* store, const std::string& pem) {
  BIO* input = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (input == nullptr) return false;
  STACK_OF(X509_INFO)* items = PEM_X509_INFO_read_bio(input, nullptr, nullptr, nullptr);
  BIO_free(input);
  if (items == nullptr) return false;
  int added = 0;
  bool failed = false;
  for (int i = 0; i < sk_X509_INFO_num(items) && !failed; ++i) {
    const X509_INFO* item = sk_X509_INFO_value(items, i);
    if (item->x509 != nullptr) {
      failed = X509_STORE_add_cert(store, item->x509) != 1;
      ++added;
    }
    if (item->crl != nullptr && !failed) {
      failed = X509_STORE_add_crl(store, item->crl) != 1;
      ++added;
    }
  }
  sk_X509_INFO_pop_free(items, X509_INFO_free);
  return !failed && added > 0;
}

}  // namespace

LoadedTrust LoadTrust(const std::string& caFile) {
  ERR_clear_error();
  // The CA file first: refused at once, it spares the system's store.
  RegularFileRead read;
  if (!caFile.empty()) {
    read = ReadRegularFile(PathOf(caFile), kCaFileSizeLimit);
    if (read.tooLarge) {
      return Failed(TrustFailure::kCaFileTooLarge, caFile,
                    "larger than " + std::to_string(kCaFileSizeLimit) + " bytes");
    }
    if (read.found == FileAtPath::kNothing)
      return Failed(TrustFailure::kCaFileUnusable, caFile, "no such file");
    if (read.found != FileAtPath::kRegularFile) {
      return Failed(TrustFailure::kCaFileUnusable, caFile, "not a regular file, or not readable");
    }
  }
  StoreReference store(X509_STORE_new());
  if (!store) return Failed(TrustFailure::kCaFileUnusable, caFile, OpenSslErrorText());
  AddSystemTrust(store.get());
  if (!caFile.empty() && !AddPem(store.get(), read.bytes)) {
    const std::string reason = OpenSslErrorText();
    return Failed(TrustFailure::kCaFileUnusable, caFile, reason.empty() ? "no certificate in it" : reason);
  }
  LoadedTrust loaded;
  loaded.store = std::move(store);
  return loaded;
}

std::shared_ptr<const LoadedTrust> TrustStore::Load::Wait() {
  std::unique_lock lock(mutex);
  ended.wait(lock, [this] { return loaded != nullptr; });
  return loaded;
}

void TrustStore::Load::Finish(LoadedTrust trust) {
  std::vector<std::function<void()>> callbacks;
  {
    const std::lock_guard lock(mutex);
    loaded = std::make_shared<const LoadedTrust>(std::move(trust));
    callbacks.swap(waiting);
  }
  ended.notify_all();
  for (const std::function<void()>& callback : callbacks) {
    try {
      callback();
    } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): the next one still runs
    }
  }
}

TrustStore::TrustStore(Loader loader) : loader_(std::move(loader)) {}

TrustStore::~TrustStore() {
  std::map<std::string, Entry> entries;
  {
    const std::lock_guard lock(mutex_);
    entries.swap(entries_);
  }
  for (auto& [key, entry] : entries) entry.load->Wait();
}

std::string TrustStore::KeyOf(const std::string& caFile) {
  // The system's store as OpenSSL finds it depends on these two as well.
  return caFile + '\n' + Environment(X509_get_default_cert_file_env()) + '\n' +
         Environment(X509_get_default_cert_dir_env());
}

TrustStore::Entry& TrustStore::Start(const std::string& key, const std::string& caFile) {
  Entry& entry = entries_[key];
  if (entry.load) return entry;
  entry.generation = ++generations_;
  entry.load = std::make_shared<Load>();
  // The thread owns its load and the loader: it may outlive this store.
  auto run = [load = entry.load, loader = loader_, caFile] {
    LoadedTrust loaded;
    try {
      loaded = loader(caFile);
    } catch (const std::exception& error) {
      loaded = LoadedTrust{};
      loaded.failure = TrustFailure::kCaFileUnusable;
      loaded.error = caFile + ": " + error.what();
    }
    load->Finish(std::move(loaded));
  };
  try {
    std::thread(run).detach();
  } catch (const std::system_error&) {
    run();  // no thread can be made: here, then
  }
  return entry;
}

void TrustStore::Prepare(const std::string& caFile) {
  const std::lock_guard lock(mutex_);
  Start(KeyOf(caFile), caFile);
}

bool TrustStore::Loaded(const std::string& caFile, std::function<void()> whenLoaded) {
  std::shared_ptr<Load> load;
  {
    const std::lock_guard lock(mutex_);
    load = Start(KeyOf(caFile), caFile).load;
  }
  const std::lock_guard lock(load->mutex);
  if (load->loaded) return true;
  load->waiting.push_back(std::move(whenLoaded));
  return false;
}

StoreReference TrustStore::Take(const std::string& caFile, std::string& error, TrustFailure* failure) {
  const std::string key = KeyOf(caFile);
  std::shared_ptr<Load> load;
  std::uint64_t generation = 0;
  {
    const std::lock_guard lock(mutex_);
    const Entry& entry = Start(key, caFile);
    load = entry.load;
    generation = entry.generation;
  }
  const std::shared_ptr<const LoadedTrust> trust = load->Wait();
  if (trust->store) {
    X509_STORE_up_ref(trust->store.get());
    return StoreReference(trust->store.get());
  }
  error = trust->error;
  if (failure != nullptr) *failure = trust->failure;
  const std::lock_guard lock(mutex_);
  const auto it = entries_.find(key);
  if (it != entries_.end() && it->second.generation == generation) entries_.erase(it);
  return nullptr;
}

TrustStore& SharedTrustStore() {
  static TrustStore* const shared = [] {
    // Before any other use: OpenSSL's clean-up at exit would free the
    // providers and tables an abandoned load may still be using.
    OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr);
    return new TrustStore();
  }();
  return *shared;
}

}  // namespace tokeiro::nts
