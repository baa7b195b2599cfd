// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

// CA files of every kind a CAFile key may name: a FIFO without a writer, a
// FIFO whose writer trickles, /dev/zero, a directory, a regular file one byte
// over the limit, and a bundle of real certificates just under it.
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "nts/trust_store.h"

namespace tokeiro::testing {

enum class CaFileKind {
  kFifoWithoutWriter,
  kFifoTrickling,
  kDevZero,
  kDirectory,
  kOverLimit,
  kJustUnderLimit
};

struct CaFileCase {
  const char* name;
  CaFileKind kind;
  nts::TrustFailure failure;  // what loading it gives
};

inline const CaFileCase kCaFileCases[] = {
    {"FifoWithoutWriter", CaFileKind::kFifoWithoutWriter, nts::TrustFailure::kCaFileUnusable},
    {"FifoTrickling", CaFileKind::kFifoTrickling, nts::TrustFailure::kCaFileUnusable},
    {"DevZero", CaFileKind::kDevZero, nts::TrustFailure::kCaFileUnusable},
    {"Directory", CaFileKind::kDirectory, nts::TrustFailure::kCaFileUnusable},
    {"OverLimit", CaFileKind::kOverLimit, nts::TrustFailure::kCaFileTooLarge},
    {"JustUnderLimit", CaFileKind::kJustUnderLimit, nts::TrustFailure::kNone},
};

// One self-signed P-256 certificate, made here, in PEM (about 600 bytes).
inline std::string SelfSignedPem() {
  std::string pem;
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  BIO* out = BIO_new(BIO_s_mem());
  if (key != nullptr && certificate != nullptr && out != nullptr) {
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 30L * 24 * 60 * 60);  // s
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("tokeiro test CA"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    X509_set_pubkey(certificate, key);
    if (X509_sign(certificate, key, EVP_sha256()) > 0 && PEM_write_bio_X509(out, certificate) == 1) {
      char* data = nullptr;
      const long size = BIO_get_mem_data(out, &data);
      pem.assign(data, static_cast<std::size_t>(size));
    }
  }
  BIO_free(out);
  X509_free(certificate);
  EVP_PKEY_free(key);
  return pem;
}

// Copies of one certificate, as many as fit in `bytes`.
inline std::string BundleWithin(std::size_t bytes) {
  const std::string one = SelfSignedPem();
  std::string bundle;
  if (one.empty()) return bundle;
  bundle.reserve(bytes);
  while (bundle.size() + one.size() <= bytes) bundle += one;
  return bundle;
}

// The CA file of `kind` at `path`, as long as the object lives.
class HostileCaFile {
 public:
  HostileCaFile(CaFileKind kind, const std::filesystem::path& path) : path_(path) {
    switch (kind) {
      case CaFileKind::kFifoWithoutWriter:
        ::mkfifo(path.c_str(), 0644);
        break;
      case CaFileKind::kFifoTrickling:
        ::mkfifo(path.c_str(), 0644);
        // Read and write: opening it so never waits for a reader.
        writer_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        trickle_ = std::thread([this] {
          while (!stop_) {
            (void)!::write(writer_, "-", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
        });
        break;
      case CaFileKind::kDevZero:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
      case CaFileKind::kDirectory:
        std::filesystem::create_directory(path);
        break;
      case CaFileKind::kOverLimit: {
        std::string bundle = BundleWithin(nts::kCaFileSizeLimit);
        bundle.resize(nts::kCaFileSizeLimit + 1, '\n');
        std::ofstream(path, std::ios::binary) << bundle;
        break;
      }
      case CaFileKind::kJustUnderLimit:
        std::ofstream(path, std::ios::binary) << BundleWithin(nts::kCaFileSizeLimit);
        break;
    }
  }
  ~HostileCaFile() {
    stop_ = true;
    if (trickle_.joinable()) trickle_.join();
    if (writer_ >= 0) ::close(writer_);
  }
  HostileCaFile(const HostileCaFile&) = delete;
  HostileCaFile& operator=(const HostileCaFile&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  int writer_ = -1;
  std::atomic<bool> stop_{false};
  std::thread trickle_;
};

}  // namespace tokeiro::testing
