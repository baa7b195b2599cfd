// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The certificates a key exchange trusts: the system's store (on Windows
// copied from CryptoAPI's "ROOT" store) together with the CA file, in either
// order. A CA and a certificate it signed are made here, in memory.
#include "nts/system_trust.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "scratch_directory.h"

namespace tokeiro::nts {
namespace {

struct Free {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  void operator()(X509* certificate) const { X509_free(certificate); }
  void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
  void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Certificate = std::unique_ptr<X509, Free>;
using Context = std::unique_ptr<SSL_CTX, Free>;

// Valid from a day ago for 30 days; a CA when issuer is none.
Certificate MakeCertificate(const std::string& name, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey) {
  Certificate certificate(X509_new());
  X509* x = certificate.get();
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), issuer == nullptr ? 1 : 2);
  X509_gmtime_adj(X509_getm_notBefore(x), -24L * 3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 30L * 24 * 3600);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
  X509_set_issuer_name(x, issuer == nullptr ? X509_get_subject_name(x) : X509_get_subject_name(issuer));
  X509_set_pubkey(x, key);
  X509V3_CTX extensions;
  X509V3_set_ctx_nodb(&extensions);
  X509V3_set_ctx(&extensions, issuer == nullptr ? x : issuer, x, nullptr, nullptr, 0);
  X509_EXTENSION* constraints = X509V3_EXT_conf_nid(nullptr, &extensions, NID_basic_constraints,
                                                    issuer == nullptr ? "critical,CA:TRUE" : "CA:FALSE");
  X509_add_ext(x, constraints, -1);
  X509_EXTENSION_free(constraints);
  if (X509_sign(x, issuer == nullptr ? key : issuerKey, EVP_sha256()) == 0) return nullptr;
  return certificate;
}

class SystemTrustTest : public ::testing::Test {
 protected:
  void SetUp() override {
    caKey_.reset(EVP_EC_gen("P-256"));
    leafKey_.reset(EVP_EC_gen("P-256"));
    ASSERT_TRUE(caKey_ && leafKey_);
    ca_ = MakeCertificate("Tokeiro test CA", caKey_.get(), nullptr, nullptr);
    leaf_ = MakeCertificate("127.0.0.1", leafKey_.get(), ca_.get(), caKey_.get());
    ASSERT_TRUE(ca_ && leaf_);
    caFile_ = (scratch_ / "ca.pem").string();
    std::FILE* out = std::fopen(caFile_.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    PEM_write_X509(out, ca_.get());
    std::fclose(out);
  }

  // X509_V_OK when the context's store leads the leaf to a trusted root.
  long Verify(SSL_CTX* context) const {
    std::unique_ptr<X509_STORE_CTX, Free> check(X509_STORE_CTX_new());
    X509_STORE_CTX_init(check.get(), SSL_CTX_get_cert_store(context), leaf_.get(), nullptr);
    X509_verify_cert(check.get());
    return X509_STORE_CTX_get_error(check.get());
  }

  tokeiro::testing::ScratchDirectory scratch_;
  Key caKey_;
  Key leafKey_;
  Certificate ca_;
  Certificate leaf_;
  std::string caFile_;
};

TEST_F(SystemTrustTest, TheSystemsStoreIsFound) {
  Context context(SSL_CTX_new(TLS_client_method()));
  const SystemTrust trust = AddSystemTrust(SSL_CTX_get_cert_store(context.get()));
  EXPECT_TRUE(trust.found);
#ifdef _WIN32
  // Wine fills its "ROOT" store from the host's certificates, as Windows has its own.
  EXPECT_GT(trust.imported, 0U);
  EXPECT_GE(static_cast<std::size_t>(
                sk_X509_OBJECT_num(X509_STORE_get0_objects(SSL_CTX_get_cert_store(context.get())))),
            trust.imported);
#endif
}

struct TrustCase {
  const char* name;
  bool caFileFirst;
  bool withCaFile;
  bool trusted;
};

void PrintTo(const TrustCase& c, std::ostream* out) { *out << c.name; }

class SystemTrustCases : public SystemTrustTest, public ::testing::WithParamInterface<TrustCase> {};

TEST_P(SystemTrustCases, TheCaFileIsTrustedBesidesTheSystemsStore) {
  const TrustCase& c = GetParam();
  Context context(SSL_CTX_new(TLS_client_method()));
  const auto loadCaFile = [&] {
    if (c.withCaFile) {
      ASSERT_EQ(SSL_CTX_load_verify_locations(context.get(), caFile_.c_str(), nullptr), 1);
    }
  };
  if (c.caFileFirst) loadCaFile();
  AddSystemTrust(SSL_CTX_get_cert_store(context.get()));
  if (!c.caFileFirst) loadCaFile();
  const long verified = Verify(context.get());
  if (c.trusted) {
    EXPECT_EQ(verified, X509_V_OK) << X509_verify_cert_error_string(verified);
  } else {
    EXPECT_EQ(verified, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY)
        << X509_verify_cert_error_string(verified);
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, SystemTrustCases,
                         ::testing::Values(TrustCase{"CaFileAfterTheSystemsStore", false, true, true},
                                           TrustCase{"CaFileBeforeTheSystemsStore", true, true, true},
                                           TrustCase{"SystemsStoreAlone", false, false, false}),
                         [](const ::testing::TestParamInfo<TrustCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tokeiro::nts
