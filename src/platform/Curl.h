#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

// Our small layer over libcurl for the transfers Qt has no client for (FTP upload, mail). It
// knows nothing of settings or windows: callers pass what to reach and get a result back.
namespace Curl {

/// Where and as whom to log in. The password only ever goes to libcurl's login option: it is
/// never part of a URL, a log line or an error text.
struct Zugang
{
    QString server;           // host name or address
    int port = 0;             // 0: the protocol's own port
    QString benutzer;
    QString kennwort;
    int verbindenMs = 15000;  // time-out for connecting and for each answer of the server
    int stillstandSek = 30;   // a transfer that moves no byte this long is given up
};

/// How a transfer ended.
struct Ergebnis
{
    bool verbunden = false;   // connected and logged in
    bool uebertragen = false; // the whole file was taken by the server
    QString fehler;           // what went wrong, in libcurl's words (never the password)
};

/// Bytes in total and bytes sent so far; called from the transfer's thread.
using Fortschritt = std::function<void(int64_t gesamt, int64_t gesendet)>;

/// Sets libcurl up once per process (safe to call from any thread, any number of times).
void initialisieren();

/// Sets what every transfer of ours sets on a libcurl easy handle (`easy` is a CURL*): no
/// signals (transfers run on threads), the connect, answer and stand-still time-outs of `zugang`,
/// and the buffer for libcurl's error text.
void grundeinstellungen(void* easy, const Zugang& zugang, char* fehlerpuffer);

/// An error text that never holds the password.
QString ohneKennwort(QString text, const QString& kennwort);

/// Uploads the local file by FTP, byte for byte (binary), under `entfernt` in the folder `pfad`
/// taken from the login's starting folder ("" or "/" is that folder itself). Blocks until done;
/// `abbruch` set to true stops it at the next progress report.
Ergebnis ftpHochladen(const Zugang& zugang, const QString& pfad, const QString& lokal, const QString& entfernt,
                      const Fortschritt& fortschritt = {}, const std::atomic<bool>* abbruch = nullptr);

/// Runs `arbeit` on a thread of its own while the calling thread keeps processing its events
/// (windows stay alive, timers run); returns when it has finished.
void imHintergrund(const std::function<void()>& arbeit);

/// The URL-encoded form of a path segment.
QString segment(const QString& text);

} // namespace Curl
