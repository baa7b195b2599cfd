// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Starts reading the system's trusted certificates (and the CA file of its
// argument) and ends at once, as the program does when it is closed just
// after its start: the load is still running when the program's statics are
// torn down. OpenSSL is first used after the store is made, as by the key
// exchange that follows; a handler registered before either runs last at
// exit and finds OpenSSL still whole.
#include <openssl/evp.h>
#include <openssl/ssl.h>

#include <cstdlib>

#include "nts/trust_store.h"

namespace {

void OpenSslStillWhole() {
  EVP_MD* digest = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  if (digest == nullptr) std::_Exit(3);
  EVP_MD_free(digest);
}

}  // namespace

int main(int argc, char* argv[]) {
  std::atexit(OpenSslStillWhole);
  tokeiro::nts::TrustStore& trust = tokeiro::nts::SharedTrustStore();
  OPENSSL_init_ssl(0, nullptr);
  trust.Prepare(argc > 1 ? argv[1] : "");
  return 0;
}
