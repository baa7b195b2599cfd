// Starts reading the system's trusted certificates and ends at once, as the
// program does when it is closed just after its start: the load is still
// running when the program's statics and OpenSSL are torn down. OpenSSL is
// first used after the store is made, as by the key exchange that follows.
#include <openssl/ssl.h>

#include "nts/trust_store.h"

int main(int argc, char* argv[]) {
  tokeiro::nts::TrustStore& trust = tokeiro::nts::SharedTrustStore();
  OPENSSL_init_ssl(0, nullptr);
  trust.Prepare(argc > 1 ? argv[1] : "");
  return 0;
}
