// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/aes_siv.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace tokeiro {

namespace {

struct CipherFree {
  void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct MacFree {
  void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
};
struct MacContextFree {
  void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER, CipherFree>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;
using Mac = std::unique_ptr<EVP_MAC, MacFree>;
using MacContext = std::unique_ptr<EVP_MAC_CTX, MacContextFree>;

// Multiplication by x in GF(2^128), RFC 5297's dbl().
void Double(SivBlock& block) {
  const auto carry = static_cast<std::uint8_t>(block[0] >> 7);
  for (std::size_t i = 0; i + 1 < block.size(); ++i) {
    block[i] = static_cast<std::uint8_t>((block[i] << 1) | (block[i + 1] >> 7));
  }
  block[15] = static_cast<std::uint8_t>((block[15] << 1) ^ (0x87 & -carry));
}

class Cmac {
 public:
  explicit Cmac(std::span<const std::uint8_t, kSivBlockSize> key) : key_(key) {
    const Mac mac(EVP_MAC_fetch(nullptr, "CMAC", nullptr));
    if (mac) context_.reset(EVP_MAC_CTX_new(mac.get()));
  }

  std::optional<SivBlock> operator()(std::span<const std::uint8_t> first,
                                     std::span<const std::uint8_t> second = {}) {
    if (!context_) return std::nullopt;
    char cipherName[] = "AES-128-CBC";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_CIPHER, cipherName, 0),
                                 OSSL_PARAM_construct_end()};
    SivBlock out{};
    std::size_t outLength = 0;
    if (EVP_MAC_init(context_.get(), key_.data(), key_.size(), params) != 1 ||
        EVP_MAC_update(context_.get(), first.data(), first.size()) != 1 ||
        EVP_MAC_update(context_.get(), second.data(), second.size()) != 1 ||
        EVP_MAC_final(context_.get(), out.data(), &outLength, out.size()) != 1 || outLength != out.size()) {
      return std::nullopt;
    }
    return out;
  }

 private:
  std::span<const std::uint8_t, kSivBlockSize> key_;
  MacContext context_;
};

void Xor(SivBlock& block, std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) block[i] ^= bytes[i];
}

// OpenSSL counts its inputs in int.
bool FitsInt(std::size_t size) { return size <= static_cast<std::size_t>(INT_MAX); }

bool AllFitInt(SivComponents associatedData, std::size_t text) {
  return FitsInt(text) &&
         std::all_of(associatedData.begin(), associatedData.end(),
                     [](std::span<const std::uint8_t> component) { return FitsInt(component.size()); });
}

// Encrypts without a tag, decrypts with one: the tag goes in before any input.
CipherContext SivContext(const SivKey& key, SivBlock* tag, SivComponents associatedData) {
  const Cipher cipher(EVP_CIPHER_fetch(nullptr, "AES-128-SIV", nullptr));
  CipherContext context(EVP_CIPHER_CTX_new());
  if (!cipher || !context ||
      EVP_CipherInit_ex2(context.get(), cipher.get(), key.data(), nullptr, tag == nullptr ? 1 : 0, nullptr) !=
          1 ||
      (tag != nullptr &&
       EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_TAG, kSivBlockSize, tag->data()) != 1)) {
    return nullptr;
  }
  for (const std::span<const std::uint8_t> component : associatedData) {
    int length = 0;
    if (EVP_CipherUpdate(context.get(), nullptr, &length, component.data(),
                         static_cast<int>(component.size())) != 1) {
      return nullptr;
    }
  }
  return context;
}

}  // namespace

std::optional<SivBlock> S2v(std::span<const std::uint8_t, kSivBlockSize> macKey, SivComponents associatedData,
                            std::span<const std::uint8_t> plaintext) {
  Cmac cmac(macKey);
  const SivBlock zero{};
  std::optional<SivBlock> d = cmac(zero);
  if (!d) return std::nullopt;
  for (const std::span<const std::uint8_t> component : associatedData) {
    const std::optional<SivBlock> mac = cmac(component);
    if (!mac) return std::nullopt;
    Double(*d);
    Xor(*d, *mac);
  }
  if (plaintext.size() >= kSivBlockSize) {
    // The last input xor-ended with D: only its last 16 bytes change.
    const auto head = plaintext.first(plaintext.size() - kSivBlockSize);
    SivBlock tail{};
    std::copy(plaintext.end() - kSivBlockSize, plaintext.end(), tail.begin());
    Xor(tail, *d);
    return cmac(head, tail);
  }
  Double(*d);
  Xor(*d, plaintext);
  (*d)[plaintext.size()] ^= 0x80;
  return cmac(*d);
}

std::optional<std::vector<std::uint8_t>> SivSeal(const SivKey& key, SivComponents associatedData,
                                                 std::span<const std::uint8_t> plaintext) {
  if (plaintext.empty()) {
    const std::optional<SivBlock> siv = S2v(std::span(key).first<kSivBlockSize>(), associatedData, plaintext);
    if (!siv) return std::nullopt;
    return std::vector<std::uint8_t>(siv->begin(), siv->end());
  }
  if (!AllFitInt(associatedData, plaintext.size())) return std::nullopt;
  const CipherContext context = SivContext(key, nullptr, associatedData);
  if (!context) return std::nullopt;
  std::vector<std::uint8_t> sealed(kSivBlockSize + plaintext.size());
  int length = 0;
  int finalLength = 0;
  if (EVP_CipherUpdate(context.get(), sealed.data() + kSivBlockSize, &length, plaintext.data(),
                       static_cast<int>(plaintext.size())) != 1 ||
      static_cast<std::size_t>(length) != plaintext.size() ||
      EVP_CipherFinal_ex(context.get(), sealed.data() + kSivBlockSize + length, &finalLength) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_GET_TAG, kSivBlockSize, sealed.data()) != 1) {
    return std::nullopt;
  }
  return sealed;
}

std::optional<std::vector<std::uint8_t>> SivOpen(const SivKey& key, SivComponents associatedData,
                                                 std::span<const std::uint8_t> sealed) {
  if (sealed.size() < kSivBlockSize || !AllFitInt(associatedData, sealed.size())) return std::nullopt;
  const auto siv = sealed.first<kSivBlockSize>();
  const auto ciphertext = sealed.subspan(kSivBlockSize);
  if (ciphertext.empty()) {
    const std::optional<SivBlock> expected = S2v(std::span(key).first<kSivBlockSize>(), associatedData, {});
    if (!expected || CRYPTO_memcmp(expected->data(), siv.data(), kSivBlockSize) != 0) return std::nullopt;
    return std::vector<std::uint8_t>{};
  }
  // OpenSSL takes the tag as writable memory.
  SivBlock tag{};
  std::copy(siv.begin(), siv.end(), tag.begin());
  const CipherContext context = SivContext(key, &tag, associatedData);
  if (!context) return std::nullopt;
  std::vector<std::uint8_t> plaintext(ciphertext.size());
  int length = 0;
  int finalLength = 0;
  if (EVP_CipherUpdate(context.get(), plaintext.data(), &length, ciphertext.data(),
                       static_cast<int>(ciphertext.size())) != 1 ||
      static_cast<std::size_t>(length) != ciphertext.size() ||
      EVP_CipherFinal_ex(context.get(), plaintext.data() + length, &finalLength) != 1) {
    OPENSSL_cleanse(plaintext.data(), plaintext.size());
    return std::nullopt;
  }
  return plaintext;
}

}  // namespace tokeiro
