#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <deque>
#include <functional>

// A small HTTP/1.1 server for tests on a free port of 127.0.0.1 only: it answers each GET with
// the next scripted reply of its path (the last one repeats), records the requests, and can
// speak TLS with a certificate the test gives it.
class Testwebserver : public QTcpServer
{
public:
    struct Antwort
    {
        int status = 200;
        QByteArray body;
        bool schweigen = false; // accept the request and never answer
        bool ohneLaenge = false; // no Content-Length: the body ends where the server closes
        QByteArray grund;        // the reason phrase of the status line; empty: the usual one
        int laenge = -1;         // the Content-Length sent; -1: the body's size
        bool stocken = false;    // send the body, then nothing more, and keep the connection open
    };

    explicit Testwebserver(QObject* parent = nullptr);

    /// Listens on 127.0.0.1 at a free port (or the given one); false when that failed.
    bool starten(quint16 port = 0);
    /// "http://127.0.0.1:<port>" or "https://..." with TLS.
    QString adresse() const;

    /// Replies for a path (with its query), used in order; the last one repeats.
    void antworten(const QString& pfad, QList<Antwort> antworten);
    /// Speaks TLS with this certificate and key from now on.
    void tls(const QSslCertificate& zertifikat, const QSslKey& schluessel);

    /// The paths (with query) of the requests received, in order.
    QStringList anfragen;
    /// Called when a request arrived, before it is answered.
    std::function<void(const QString& pfad)> angefragt;

protected:
    void incomingConnection(qintptr handle) override;

private:
    void lesen(QTcpSocket* s);

    QHash<QString, std::deque<Antwort>> m_antworten;
    QSslCertificate m_zertifikat;
    QSslKey m_schluessel;
    bool m_tls = false;
};

/// A throwaway self-signed certificate for 127.0.0.1 (subject alternative name IP 127.0.0.1)
/// with its private key, made afresh for a test.
struct Testzertifikat
{
    QSslCertificate zertifikat;
    QSslKey schluessel;
};
Testzertifikat Testzertifikat_erzeugen();
