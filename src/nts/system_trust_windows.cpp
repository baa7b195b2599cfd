// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/system_trust.h"

#include <windows.h>
// wincrypt.h needs windows.h first.
#include <wincrypt.h>

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace tokeiro::nts {

// OpenSSL's default paths name a folder on Windows that the system never
// fills, so the system's own roots are copied into the store.
SystemTrust AddSystemTrust(X509_STORE* store) {
  SystemTrust trust;
  HCERTSTORE system = CertOpenSystemStoreW(0, L"ROOT");
  if (store == nullptr || system == nullptr) return trust;
  trust.found = true;
  PCCERT_CONTEXT certificate = nullptr;
  while ((certificate = CertEnumCertificatesInStore(system, certificate)) != nullptr) {
    const unsigned char* der = certificate->pbCertEncoded;
    X509* x509 = d2i_X509(nullptr, &der, static_cast<long>(certificate->cbCertEncoded));
    // A certificate OpenSSL cannot read, or one already there, is passed over.
    if (x509 != nullptr && X509_STORE_add_cert(store, x509) == 1) ++trust.imported;
    X509_free(x509);
  }
  ERR_clear_error();
  CertCloseStore(system, 0);
  return trust;
}

}  // namespace tokeiro::nts
