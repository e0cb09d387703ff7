/*
 * Runs the card reader over PC/SC through one detached worker thread, the only thread that touches
 * the handles in Innen. ausfuehren() queues a job and waits on a per-call result up to the
 * deadline; a job that overruns marks the worker as hanging, so later calls fail at once. suchen()
 * makes the context and binds a reader name, and status() reads the reader state. lesen() and
 * schreiben() first connect through verbinden(), which also sends the configured command APDUs,
 * then move card memory in blocks of e.block bytes.
 */
#include "platform/PcscKartenleser.h"

#include <winscard.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

/// CLA INS P1 P2 and the length byte of a storage-card command at card address `adresse`.
QByteArray kopf(uint8_t klasse, uint8_t ins, int adresse, int laenge)
{
    // The address goes big-endian into P1 and P2 and the length into one byte: address 0x1234 with
    // 64 bytes gives 12 34 40.
    QByteArray k(5, '\0');
    k[0] = static_cast<char>(klasse);
    k[1] = static_cast<char>(ins);
    k[2] = static_cast<char>((adresse >> 8) & 0xFF);
    k[3] = static_cast<char>(adresse & 0xFF);
    k[4] = static_cast<char>(laenge);
    return k;
}

/// The service pcscd is not there (not started, or stopped since).
bool ohneDienst(LONG rc)
{
    return rc == SCARD_E_NO_SERVICE || rc == SCARD_E_SERVICE_STOPPED;
}

} // namespace

// Shared by the reader and its worker through shared_ptr; the fields under mutex coordinate the
// two, and gebunden has its own mutex so that leser() never takes the queue's mutex.
struct PcscKartenleser::Innen
{
    Einstellungen e;

    // Only the worker touches the PC/SC handles.
    SCARDCONTEXT kontext = 0;
    bool kontextDa = false;
    SCARDHANDLE karte = 0;
    bool verbunden = false;
    DWORD protokoll = 0;
    QByteArray leserName; // bound by the last search; empty: none

    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::function<void()>> auftraege;
    bool ende = false;
    // Read after a missed deadline to tell a job that is running from one still queued.
    bool beschaeftigt = false;
    bool haengt = false; // a call ran past its deadline and has not ended yet
    mutable std::mutex namensMutex;
    QString gebunden;

    void trennen()
    {
        if (verbunden)
            SCardDisconnect(karte, SCARD_LEAVE_CARD);
        verbunden = false;
    }

    void freigeben()
    {
        trennen();
        if (kontextDa)
            SCardReleaseContext(kontext);
        kontextDa = false;
        leserName.clear();
    }

    void arbeiten()
    {
        for (;;) {
            std::function<void()> auftrag;
            {
                std::unique_lock lock(mutex);
                // Once ende is set and the queue is empty the loop stops, and the handles are
                // released on this thread.
                cv.wait(lock, [this] { return ende || !auftraege.empty(); });
                if (auftraege.empty())
                    break;
                auftrag = std::move(auftraege.front());
                auftraege.pop_front();
                beschaeftigt = true;
            }
            auftrag();
            std::lock_guard lock(mutex);
            beschaeftigt = false;
            // Clearing haengt when a late job finally returns lets calls through again.
            haengt = false;
        }
        freigeben();
    }

    /// Sends one APDU; the response without its status word in `daten`, the status word in `sw`.
    LONG senden(const QByteArray& apdu, QByteArray& daten, uint16_t& sw)
    {
        const SCARD_IO_REQUEST* pci = protokoll == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0;
        unsigned char puffer[258 + 2];
        DWORD laenge = sizeof puffer;
        const LONG rc = SCardTransmit(karte, pci, reinterpret_cast<const unsigned char*>(apdu.constData()),
                                      static_cast<DWORD>(apdu.size()), nullptr, puffer, &laenge);
        if (rc != SCARD_S_SUCCESS)
            return rc;
        if (laenge < 2)
            return SCARD_F_COMM_ERROR;
        // The last two response bytes form the status word: 90 00 gives 0x9000. A response shorter
        // than two bytes counts as a communication error.
        sw = static_cast<uint16_t>((puffer[laenge - 2] << 8) | puffer[laenge - 1]);
        daten = QByteArray(reinterpret_cast<const char*>(puffer), static_cast<qsizetype>(laenge - 2));
        return SCARD_S_SUCCESS;
    }

    /// Connects to the card in the bound reader and sends the commands of the settings.
    int32_t verbinden()
    {
        if (!kontextDa || leserName.isEmpty())
            return KeinLeser;
        if (verbunden) {
            // A card that was pulled or reset since needs a new connection.
            DWORD zustand = 0, prot = 0, atrLaenge = 0, namenLaenge = 0;
            // Only success is checked: with null buffers and zero lengths no name or ATR is
            // fetched.
            const LONG rc = SCardStatus(karte, nullptr, &namenLaenge, &zustand, &prot, nullptr, &atrLaenge);
            if (rc == SCARD_S_SUCCESS)
                return Ok;
            trennen();
        }
        const LONG rc = SCardConnect(kontext, leserName.constData(), SCARD_SHARE_SHARED,
                                     SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &karte, &protokoll);
        // A missing service gives KeinDienst, a vanished reader KeinLeser, and any other failure,
        // such as an empty slot, KeineKarte.
        if (ohneDienst(rc))
            return KeinDienst;
        if (rc == SCARD_E_UNKNOWN_READER || rc == SCARD_E_READER_UNAVAILABLE)
            return KeinLeser;
        if (rc != SCARD_S_SUCCESS)
            return KeineKarte;
        verbunden = true;
        // Each command must answer with SW1 0x90; anything else, say 0x6300, disconnects, so the
        // next call reconnects and sends all commands again.
        for (const QByteArray& b : e.befehle) {
            QByteArray antwort;
            uint16_t sw = 0;
            if (senden(b, antwort, sw) != SCARD_S_SUCCESS || (sw >> 8) != 0x90) {
                trennen();
                return KeineKarte;
            }
        }
        return Ok;
    }

    /// Reads `laenge` bytes from `adresse` in blocks.
    Antwort lesenBloecke(int adresse, int laenge)
    {
        QByteArray alles;
        // With block 64, reading 150 bytes at 0x100 sends 64 bytes at 0x100, 64 at 0x140 and 22 at
        // 0x180; a length of 0 sends nothing and returns Ok.
        while (alles.size() < laenge) {
            const int n = std::min<int>(e.block, laenge - static_cast<int>(alles.size()));
            const int a = adresse + static_cast<int>(alles.size());
            const QByteArray apdu = kopf(e.klasse, 0xB0, a, n);
            QByteArray teil;
            uint16_t sw = 0;
            const LONG rc = senden(apdu, teil, sw);
            // Only a transport failure drops the connection; the listed status words give
            // Adressfehler, and any other status or a short block gives KeineKarte.
            if (rc != SCARD_S_SUCCESS) {
                trennen();
                return {KeineKarte, {}};
            }
            if (sw == 0x6B00 || sw == 0x6A82 || sw == 0x6282)
                return {Adressfehler, {}};
            if (sw != 0x9000 || teil.size() != n)
                return {KeineKarte, {}};
            alles += teil;
        }
        return {Ok, alles};
    }
};

PcscKartenleser::PcscKartenleser(Einstellungen e)
    : m_innen(std::make_shared<Innen>())
{
    m_innen->e = std::move(e);
    // The block goes into the single length byte, so it stays within 1 to 255; a 0 becomes 1.
    m_innen->e.block = std::clamp(m_innen->e.block, 1, 255);
    // The worker keeps its own reference: a worker stuck in a call outlives this reader safely.
    std::thread([innen = m_innen] { innen->arbeiten(); }).detach();
}

// Does not join: it only stops the worker and drops queued jobs, and a running job finishes on the
// worker, which then releases the handles through its own reference.
PcscKartenleser::~PcscKartenleser()
{
    {
        std::lock_guard lock(m_innen->mutex);
        m_innen->ende = true;
        m_innen->auftraege.clear();
    }
    m_innen->cv.notify_all();
}

QString PcscKartenleser::leser() const
{
    std::lock_guard lock(m_innen->namensMutex);
    return m_innen->gebunden;
}

// Ergebnis is shared by the waiting caller and the job, so a job ending after the caller gave up
// still writes to live memory.
Kartenleser::Antwort PcscKartenleser::ausfuehren(int fristMs, std::function<Antwort(Innen&)> arbeit)
{
    struct Ergebnis
    {
        std::mutex m;
        std::condition_variable cv;
        bool fertig = false;
        Antwort antwort;
    };
    auto ergebnis = std::make_shared<Ergebnis>();
    {
        std::lock_guard lock(m_innen->mutex);
        // The worker still hangs in a call that ran past its deadline: it is no use to wait.
        if (m_innen->haengt)
            return {Fristablauf, {}};
        // A raw Innen pointer is enough, because the worker's own shared_ptr keeps Innen alive
        // while a job runs.
        m_innen->auftraege.push_back([innen = m_innen.get(), ergebnis, arbeit = std::move(arbeit)] {
            Antwort a = arbeit(*innen);
            std::lock_guard l(ergebnis->m);
            ergebnis->antwort = std::move(a);
            ergebnis->fertig = true;
            ergebnis->cv.notify_all();
        });
    }
    m_innen->cv.notify_all();
    std::unique_lock lock(ergebnis->m);
    if (ergebnis->cv.wait_for(lock, std::chrono::milliseconds(std::max(fristMs, 0)), [&] { return ergebnis->fertig; }))
        return ergebnis->antwort;
    lock.unlock();
    std::lock_guard l(m_innen->mutex);
    // If the worker is busy or jobs still wait, this call's job has not ended, so haengt turns
    // later calls into Fristablauf until the worker returns; a job that ended just after the wait
    // leaves haengt alone.
    if (m_innen->beschaeftigt || !m_innen->auftraege.empty())
        m_innen->haengt = true;
    m_innen->auftraege.clear(); // a call that has not started yet no longer runs
    return {Fristablauf, {}};
}

int32_t PcscKartenleser::suchen(int /*port*/, int fristMs)
{
    // PC/SC readers have no COM port: the reader is chosen by its name.
    return ausfuehren(fristMs, [](Innen& in) -> Antwort {
               // Each search starts from nothing: connection, context and bound name are released
               // before a new context is made.
               in.freigeben();
               {
                   std::lock_guard lock(in.namensMutex);
                   in.gebunden.clear();
               }
               if (const LONG rc = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &in.kontext);
                   rc != SCARD_S_SUCCESS)
                   return {ohneDienst(rc) ? KeinDienst : KeinLeser, {}};
               in.kontextDa = true;
               DWORD laenge = 0;
               // The first call only asks for the list's length; a length of 0 counts as no
               // reader.
               if (const LONG rc = SCardListReaders(in.kontext, nullptr, nullptr, &laenge);
                   rc != SCARD_S_SUCCESS || laenge == 0)
                   return {ohneDienst(rc) ? KeinDienst : KeinLeser, {}};
               QByteArray liste(static_cast<qsizetype>(laenge), '\0');
               if (SCardListReaders(in.kontext, nullptr, liste.data(), &laenge) != SCARD_S_SUCCESS)
                   return {KeinLeser, {}};
               // A list of zero-terminated names, ended by an empty one.
               for (const QByteArray& name : liste.left(static_cast<qsizetype>(laenge)).split('\0')) {
                   if (name.isEmpty())
                       continue;
                   // The first listed reader whose name contains the set text, case ignored, is
                   // bound; an empty text binds the first reader.
                   if (in.e.leserName.isEmpty()
                       || QString::fromLocal8Bit(name).contains(in.e.leserName, Qt::CaseInsensitive)) {
                       in.leserName = name;
                       std::lock_guard lock(in.namensMutex);
                       in.gebunden = QString::fromLocal8Bit(name);
                       return {Ok, {}};
                   }
               }
               return {KeinLeser, {}};
           })
        .code;
}

Kartenleser::Antwort PcscKartenleser::status(int fristMs)
{
    return ausfuehren(fristMs, [](Innen& in) -> Antwort {
        if (!in.kontextDa || in.leserName.isEmpty())
            return {KeinLeser, {}};
        // A timeout of 0 with state UNAWARE returns the current state at once instead of waiting
        // for a change.
        SCARD_READERSTATE z{};
        z.szReader = in.leserName.constData();
        z.dwCurrentState = SCARD_STATE_UNAWARE;
        const LONG rc = SCardGetStatusChange(in.kontext, 0, &z, 1);
        if (ohneDienst(rc))
            return {KeinDienst, {}};
        if (rc != SCARD_S_SUCCESS || (z.dwEventState & (SCARD_STATE_UNKNOWN | SCARD_STATE_UNAVAILABLE)))
            return {KeinLeser, {}};
        // An empty or mute card is no error: the code stays Ok and only the text tells the caller.
        if (!(z.dwEventState & SCARD_STATE_PRESENT))
            return {Ok, QByteArray(KeineKarteText)};
        if (z.dwEventState & SCARD_STATE_MUTE)
            return {Ok, QByteArray(UnbrauchbarText)};
        return {Ok, QByteArray(Aktiv)};
    });
}

Kartenleser::Antwort PcscKartenleser::lesen(int adresse, int laenge, int fristMs)
{
    // The range must fit the 16-bit address: 0xFFF0 with 16 bytes passes, with 17 it fails.
    if (adresse < 0 || laenge < 0 || adresse + laenge > 0x10000)
        return {Adressfehler, {}};
    return ausfuehren(fristMs, [adresse, laenge](Innen& in) -> Antwort {
        const int32_t code = in.verbinden();
        if (code != Ok)
            return {code, {}};
        return in.lesenBloecke(adresse, laenge);
    });
}

int32_t PcscKartenleser::schreiben(int adresse, const QByteArray& daten, int fristMs)
{
    if (adresse < 0 || adresse + daten.size() > 0x10000)
        return Adressfehler;
    return ausfuehren(fristMs, [adresse, daten](Innen& in) -> Antwort {
               const int32_t code = in.verbinden();
               if (code != Ok)
                   return {code, {}};
               // Block by block from the lowest address: a record's check number, at its end,
               // goes last, so a card pulled in between holds a record whose check fails.
               for (qsizetype pos = 0; pos < daten.size();) {
                   // 100 bytes with block 64 go as 64, then 36, each after its UPDATE BINARY
                   // header.
                   const qsizetype n = std::min<qsizetype>(in.e.block, daten.size() - pos);
                   const int a = adresse + static_cast<int>(pos);
                   QByteArray apdu = kopf(in.e.klasse, 0xD6, a, static_cast<int>(n));
                   apdu += daten.mid(pos, n);
                   QByteArray antwort;
                   uint16_t sw = 0;
                   const LONG rc = in.senden(apdu, antwort, sw);
                   // A failed transmission drops the connection, and bytes sent before it may
                   // already be on the card.
                   if (rc != SCARD_S_SUCCESS) {
                       in.trennen();
                       return {Schreibfehler, {}};
                   }
                   if (sw == 0x6B00 || sw == 0x6A82)
                       return {Adressfehler, {}};
                   if (sw != 0x9000)
                       return {Schreibfehler, {}};
                   pos += n;
               }
               // Only what reads back as written counts as written.
               const Antwort zurueck = in.lesenBloecke(adresse, static_cast<int>(daten.size()));
               if (zurueck.code != Ok || zurueck.daten != daten)
                   return {Schreibfehler, {}};
               return {Ok, {}};
           })
        .code;
}

// Only KeinLeser and KeinDienst get PC/SC texts; every other code gets the shared one.
QByteArray PcscKartenleser::fehlertext(int32_t code)
{
    if (code == KeinLeser)
        return QByteArrayLiteral("reader not found (is the reader plugged in?)");
    if (code == KeinDienst)
        return QByteArrayLiteral("the PC/SC service pcscd is not running");
    return Kartenleser::fehlertext(code);
}

// Parts empty after blanks and tabs are removed are skipped, so a trailing ';' does no harm; a
// part that is not even-length hex or is longer than 260 bytes fails the parse, and befehle keeps
// the parts read before it. "FFA40000 01 06" gives one APDU of six bytes.
bool PcscKartenleser::befehleLesen(const QString& text, QList<QByteArray>& befehle)
{
    befehle.clear();
    for (const QString& teil : text.split(u';')) {
        QString hex = teil;
        hex.remove(u' ');
        hex.remove(u'\t');
        if (hex.isEmpty())
            continue;
        if (hex.size() % 2 != 0 || hex.size() > 2 * 260)
            return false;
        for (QChar c : hex)
            if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
                return false;
        befehle.push_back(QByteArray::fromHex(hex.toLatin1()));
    }
    return true;
}
