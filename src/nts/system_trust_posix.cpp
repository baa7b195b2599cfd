// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/system_trust.h"

#include <openssl/err.h>

namespace tokeiro::nts {

SystemTrust AddSystemTrust(X509_STORE* store) {
  SystemTrust trust;
  trust.found = X509_STORE_set_default_paths(store) == 1;
  // No system store is not an error: a CA file may still be given.
  ERR_clear_error();
  return trust;
}

}  // namespace tokeiro::nts
