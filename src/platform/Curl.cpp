/*
 * Wraps libcurl's easy interface for one blocking FTP upload, together with the pieces every
 * transfer shares: one global init, the common time-outs and scrubbing the password out of error
 * texts. ftpHochladen builds an encoded URL and feeds the file through the read callback `lesen`.
 * It reports progress and checks for cancellation in `melden`, then sorts the outcome into
 * connected and transferred. imHintergrund lets a caller run such a blocking call on a worker
 * thread while its own event loop keeps turning.
 */
#include "platform/Curl.h"

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>

namespace Curl {

namespace {

// Deleter for the easy handle, so it is cleaned up on every return path of ftpHochladen.
struct EasyLoeschen
{
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using Easy = std::unique_ptr<CURL, EasyLoeschen>;

struct Lesen
{
    QFile* datei = nullptr;
    bool fehler = false;
};

// libcurl asks for up to groesse*anzahl bytes. Returning 0 at the end of the file ends the upload.
// A read error aborts the transfer and sets `fehler`, so the file's own reason replaces libcurl's
// message.
size_t lesen(char* puffer, size_t groesse, size_t anzahl, void* daten)
{
    auto* l = static_cast<Lesen*>(daten);
    const qint64 n = l->datei->read(puffer, static_cast<qint64>(groesse * anzahl));
    if (n < 0) {
        l->fehler = true;
        return CURL_READFUNC_ABORT;
    }
    return static_cast<size_t>(n);
}

// gesamt is the local file size, used instead of libcurl's own total. zuletzt starts at -1 and
// stays -1 when no nonzero count was ever reported.
struct Melden
{
    const Fortschritt* fortschritt = nullptr;
    const std::atomic<bool>* abbruch = nullptr;
    int64_t gesamt = 0;
    int64_t zuletzt = -1;
};

// Only the last argument, the bytes uploaded so far, is used. A nonzero return makes libcurl abort
// the transfer with CURLE_ABORTED_BY_CALLBACK; that is how `abbruch` stops an upload.
int melden(void* daten, curl_off_t, curl_off_t, curl_off_t, curl_off_t gesendet)
{
    auto* m = static_cast<Melden*>(daten);
    if (m->abbruch && m->abbruch->load())
        return 1;
    // libcurl calls this about once a second even when nothing moves; report changes only.
    if (m->fortschritt && *m->fortschritt && gesendet != m->zuletzt && gesendet > 0) {
        m->zuletzt = gesendet;
        (*m->fortschritt)(m->gesamt, gesendet);
    }
    return 0;
}

// Errors before the server took the login: no connection in the sense of the callers.
bool vorDerAnmeldung(CURLcode c)
{
    // Any other code, time-outs included, is judged by the caller together with the server's
    // response code.
    switch (c) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASS_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return true;
    default:
        return false;
    }
}

} // namespace

QString ohneKennwort(QString text, const QString& kennwort)
{
    // An empty password is skipped, because replacing an empty string would put *** between every
    // character. Otherwise every occurrence is replaced.
    if (!kennwort.isEmpty())
        text.replace(kennwort, QStringLiteral("***"));
    return text;
}

void grundeinstellungen(void* easy, const Zugang& z, char* fehlerpuffer)
{
    CURL* h = static_cast<CURL*>(easy);
    // The buffer must stay valid through every perform on this handle; libcurl writes its detailed
    // error text into it.
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, fehlerpuffer);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(z.verbindenMs));
    // The answer time-out is in whole seconds and at least 1: 15000 ms gives 15 s, 500 ms gives 1
    // s.
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(std::max(1, z.verbindenMs / 1000)));
    // Together with the next option: a transfer that stays under 1 byte/s for stillstandSek
    // seconds is aborted.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(z.stillstandSek));
}

void initialisieren()
{
    static std::once_flag einmal;
    // With call_once, concurrent first calls wait until the single init has finished.
    std::call_once(einmal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString segment(const QString& text)
{
    // Example: "a b/c" becomes "a%20b%2Fc". The result is plain ASCII, hence fromLatin1.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

Ergebnis ftpHochladen(const Zugang& zugang, const QString& pfad, const QString& lokal, const QString& entfernt,
                      const Fortschritt& fortschritt, const std::atomic<bool>* abbruch)
{
    initialisieren();
    Ergebnis e;
    QFile datei(lokal);
    if (!datei.open(QIODevice::ReadOnly)) {
        // Nothing to send: the connection is not the fault.
        e.verbunden = true;
        e.fehler = datei.errorString();
        return e;
    }
    Easy c(curl_easy_init());
    if (!c) {
        e.fehler = QStringLiteral("libcurl could not be initialised");
        return e;
    }

    // The folder is taken from the login's starting folder: each segment is encoded, so a
    // name from the settings cannot reach another folder by "%2F" or a query.
    QString url = QStringLiteral("ftp://") + zugang.server.trimmed();
    if (zugang.port > 0)
        url += u':' + QString::number(zugang.port);
    url += u'/';
    for (const QString& teil : pfad.split(u'/', Qt::SkipEmptyParts))
        url += segment(teil) + u'/';
    url += segment(entfernt);
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray benutzer = zugang.benutzer.toUtf8();
    const QByteArray kennwort = zugang.kennwort.toUtf8();

    Lesen l{&datei};
    Melden m{&fortschritt, abbruch, datei.size()};
    char fehlerpuffer[CURL_ERROR_SIZE] = {};
    CURL* h = c.get();
    curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());
    // Only ftp is accepted, whatever the URL's scheme.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_USERNAME, benutzer.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, kennwort.constData());
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &lesen);
    curl_easy_setopt(h, CURLOPT_READDATA, &l);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(datei.size()));
    // Progress callbacks are off by default; both reporting and cancellation need them.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &melden);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &m);
    grundeinstellungen(h, zugang, fehlerpuffer);

    // Blocks this thread; the read and progress callbacks also run on it.
    const CURLcode r = curl_easy_perform(h);
    long antwort = 0;
    // Stays 0 when the server never sent a reply, which the time-out case below relies on.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &antwort);
    if (r == CURLE_OK) {
        e.verbunden = true;
        e.uebertragen = true;
        // An empty file reports no progress of its own.
        if (m.zuletzt < 0 && fortschritt)
            fortschritt(m.gesamt, m.gesamt);
        return e;
    }
    // A time-out counts as no connection as long as the server never answered.
    e.verbunden = !vorDerAnmeldung(r) && !(r == CURLE_OPERATION_TIMEDOUT && antwort == 0);
    // The buffer was zeroed before the transfer, so an empty first byte means libcurl left no
    // detailed text and the generic one for the code is used.
    e.fehler = ohneKennwort(QString::fromUtf8(fehlerpuffer[0] ? fehlerpuffer : curl_easy_strerror(r)), zugang.kennwort);
    if (l.fehler)
        e.fehler = datei.errorString();
    return e;
}

void imHintergrund(const std::function<void()>& arbeit)
{
    std::atomic<bool> fertig{false};
    // `arbeit` and `fertig` are captured by reference; both outlive the thread because the
    // function joins before returning.
    std::thread t([&] {
        arbeit();
        fertig = true;
    });
    // Each pass runs a nested event loop for 5 ms, so the caller's events keep being handled while
    // it polls; the end is noticed up to about 5 ms late.
    while (!fertig.load()) {
        QEventLoop schleife;
        QTimer::singleShot(5, &schleife, &QEventLoop::quit);
        schleife.exec();
    }
    t.join();
}

} // namespace Curl
