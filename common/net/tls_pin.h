#pragma once
// The fingerprint a server's certificate is pinned by when no trusted
// authority vouches for it (tls_pin_store.h): the SHA-256 of the
// certificate's public key (its DER SubjectPublicKeyInfo), not of the whole
// certificate. The handshake proves that the server holds that key, so the
// key is what names the server; a server that issues itself a new
// certificate for the same key when the old one runs out keeps its pin,
// while any other key is refused.
//
// Written as 32 upper-case hexadecimal pairs joined by ":", as
//   openssl x509 -in cert.pem -pubkey -noout | openssl pkey -pubin -outform der | openssl dgst -sha256 -c
// prints it (in lower case).

#include <optional>
#include <string>
#include <string_view>

struct x509_st;  // OpenSSL's X509

namespace quon {

// Nothing when the certificate's public key cannot be read.
std::optional<std::string> publicKeyFingerprint(x509_st* certificate);

// A fingerprint as a person may have written it (either letter case, with
// or without the ":"), in the form above; nothing when it is not one.
std::optional<std::string> parseFingerprint(std::string_view text);

}  // namespace quon
