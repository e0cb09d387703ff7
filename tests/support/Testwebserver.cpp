/*
 * Serves scripted HTTP replies on 127.0.0.1. incomingConnection wraps each accepted descriptor in
 * a plain or TLS socket, and lesen collects that socket's bytes in its "gelesen" property until
 * the header block ends. It then records the path and writes the reply taken from m_antworten.
 * Testzertifikat_erzeugen makes the self-signed key pair that tls() expects.
 */
#include "support/Testwebserver.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTcpSocket>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

QByteArray statustext(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        // Codes not listed here get the phrase "Status" unless the Antwort gives its own grund.
        return "Status";
    }
}

} // namespace

Testwebserver::Testwebserver(QObject* parent)
    : QTcpServer(parent)
{
}

bool Testwebserver::starten(quint16 port)
{
    return listen(QHostAddress::LocalHost, port);
}

QString Testwebserver::adresse() const
{
    return (m_tls ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:"))
           + QString::number(serverPort());
}

void Testwebserver::antworten(const QString& pfad, QList<Antwort> antworten)
{
    // Replaces any earlier script for the path; an empty list leaves the path with no reply, so it
    // falls back to the 404 default.
    m_antworten[pfad] = std::deque<Antwort>(antworten.begin(), antworten.end());
}

void Testwebserver::tls(const QSslCertificate& zertifikat, const QSslKey& schluessel)
{
    m_zertifikat = zertifikat;
    m_schluessel = schluessel;
    m_tls = true;
}

void Testwebserver::incomingConnection(qintptr handle)
{
    QTcpSocket* s = nullptr;
    if (m_tls) {
        auto* ssl = new QSslSocket(this);
        if (!ssl->setSocketDescriptor(handle)) {
            delete ssl;
            return;
        }
        ssl->setLocalCertificate(m_zertifikat);
        ssl->setPrivateKey(m_schluessel);
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->startServerEncryption();
        s = ssl;
    } else {
        s = new QTcpSocket(this);
        if (!s->setSocketDescriptor(handle)) {
            delete s;
            return;
        }
    }
    s->setProperty("gelesen", QByteArray());
    connect(s, &QTcpSocket::readyRead, this, [this, s] { lesen(s); });
    // The server owns each socket, and the socket deletes itself once either side closes the
    // connection.
    connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
}

void Testwebserver::lesen(QTcpSocket* s)
{
    QByteArray puffer = s->property("gelesen").toByteArray() + s->readAll();
    s->setProperty("gelesen", puffer);
    // Only the end of the header block is awaited: a request body is never read, and any bytes
    // after the blank line are dropped along with the buffer.
    if (!puffer.contains("\r\n\r\n"))
        return;
    s->setProperty("gelesen", QByteArray());
    // A request line such as "GET /a?b=1 HTTP/1.1" splits into three words, and the second is the
    // path with its query; a line with no space gives an empty path.
    const QList<QByteArray> zeile = puffer.left(puffer.indexOf("\r\n")).split(' ');
    const QString pfad = zeile.size() >= 2 ? QString::fromLatin1(zeile[1]) : QString();
    anfragen << pfad;
    if (angefragt)
        angefragt(pfad);

    Antwort a{404, "not found"};
    if (auto it = m_antworten.find(pfad); it != m_antworten.end() && !it->empty()) {
        a = it->front();
        // The front reply is removed only while others remain, so the last one repeats: with [500,
        // 200] the requests get 500, 200, 200 and so on.
        if (it->size() > 1)
            it->pop_front();
    }
    if (a.schweigen)
        return;
    QByteArray r = "HTTP/1.1 " + QByteArray::number(a.status) + ' '
                   + (a.grund.isEmpty() ? statustext(a.status) : a.grund) + "\r\n";
    r += "Content-Type: text/plain; charset=windows-1252\r\n";
    if (!a.ohneLaenge)
        r += "Content-Length: " + QByteArray::number(a.laenge < 0 ? a.body.size() : a.laenge) + "\r\n";
    r += "Connection: close\r\n\r\n";
    r += a.body;
    s->write(r);
    // Without stocken the server closes after writing, which also ends the body when no
    // Content-Length was sent.
    if (!a.stocken)
        s->disconnectFromHost();
}

Testzertifikat Testzertifikat_erzeugen()
{
    Testzertifikat t;
    EVP_PKEY* pkey = EVP_EC_gen("prime256v1");
    X509* x = X509_new();
    // When a step fails, an empty Testzertifikat comes back, with a null certificate and key.
    if (!pkey || !x) {
        EVP_PKEY_free(pkey);
        X509_free(x);
        return t;
    }
    // Version value 2 means X.509 v3, which the subjectAltName extension needs.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // The certificate is valid from an hour ago to a day ahead.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, pkey);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(x, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1")) {
        X509_add_ext(x, ext, -1);
        X509_EXTENSION_free(ext);
    }
    X509_sign(x, pkey, EVP_sha256());

    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, x);
    char* daten = nullptr;
    // BIO_get_mem_data returns the length and points daten into memory the BIO owns, so the bytes
    // are copied into a QByteArray before BIO_free.
    long n = BIO_get_mem_data(b, &daten);
    t.zertifikat = QSslCertificate(QByteArray(daten, int(n)), QSsl::Pem);
    BIO_free(b);
    b = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(b, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    n = BIO_get_mem_data(b, &daten);
    t.schluessel = QSslKey(QByteArray(daten, int(n)), QSsl::Ec, QSsl::Pem);
    BIO_free(b);
    X509_free(x);
    EVP_PKEY_free(pkey);
    return t;
}
