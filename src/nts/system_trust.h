// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <openssl/x509_vfy.h>

#include <cstddef>

namespace tokeiro::nts {

struct SystemTrust {
  bool found = false;        // the system's store could be opened
  std::size_t imported = 0;  // certificates copied from it (0 where OpenSSL reads it itself)
};

// Makes store trust what the system trusts, besides anything added before
// or after: on Windows the certificates of the system's "ROOT" store, on
// other systems OpenSSL's default paths (SSL_CERT_FILE, SSL_CERT_DIR).
SystemTrust AddSystemTrust(X509_STORE* store);

}  // namespace tokeiro::nts
