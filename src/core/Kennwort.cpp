/*
 * Hashes and checks user passwords with PBKDF2-HMAC-SHA256 and derives a daily service password by
 * HMAC. hash and pruefen both derive through ableiten and share the four-part format marked by
 * kArt. pruefen takes the iterations, salt and hash length from the stored string and compares the
 * result with gleich.
 */
#include "core/Kennwort.h"

#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace Kennwort {

namespace {

const QString kArt = QStringLiteral("pbkdf2-sha256");
constexpr int kSalzLaenge = 16;
constexpr int kHashLaenge = 32;
// A stored iteration count beyond this is refused rather than run (a forged row must not
// hang the login).
constexpr int kHoechstIterationen = 10'000'000;

// An empty result marks an OpenSSL failure; both callers turn it into an empty string or false.
QByteArray ableiten(const QByteArray& kennwort, const QByteArray& salz, int iterationen, int laenge)
{
    QByteArray out(laenge, '\0');
    if (PKCS5_PBKDF2_HMAC(kennwort.constData(), static_cast<int>(kennwort.size()),
                          reinterpret_cast<const unsigned char*>(salz.constData()), static_cast<int>(salz.size()),
                          iterationen, EVP_sha256(), laenge, reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        return {};
    return out;
}

} // namespace

QString hash(const QString& kennwort, int iterationen)
{
    QByteArray salz(kSalzLaenge, '\0');
    // A count below one gets no salt and no work, and a failed random source gives an empty string
    // instead of a weak salt.
    if (iterationen < 1 || RAND_bytes(reinterpret_cast<unsigned char*>(salz.data()), kSalzLaenge) != 1)
        return {};
    const QByteArray h = ableiten(kennwort.toUtf8(), salz, iterationen, kHashLaenge);
    if (h.isEmpty())
        return {};
    return kArt + u'$' + QString::number(iterationen) + u'$' + QString::fromLatin1(salz.toBase64()) + u'$'
           + QString::fromLatin1(h.toBase64());
}

bool pruefen(const QString& kennwort, const QString& gespeichert)
{
    const QStringList teile = gespeichert.split(u'$');
    if (teile.size() != 4 || teile[0] != kArt)
        return false;
    bool ok = false;
    const int iterationen = teile[1].toInt(&ok);
    if (!ok || iterationen < 1 || iterationen > kHoechstIterationen)
        return false;
    const auto s = QByteArray::fromBase64Encoding(teile[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto h = QByteArray::fromBase64Encoding(teile[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Decoding stops at any invalid base64 character. The stored hash length, 16 to 64 bytes, sets
    // the derived length, so rows with another hash length still verify.
    if (!s || !h || s.decoded.isEmpty() || h.decoded.size() < 16 || h.decoded.size() > 64)
        return false;
    const QByteArray ist = ableiten(kennwort.toUtf8(), s.decoded, iterationen, static_cast<int>(h.decoded.size()));
    return !ist.isEmpty() && gleich(ist, h.decoded);
}

bool gleich(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

QString Servicekennwort(const QByteArray& schluessel, const QDate& datum)
{
    if (schluessel.isEmpty() || !datum.isValid())
        return {};
    // The key is applied to the date as eight digits, year, month and day, so each calendar date
    // gives its own password.
    const QByteArray tag = datum.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int laenge = 0;
    if (!HMAC(EVP_sha256(), schluessel.constData(), static_cast<int>(schluessel.size()),
              reinterpret_cast<const unsigned char*>(tag.constData()), static_cast<size_t>(tag.size()), mac, &laenge)
        || laenge < 16)
        return {};
    static constexpr char zeichen[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out;
    for (int i = 0; i < 16; ++i)
        out += QLatin1Char(zeichen[mac[i] % 36]);
    return out;
}

} // namespace Kennwort
