/*
 * Checks the digest, the cipher and the failure reports of KordAES256. The digest is compared with
 * known vectors, and the cipher both with itself in a round trip and with a reference built
 * directly on OpenSSL, which pins the stored format. Data encrypted earlier stays readable only
 * while that reference still matches.
 */
#include <gtest/gtest.h>

#include "KordAES256.h"

#include <openssl/evp.h>

TEST(KordAES256Test, DigestMatchesThePublishedVectors)
{
    // The 56-byte text leaves no room for the length in its first 64-byte block, so the padding
    // spills into a second one. The million bytes run through 15625 blocks.
    const struct {
        QByteArray in;
        const char *digest;
    } cases[] = {
        {QByteArray(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {QByteArray("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {QByteArray(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KordAES256::sha256(c.in), QByteArray(c.digest)) << c.in.left(20).constData();
}

TEST(KordAES256Test, CipherRoundTripAndFormat)
{
    const QByteArray password("секрет");
    const struct {
        int size;
        // Padding is added even when the data fills its blocks: 16 bytes become 32 and an empty
        // text becomes 16.
        int cipher;
    } cases[] = {{15, 16}, {16, 32}, {0, 16}, {33, 48}};
    for (const auto &c : cases) {
        QByteArray data(c.size, '\0');
        for (int i = 0; i < c.size; ++i)
            data[i] = char(i * 7 + 1);
        const QByteArray enc = KordAES256::encrypt(data, password);
        EXPECT_EQ(enc.size(), c.cipher) << c.size;
        EXPECT_EQ(KordAES256::decrypt(enc, password), data) << c.size;
        // (nothing is all an empty text can give back)
        if (c.size > 0) {
            EXPECT_NE(KordAES256::decrypt(enc, QByteArray("другой")), data) << c.size;
        }
    }

    // the format: key and vector are hexadecimal characters of the digests
    const QByteArray data("Z7 journal copy 0001");
    // The digest is 64 hexadecimal characters; the first 32 of them serve directly as the 32 key
    // bytes and are not converted to binary.
    const QByteArray key = KordAES256::sha256(password).left(32);
    const QByteArray iv = KordAES256::sha256(QByteArray("PintRSQ") + password).left(16);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    ASSERT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                                 reinterpret_cast<const unsigned char *>(iv.constData())),
              1);
    // The 20 data bytes come out as 32, so 64 leaves room for the padding block that the final
    // call adds after the first n bytes.
    QByteArray ref(64, '\0');
    int n = 0, m = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(ref.data()), &n,
                      reinterpret_cast<const unsigned char *>(data.constData()), data.size());
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(ref.data()) + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    ref.resize(n + m);
    EXPECT_EQ(KordAES256::encrypt(data, password), ref);

    // an empty plain text is a success, told apart from a failure by ok
    bool ok = false;
    EXPECT_TRUE(KordAES256::decrypt(KordAES256::encrypt(QByteArray(), password), password, &ok).isEmpty());
    EXPECT_TRUE(ok);
}

TEST(KordAES256Test, AFailedDecryptionGivesNoBytes)
{
    const QByteArray password("секрет");
    const QByteArray plain(40, 'x');
    // 40 bytes give three blocks, the last holding 8 data bytes and 8 of padding.
    const QByteArray enc = KordAES256::encrypt(plain, password);
    QByteArray damaged = enc;
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 0x55);
    // FIXED: a damaged last block used to give the 32 bytes before it, with
    // no sign that the decryption had failed
    const struct {
        const char *what;
        QByteArray data;
        QByteArray password;
    } cases[] = {
        {"damaged last block", damaged, password},
        {"cut to whole blocks", enc.left(32), password},
        {"cut inside a block", enc.left(enc.size() - 5), password},
        {"wrong password", enc, QByteArray("другой")},
    };
    for (const auto &c : cases) {
        // Starts as true so that the false below can only have been set by decrypt.
        bool ok = true;
        EXPECT_EQ(KordAES256::decrypt(c.data, c.password, &ok), QByteArray()) << c.what;
        EXPECT_FALSE(ok) << c.what;
    }
    bool ok = false;
    EXPECT_EQ(KordAES256::decrypt(enc, password, &ok), plain);
    EXPECT_TRUE(ok);
}
