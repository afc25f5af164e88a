#ifndef KORDAES256_H
#define KORDAES256_H

#include <QByteArray>

// SHA-256 as hexadecimal text, and an AES-256-CBC cipher keyed by a
// password, over OpenSSL's EVP interface.
//
// encrypt and decrypt exist for data already written in their format: the
// key is 32 hexadecimal characters of the password's digest and the
// initialisation vector depends on the password alone (the same for every
// message), so they are not for new secrets.
class KordAES256
{
public:
    // The digest as 64 lower-case hexadecimal characters.
    static QByteArray sha256(const QByteArray &data);
    // The cipher text (PKCS #7 padding: a multiple of 16 bytes, at least 16).
    static QByteArray encrypt(const QByteArray &data, const QByteArray &password);
    // The plain text of encrypt's output with the same password. A wrong
    // password or damaged or cut data gives no bytes at all, and *ok (when
    // given) false; *ok tells an empty plain text from that failure.
    static QByteArray decrypt(const QByteArray &data, const QByteArray &password, bool *ok = nullptr);
};

#endif
