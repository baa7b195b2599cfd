#include "nts/system_trust.h"

#include <openssl/err.h>

namespace tokeiro::nts {

SystemTrust AddSystemTrust(SSL_CTX* context) {
  SystemTrust trust;
  trust.found = SSL_CTX_set_default_verify_paths(context) == 1;
  // No system store is not an error: a CA file may still be given.
  ERR_clear_error();
  return trust;
}

}  // namespace tokeiro::nts
