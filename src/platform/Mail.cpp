/*
 * Turns a mail into raw message bytes and hands them to libcurl for SMTP delivery. nachricht()
 * writes the headers, encodes the subject through kopfwort() and base64-encodes the HTML body
 * through base64Zeilen(). senden() first checks the addresses with adresseGueltig(), then lets
 * libcurl pull the bytes through the read callback lesen(), which keeps its place in a Lesen
 * record. The result says whether the server was reached and whether the transfer ended, with the
 * password taken out of any error text.
 */
#include "platform/Mail.h"

#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace Mail {

namespace {

// The text as UTF-8 encoded words, each of at most 45 bytes, never splitting a character.
QByteArray kopfwort(const QString& text)
{
    QByteArray aus;
    QByteArray stueck;
    auto abschliessen = [&] {
        if (stueck.isEmpty())
            return;
        if (!aus.isEmpty())
            aus += "\r\n ";
        aus += "=?UTF-8?B?" + stueck.toBase64() + "?=";
        stueck.clear();
    };
    // Characters gather in stueck until the next one would pass 45 bytes; stueck is then closed as
    // one encoded word, and each word after the first is joined by CR LF and a blank, which folds
    // the header. 50 ASCII letters give a word of 45 bytes and one of 5.
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString zeichen(text[i]);
        // A high surrogate takes its low half along, so the four UTF-8 bytes of such a character
        // always land in the same word.
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            zeichen += text[++i];
        // Control characters have no place in a header.
        if (zeichen.size() == 1 && zeichen[0].unicode() < 32)
            zeichen = QStringLiteral(" ");
        const QByteArray b = zeichen.toUtf8();
        if (stueck.size() + b.size() > 45)
            abschliessen();
        stueck += b;
    }
    abschliessen();
    return aus;
}

QByteArray base64Zeilen(const QByteArray& daten)
{
    // The base64 text is cut into lines of 76 characters, each ended by CR LF; 100 input bytes
    // give 136 characters, so one line of 76 and one of 60.
    const QByteArray b = daten.toBase64();
    QByteArray aus;
    for (qsizetype i = 0; i < b.size(); i += 76)
        aus += b.mid(i, 76) + "\r\n";
    return aus;
}

struct Lesen
{
    const QByteArray* daten;
    qsizetype pos = 0;
};

size_t lesen(char* puffer, size_t groesse, size_t anzahl, void* d)
{
    auto* l = static_cast<Lesen*>(d);
    // libcurl offers room for groesse*anzahl bytes; the callback copies at most what is left after
    // pos and returns 0 once everything is sent, which ends the upload.
    const qsizetype n = std::min<qsizetype>(static_cast<qsizetype>(groesse * anzahl), l->daten->size() - l->pos);
    std::memcpy(puffer, l->daten->constData() + l->pos, static_cast<size_t>(n));
    l->pos += n;
    return static_cast<size_t>(n);
}

} // namespace

bool adresseGueltig(const QString& adresse)
{
    if (adresse.isEmpty() || adresse.size() > 254 || adresse.count(u'@') != 1)
        return false;
    // Blanks, control characters, DEL and the listed separators fail at once; the single @ must
    // then have text on both sides, so "@x" and "x@" fail.
    for (const QChar c : adresse)
        if (c.unicode() <= 32 || c.unicode() == 127 || QStringLiteral(",;<>()[]\\\"").contains(c))
            return false;
    const qsizetype at = adresse.indexOf(u'@');
    return at > 0 && at < adresse.size() - 1;
}

QByteArray nachricht(const Nachricht& n)
{
    QByteArray m;
    const QDateTime datum = n.datum.isValid() ? n.datum : QDateTime::currentDateTime();
    m += "Date: " + datum.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    if (!n.von.isEmpty())
        m += "From: " + n.von.toUtf8() + "\r\n";
    m += "To: " + n.an.toUtf8() + "\r\n";
    m += "Subject: " + kopfwort(n.betreff) + "\r\n";
    // The Message-ID's domain is the sender's; without an @ in the sender a fixed domain under
    // .invalid is used.
    const QString domain = n.von.contains(u'@') ? n.von.section(u'@', 1) : QStringLiteral("zembra.invalid");
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" + domain.toUtf8() + ">\r\n";
    if (n.entwurf)
        m += "X-Unsent: 1\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/html; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "\r\n";
    m += base64Zeilen(n.html.toUtf8());
    return m;
}

Curl::Ergebnis senden(const Server& server, const QString& von, const QString& an, const QByteArray& daten)
{
    Curl::Ergebnis e;
    // A bad address ends the call before libcurl is set up; the result then carries verbunden set
    // and the error text.
    if (!adresseGueltig(an) || (!von.isEmpty() && !adresseGueltig(von))) {
        e.verbunden = true;
        e.fehler = QStringLiteral("invalid address");
        return e;
    }
    Curl::initialisieren();
    std::unique_ptr<CURL, void (*)(CURL*)> c(curl_easy_init(), curl_easy_cleanup);
    if (!c) {
        e.fehler = QStringLiteral("libcurl could not be initialised");
        return e;
    }
    const Curl::Zugang& z = server.zugang;
    const bool mitKennwort = !z.kennwort.isEmpty();
    const int port = z.port > 0 ? z.port : 25;
    const QByteArray url = ((port == 465 ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + z.server.trimmed()
                            + u':' + QString::number(port))
                               .toUtf8();
    const QByteArray absender = von.toUtf8();
    const QByteArray benutzer = z.benutzer.toUtf8();
    const QByteArray kennwort = z.kennwort.toUtf8();
    const QByteArray ca = server.zertifikate.toLocal8Bit();
    const QByteArray empfaengerText = an.toUtf8();
    curl_slist* empfaenger = curl_slist_append(nullptr, empfaengerText.constData());
    Lesen l{&daten};
    char fehlerpuffer[CURL_ERROR_SIZE] = {};
    CURL* h = c.get();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, absender.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, empfaenger);
    if (mitKennwort || !z.benutzer.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, benutzer.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, kennwort.constData());
    }
    // A password never travels in the clear: without TLS the transfer fails.
    if (mitKennwort)
        curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!ca.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &lesen);
    curl_easy_setopt(h, CURLOPT_READDATA, &l);
    Curl::grundeinstellungen(h, z, fehlerpuffer);
    const CURLcode r = curl_easy_perform(h);
    // The recipient list is freed only after the transfer, because libcurl reads it while
    // curl_easy_perform runs.
    curl_slist_free_all(empfaenger);
    long antwort = 0;
    // The server's last reply code, 0 when none came, decides verbunden on failure and is appended
    // when the text lacks it: a text without "535" gets " (535)".
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &antwort);
    if (r == CURLE_OK) {
        e.verbunden = e.uebertragen = true;
        return e;
    }
    e.verbunden = antwort != 0;
    QString text = QString::fromUtf8(fehlerpuffer[0] ? fehlerpuffer : curl_easy_strerror(r));
    if (antwort != 0 && !text.contains(QString::number(antwort)))
        text += QStringLiteral(" (%1)").arg(antwort);
    e.fehler = Curl::ohneKennwort(text, z.kennwort);
    return e;
}

} // namespace Mail
