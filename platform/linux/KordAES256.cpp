#include "KordAES256.h"

#include <openssl/evp.h>

#include <memory>

namespace {

// "PintRSQ" in front of the password gives the initialisation vector of the
// format; it is part of the format, not a secret.
const char ivPrefix[] = "PintRSQ";

struct CipherFree
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// An empty array when a step fails; *ok (if given) tells that from an
// empty result.
QByteArray crypt(const QByteArray &data, const QByteArray &password, bool encrypting, bool *ok)
{
    if (ok)
        *ok = false;
    const QByteArray key = KordAES256::sha256(password).left(32);
    const QByteArray iv = KordAES256::sha256(QByteArray(ivPrefix) + password).left(16);
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return QByteArray();
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *v = reinterpret_cast<const unsigned char *>(iv.constData());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k, v, encrypting ? 1 : 0) != 1)
        return QByteArray();
    QByteArray out(data.size() + 16, '\0');
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), o, &written, reinterpret_cast<const unsigned char *>(data.constData()),
                         data.size())
        != 1)
        return QByteArray();
    int last = 0;
    // a failed final step (wrong password, damaged or cut data) makes every
    // block suspect: nothing of it is given back
    if (EVP_CipherFinal_ex(ctx.get(), o + written, &last) != 1)
        return QByteArray();
    out.resize(written + last);
    if (ok)
        *ok = true;
    return out;
}

} // namespace

QByteArray KordAES256::sha256(const QByteArray &data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    const bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1
                    && EVP_DigestUpdate(ctx, data.constData(), size_t(data.size())) == 1
                    && EVP_DigestFinal_ex(ctx, digest, &size) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(digest), int(size)).toHex();
}

QByteArray KordAES256::encrypt(const QByteArray &data, const QByteArray &password)
{
    return crypt(data, password, true, nullptr);
}

QByteArray KordAES256::decrypt(const QByteArray &data, const QByteArray &password, bool *ok)
{
    return crypt(data, password, false, ok);
}
