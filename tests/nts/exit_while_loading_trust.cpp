// Starts reading the system's trusted certificates and ends at once, as the
// program does when it is closed just after its start: the load is still
// running when the program's statics and OpenSSL are torn down.
#include "nts/trust_store.h"

int main(int argc, char* argv[]) {
  tokeiro::nts::SharedTrustStore().Prepare(argc > 1 ? argv[1] : "");
  return 0;
}
