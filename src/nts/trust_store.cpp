#include "nts/trust_store.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <exception>
#include <utility>

#include "nts/openssl_error_text.h"
#include "nts/system_trust.h"

namespace tokeiro::nts {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

LoadedTrust LoadTrust(const std::string& caFile) {
  LoadedTrust loaded;
  ERR_clear_error();
  StoreReference store(X509_STORE_new());
  if (!store) {
    loaded.error = caFile + ": " + OpenSslErrorText();
    return loaded;
  }
  AddSystemTrust(store.get());
  if (!caFile.empty() && X509_STORE_load_file(store.get(), caFile.c_str()) != 1) {
    loaded.error = caFile + ": " + OpenSslErrorText();
    return loaded;
  }
  loaded.store = std::move(store);
  return loaded;
}

TrustStore::TrustStore(Loader loader) : loader_(std::move(loader)) {}

TrustStore::~TrustStore() {
  std::map<std::string, Entry> entries;
  {
    const std::lock_guard lock(mutex_);
    entries.swap(entries_);
  }
  for (auto& [key, entry] : entries) entry.loaded.wait();
}

std::string TrustStore::KeyOf(const std::string& caFile) {
  // The system's store as OpenSSL finds it depends on these two as well.
  return caFile + '\n' + Environment(X509_get_default_cert_file_env()) + '\n' +
         Environment(X509_get_default_cert_dir_env());
}

TrustStore::Entry& TrustStore::Start(const std::string& key, const std::string& caFile) {
  Entry& entry = entries_[key];
  if (entry.loaded.valid()) return entry;
  entry.generation = ++generations_;
  // Where no thread can be made, libstdc++ runs it deferred: on the first wait.
  entry.loaded = std::async(std::launch::async | std::launch::deferred, [loader = loader_, caFile] {
                   LoadedTrust loaded;
                   try {
                     loaded = loader(caFile);
                   } catch (const std::exception& error) {
                     loaded.error = caFile + ": " + error.what();
                   }
                   return std::make_shared<const LoadedTrust>(std::move(loaded));
                 }).share();
  return entry;
}

void TrustStore::Prepare(const std::string& caFile) {
  const std::lock_guard lock(mutex_);
  Start(KeyOf(caFile), caFile);
}

StoreReference TrustStore::Take(const std::string& caFile, std::string& error) {
  const std::string key = KeyOf(caFile);
  std::shared_future<std::shared_ptr<const LoadedTrust>> loaded;
  std::uint64_t generation = 0;
  {
    const std::lock_guard lock(mutex_);
    const Entry& entry = Start(key, caFile);
    loaded = entry.loaded;
    generation = entry.generation;
  }
  const std::shared_ptr<const LoadedTrust> trust = loaded.get();
  if (trust->store) {
    X509_STORE_up_ref(trust->store.get());
    return StoreReference(trust->store.get());
  }
  error = trust->error;
  const std::lock_guard lock(mutex_);
  const auto it = entries_.find(key);
  if (it != entries_.end() && it->second.generation == generation) entries_.erase(it);
  return nullptr;
}

namespace {

// OPENSSL_init_ssl registers OpenSSL's cleanup at exit before the store
// exists, so the store's destructor runs first.
struct OpenSslFirst {
  OpenSslFirst() { OPENSSL_init_ssl(0, nullptr); }
};
struct SharedStore {
  OpenSslFirst first;
  TrustStore store;
};

}  // namespace

TrustStore& SharedTrustStore() {
  static SharedStore shared;
  return shared.store;
}

}  // namespace tokeiro::nts
