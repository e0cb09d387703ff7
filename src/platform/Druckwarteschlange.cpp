/*
 * Reaches the CUPS library at run time through dlopen and dlsym, so the program also runs on
 * systems without it. bibliothek() fills a table of function pointers once and keeps it only when
 * every symbol was found; each public call checks that table first. senden hands the file over
 * with cupsPrintFile. When that fails, it asks the queue for its attributes to tell an unreachable
 * service, a queue that refuses jobs and other refusals apart. zustand sends one request for the
 * queue's attributes and then one per job id, and reads the answers through the attribute getters.
 */
#include "platform/Druckwarteschlange.h"

#include <QFile>
#include <QStringList>
#include <QUrl>

#include <dlfcn.h>

#include <vector>

namespace Druckwarteschlange {

namespace {

// The calls of the library's stable C interface that a job and the state queries need.
struct Option
{
    // A vector of these is passed to cupsPrintFile as its option array, so the members must keep
    // the library's layout: name first, then value.
    char* name;
    char* value;
};
// Opaque types: only pointers to them pass between the library's calls.
struct Ipp;          // ipp_t
struct IppAttribute; // ipp_attribute_t

// Numbers of the protocol (RFC 8011) as the library takes them.
constexpr int kGruppeOperation = 0x01;
constexpr int kWertLos = 0x00; // any value tag
constexpr int kWertGanzzahl = 0x21;
constexpr int kWertName = 0x42;
constexpr int kWertSchluesselwort = 0x44;
constexpr int kWertUri = 0x45;
constexpr int kGetJobAttributes = 0x0009;
constexpr int kGetPrinterAttributes = 0x000B;
constexpr int kStatusFehlerAb = 0x0400;          // client and server errors
constexpr int kStatusDienstNichtDa = 0x0502;     // server-error-service-unavailable
constexpr int kDruckerAngehalten = 5;            // printer-state stopped

// Function pointers looked up by symbol name. The table is all nullptr when the library or any one
// symbol is missing, so a non-null printFile stands for the whole table.
struct Bibliothek
{
    int (*printFile)(const char* name, const char* filename, const char* title, int num_options,
                     Option* options) = nullptr;
    int (*lastError)() = nullptr;
    const char* (*lastErrorString)() = nullptr;
    void (*setServer)(const char* server) = nullptr;
    const char* (*user)() = nullptr;
    Ipp* (*newRequest)(int op) = nullptr;
    IppAttribute* (*addString)(Ipp*, int group, int tag, const char* name, const char* language,
                               const char* value) = nullptr;
    IppAttribute* (*addInteger)(Ipp*, int group, int tag, const char* name, int value) = nullptr;
    IppAttribute* (*addStrings)(Ipp*, int group, int tag, const char* name, int count, const char* language,
                                const char* const* values) = nullptr;
    Ipp* (*doRequest)(void* http, Ipp* request, const char* resource) = nullptr;
    IppAttribute* (*findAttribute)(Ipp*, const char* name, int tag) = nullptr;
    int (*getCount)(IppAttribute*) = nullptr;
    int (*getInteger)(IppAttribute*, int element) = nullptr;
    int (*getBoolean)(IppAttribute*, int element) = nullptr;
    const char* (*getString)(IppAttribute*, int element, const char** language) = nullptr;
    void (*ippDelete)(Ipp*) = nullptr;

    // bibliothek() resets the table when this is false, so no caller ever sees a half-filled one.
    bool vollstaendig() const
    {
        return printFile && lastError && lastErrorString && setServer && user && newRequest && addString
               && addInteger && addStrings && doRequest && findAttribute && getCount && getInteger && getBoolean
               && getString && ippDelete;
    }
};

template <typename F>
void laden(void* h, F& f, const char* name)
{
    // Casts the untyped symbol to the pointer type of `f`; a missing symbol gives nullptr.
    f = reinterpret_cast<F>(dlsym(h, name));
}

// The function-local static runs the loader once, on the first call from any thread. Later calls
// return the same table, even when loading failed.
const Bibliothek& bibliothek()
{
    // Loaded once and kept: the printer plug-in of Qt holds the same library anyway.
    static const Bibliothek b = [] {
        Bibliothek r;
        // RTLD_NOW resolves all the library's symbols at once, and RTLD_LOCAL keeps them out of
        // the global namespace. The handle is never closed.
        void* h = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!h)
            return r;
        laden(h, r.printFile, "cupsPrintFile");
        laden(h, r.lastError, "cupsLastError");
        laden(h, r.lastErrorString, "cupsLastErrorString");
        laden(h, r.setServer, "cupsSetServer");
        laden(h, r.user, "cupsUser");
        laden(h, r.newRequest, "ippNewRequest");
        laden(h, r.addString, "ippAddString");
        laden(h, r.addInteger, "ippAddInteger");
        laden(h, r.addStrings, "ippAddStrings");
        laden(h, r.doRequest, "cupsDoRequest");
        laden(h, r.findAttribute, "ippFindAttribute");
        laden(h, r.getCount, "ippGetCount");
        laden(h, r.getInteger, "ippGetInteger");
        laden(h, r.getBoolean, "ippGetBoolean");
        laden(h, r.getString, "ippGetString");
        laden(h, r.ippDelete, "ippDelete");
        if (!r.vollstaendig())
            r = Bibliothek();
        return r;
    }();
    return b;
}

// The library may return null or an empty text; `ersatz` is used then.
QString letzterFehlertext(const Bibliothek& b, const char* ersatz)
{
    const char* t = b.lastErrorString();
    return t && *t ? QString::fromLocal8Bit(t) : QString::fromLatin1(ersatz);
}

// A request about the queue: the attributes every request of this kind carries.
Ipp* anfrage(const Bibliothek& b, int operation, const QByteArray& uri, std::initializer_list<const char*> attribute)
{
    Ipp* r = b.newRequest(operation);
    b.addString(r, kGruppeOperation, kWertUri, "printer-uri", nullptr, uri.constData());
    b.addString(r, kGruppeOperation, kWertName, "requesting-user-name", nullptr, b.user());
    // Copied into a vector to get the count and the pointer to the names that addStrings takes.
    const std::vector<const char*> namen(attribute);
    b.addStrings(r, kGruppeOperation, kWertSchluesselwort, "requested-attributes", int(namen.size()), nullptr,
                 namen.data());
    return r;
}

// A text attribute of the answer, trimmed; empty when it is missing.
QString textVon(const Bibliothek& b, Ipp* antwort, const char* name)
{
    // kWertLos matches the attribute whatever its value tag. Only the first value is read.
    IppAttribute* a = b.findAttribute(antwort, name, kWertLos);
    return a ? QString::fromUtf8(b.getString(a, 0, nullptr)).trimmed() : QString();
}

// The state reasons other than "none".
QString gruendeVon(const Bibliothek& b, Ipp* antwort, const char* name)
{
    QStringList liste;
    // Example: reasons "none" alone give ""; "media-empty-warning" and "toner-low" give
    // "media-empty-warning, toner-low".
    if (IppAttribute* a = b.findAttribute(antwort, name, kWertLos))
        for (int i = 0; i < b.getCount(a); ++i)
            if (const QString g = QString::fromUtf8(b.getString(a, i, nullptr)); !g.isEmpty() && g != u"none")
                liste << g;
    return liste.join(QStringLiteral(", "));
}

QByteArray druckerUri(const QString& drucker)
{
    return "ipp://localhost/printers/" + QUrl::toPercentEncoding(drucker);
}

// Why the service did not answer a request, by its status code.
Fehler fehlerVonStatus(const Bibliothek& b)
{
    // Only server-error-service-unavailable counts as no service. Every other status, an unknown
    // queue included, is Abgelehnt.
    const int status = b.lastError();
    return Fehler{status == kStatusDienstNichtDa ? Fehler::Grund::KeinDienst : Fehler::Grund::Abgelehnt,
                  letzterFehlertext(b, "the print service refused the request")};
}

} // namespace

bool verfuegbar()
{
    return bibliothek().printFile != nullptr;
}

std::optional<Fehler> senden(const QString& drucker, const QString& pdfDatei, const QString& titel,
                             const Optionen& optionen, int* auftrag)
{
    // Cleared first, so a failing call never leaves an earlier id behind.
    if (auftrag)
        *auftrag = 0;
    const Bibliothek& b = bibliothek();
    if (!b.printFile)
        return Fehler{Fehler::Grund::KeinDienst, QStringLiteral("no print service (libcups.so.2) on this system")};
    if (drucker.isEmpty())
        return Fehler{Fehler::Grund::KeinDrucker, QStringLiteral("no printer chosen")};
    // The texts stay alive through the call; the library copies what it keeps.
    Optionen texte = optionen;
    // Option takes char*, so the pointers come from the non-const data() of the copy `texte`.
    // `liste` points into `texte` and must not outlive it.
    std::vector<Option> liste;
    liste.reserve(static_cast<size_t>(texte.size()));
    for (auto& [name, wert] : texte)
        liste.push_back({name.data(), wert.data()});
    // The queue name goes in the local 8-bit encoding, the file name in the file system's encoding
    // and the title in UTF-8.
    const QByteArray name = drucker.toLocal8Bit();
    const QByteArray datei = QFile::encodeName(pdfDatei);
    const QByteArray titelText = titel.toUtf8();
    // An empty option list goes as nullptr with a count of 0. A positive return is the new job's
    // id; anything else means the job was not taken.
    const int id = b.printFile(name.constData(), datei.constData(), titelText.constData(),
                               static_cast<int>(liste.size()), liste.empty() ? nullptr : liste.data());
    if (id > 0) {
        if (auftrag)
            *auftrag = id;
        return std::nullopt;
    }
    // Read now, because the question below replaces the library's last error.
    const QString grund = letzterFehlertext(b, "the print service refused the job");
    // The library names a queue it could not look up alike whether the service has no such
    // queue or cannot be reached at all; a question to the queue tells them apart by the
    // service's status code, and says whether the queue takes jobs at all and why not.
    Ipp* antwort = b.doRequest(nullptr,
                               anfrage(b, kGetPrinterAttributes, druckerUri(drucker),
                                       {"printer-state", "printer-state-message", "printer-is-accepting-jobs"}),
                               "/");
    // The request was consumed by doRequest; nullptr there means the library's default connection.
    // The status is read once here, and both the accepting-jobs check and the KeinDienst decision
    // below use it.
    const int status = b.lastError();
    std::optional<Fehler> gesperrt;
    // Only a successful answer is examined, and a queue whose answer lacks the accepting attribute
    // counts as accepting. The reason given is still the library's text from the failed job.
    if (antwort && status < kStatusFehlerAb) {
        if (IppAttribute* a = b.findAttribute(antwort, "printer-is-accepting-jobs", kWertLos); a && !b.getBoolean(a, 0))
            gesperrt = Fehler{Fehler::Grund::NimmtKeineAuftraege, grund,
                              textVon(b, antwort, "printer-state-message")};
    }
    // The answer is deleted on every path, the NimmtKeineAuftraege one included.
    if (antwort)
        b.ippDelete(antwort);
    if (gesperrt)
        return gesperrt;
    if (status == kStatusDienstNichtDa)
        return Fehler{Fehler::Grund::KeinDienst, letzterFehlertext(b, "the print service cannot be reached")};
    // The answer to the question names what the queue lacks better than the library's text.
    const QString antworttext = status >= kStatusFehlerAb ? letzterFehlertext(b, "") : QString();
    return Fehler{Fehler::Grund::Abgelehnt, antworttext.isEmpty() ? grund : antworttext};
}

std::optional<Zustand> zustand(const QString& drucker, const QList<int>& auftraege, Fehler* fehler)
{
    const Bibliothek& b = bibliothek();
    // Same check as in senden: a non-null printFile means the whole table is loaded.
    if (!b.printFile) {
        if (fehler)
            *fehler = Fehler{Fehler::Grund::KeinDienst, QStringLiteral("no print service (libcups.so.2) on this system")};
        return std::nullopt;
    }
    const QByteArray uri = druckerUri(drucker);
    Zustand z;
    Ipp* antwort = b.doRequest(
        nullptr,
        anfrage(b, kGetPrinterAttributes, uri,
                {"printer-state", "printer-state-message", "printer-state-reasons", "printer-is-accepting-jobs"}),
        "/");
    // A failed queue question ends the read before any job is asked about.
    if (!antwort || b.lastError() >= kStatusFehlerAb) {
        if (fehler)
            *fehler = fehlerVonStatus(b);
        if (antwort)
            b.ippDelete(antwort);
        return std::nullopt;
    }
    // Missing attributes keep the defaults of Zustand: not stopped, accepting jobs.
    if (IppAttribute* a = b.findAttribute(antwort, "printer-state", kWertLos))
        z.angehalten = b.getInteger(a, 0) == kDruckerAngehalten;
    if (IppAttribute* a = b.findAttribute(antwort, "printer-is-accepting-jobs", kWertLos))
        z.nimmtAuftraege = b.getBoolean(a, 0) != 0;
    z.meldung = textVon(b, antwort, "printer-state-message");
    z.gruende = gruendeVon(b, antwort, "printer-state-reasons");
    b.ippDelete(antwort);

    // One request per job, in the given order. A job that cannot be read (for example one the
    // service no longer knows) stays Unbekannt with empty texts and is still listed. Only an
    // unreachable service discards the whole result, including what was already read.
    for (const int id : auftraege) {
        Auftrag a;
        a.id = id;
        Ipp* r = anfrage(b, kGetJobAttributes, uri,
                         {"job-state", "job-state-message", "job-printer-state-message", "job-state-reasons"});
        // printer-uri together with job-id names the job.
        b.addInteger(r, kGruppeOperation, kWertGanzzahl, "job-id", id);
        Ipp* j = b.doRequest(nullptr, r, "/");
        if (j && b.lastError() < kStatusFehlerAb) {
            // The service's number is cast as it comes, so a value outside the enum keeps its
            // number.
            if (IppAttribute* s = b.findAttribute(j, "job-state", kWertLos))
                a.stand = static_cast<Auftragsstand>(b.getInteger(s, 0));
            // A failing backend's words often reach only the printer's message the service keeps
            // with the job.
            a.meldung = textVon(b, j, "job-state-message");
            if (a.meldung.isEmpty())
                a.meldung = textVon(b, j, "job-printer-state-message");
            a.gruende = gruendeVon(b, j, "job-state-reasons");
        } else if (b.lastError() == kStatusDienstNichtDa) {
            if (fehler)
                *fehler = fehlerVonStatus(b);
            if (j)
                b.ippDelete(j);
            return std::nullopt;
        }
        if (j)
            b.ippDelete(j);
        z.auftraege << a;
    }
    return z;
}

void dienstSetzen(const QString& server)
{
    const Bibliothek& b = bibliothek();
    // Without the library there is nothing to set.
    if (!b.setServer)
        return;
    const QByteArray s = server.toLocal8Bit();
    // nullptr restores the library's default server. `s` stays alive through the call.
    b.setServer(server.isEmpty() ? nullptr : s.constData());
}

} // namespace Druckwarteschlange
