#include "archive/Messungspeichern.h"

#include "core/Bufferdatei.h"
#include "core/Datenbank.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/Wartungsdatum.h"
#include "core/Zahlen.h"
#include "devices/MessVariablen.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes bytes to path and makes sure they reached the disk.
bool schreibenSicher(const QString& pfad, const QByteArray& bytes, QString& fehler)
{
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fehler = f.errorString();
        return false;
    }
    if (f.write(bytes) != bytes.size() || !f.flush() || ::fsync(f.handle()) != 0) {
        fehler = f.errorString();
        f.close();
        QFile::remove(pfad);
        return false;
    }
    f.close();
    return true;
}

// Creates a folder with its parents; on failure the reason, and in `ordner` the deepest folder
// that exists, which is the one that could not be written.
bool ordnerAnlegen(const QString& pfad, QString& ordner, QString& fehler)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(pfad).constData()), ec);
    if (!ec)
        return true;
    fehler = QString::fromLocal8Bit(ec.message());
    QFileInfo fi(pfad);
    while (!fi.exists() && fi.absolutePath() != fi.absoluteFilePath())
        fi = QFileInfo(fi.absolutePath());
    ordner = fi.absoluteFilePath();
    return false;
}

// A file of the key that lies in the data directory: its buffer file in either case of the
// extension, the journal of a save of it, or one of its pictures; empty when there is none.
QString dateiDerMessid(const QString& pufferverzeichnis, qint64 id)
{
    const QString journal = QDir(pufferverzeichnis).filePath(QStringLiteral("Messungen/M%1.journal").arg(id));
    for (const QString& p : {Messdatei_Pfad(pufferverzeichnis, id, false), Messdatei_Pfad(pufferverzeichnis, id, true),
                             journal, Kurvenbild_Pfad(pufferverzeichnis, id), Schleifenbild_Pfad(pufferverzeichnis, id)})
        if (QFileInfo::exists(p))
            return p;
    return {};
}

struct Datei
{
    QString ziel;
    QByteArray bytes;
    QString temp() const { return ziel + QLatin1String(kTempEndung); }
};

// While a save renames its files it keeps a journal beside them: each final name and whether a
// file of that name stood there before (moved aside under kAltEndung until the commit). A save
// cut off at any moment is completed or undone by the next start from it.
constexpr const char* kJournalEndung = ".journal";
constexpr const char* kAltEndung = ".alt~";

QString journalPfad(const QString& pufferverzeichnis, qint64 id)
{
    return QDir(pufferverzeichnis).filePath(QStringLiteral("Messungen/M%1%2").arg(id).arg(QLatin1String(kJournalEndung)));
}

// The folder's entries (a rename) reach the disk, not only the files' contents.
bool ordnerSichern(const QString& ordner)
{
    const int fd = ::open(QFile::encodeName(ordner).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool umbenennen(const QString& von, const QString& nach)
{
    return std::rename(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()) == 0;
}

struct Journaleintrag
{
    QString ziel;
    bool alt = false; // a file of the name stood there before this save
};

QByteArray journalText(const std::vector<Journaleintrag>& e)
{
    QByteArray out;
    for (const Journaleintrag& j : e)
        out += (j.alt ? "1 " : "0 ") + j.ziel.toUtf8() + '\n';
    return out;
}

std::vector<Journaleintrag> journalLesen(const QByteArray& text)
{
    std::vector<Journaleintrag> e;
    for (const QByteArray& z : text.split('\n')) {
        if (z.size() < 3 || z[1] != ' ')
            continue;
        e.push_back({QString::fromUtf8(z.mid(2)), z[0] == '1'});
    }
    return e;
}

// Puts back the state before the renames: the new files go, the files they replaced return.
bool zurueckstellen(const std::vector<Journaleintrag>& eintraege)
{
    bool ok = true;
    for (const Journaleintrag& j : eintraege) {
        const QString alt = j.ziel + QLatin1String(kAltEndung);
        if (j.alt) {
            // Moved aside: the file under the name is the new one (or none yet).
            if (QFile::exists(alt)) {
                QFile::remove(j.ziel);
                ok = umbenennen(alt, j.ziel) && ok;
            }
        } else if (QFile::exists(j.ziel) && !QFile::remove(j.ziel)) {
            ok = false;
        }
    }
    return ok;
}

bool altesEntfernen(const std::vector<Journaleintrag>& eintraege)
{
    bool ok = true;
    for (const Journaleintrag& j : eintraege) {
        const QString alt = j.ziel + QLatin1String(kAltEndung);
        if (j.alt && QFile::exists(alt))
            ok = QFile::remove(alt) && ok;
    }
    return ok;
}

} // namespace

std::optional<qint64> Naechste_Messid(QSqlDatabase& db, const QString& stationsnummer, const QString& pufferverzeichnis)
{
    auto id = Stationsschluessel(db, QStringLiteral("Messung"), QStringLiteral("MessID"), stationsnummer);
    if (!id)
        return std::nullopt;
    // The station's counter ends at ...999999; beyond it lie the next station's keys.
    const qint64 letzter = *id / 1000000 * 1000000 + 999999;
    for (;;) {
        const QString datei = dateiDerMessid(pufferverzeichnis, *id);
        if (datei.isEmpty())
            return id;
        Log_schreiben(QStringLiteral("Measurement number %1 passed over: %2 exists without a row").arg(*id).arg(datei));
        if (*id >= letzter)
            return std::nullopt;
        ++*id;
    }
}

Speicherhindernis Messdatensatz_pruefen(const Messdatensatz& m)
{
    for (size_t i = 0; i < 4; ++i) {
        const float x = m.ergebnisse[i];
        if (x == kMinimumStart || x == kMaximumStart)
            return Speicherhindernis::Platzhalter;
    }
    const auto kopf = Bufferdatei::Dateikopf_lesen(
        std::span(reinterpret_cast<const uint8_t*>(m.Bufferdatei.constData()), static_cast<size_t>(m.Bufferdatei.size())));
    if (!kopf || kopf->Punktzahl < 1)
        return Speicherhindernis::OhneProben;
    return Speicherhindernis::Keines;
}

namespace {

// One save as the steps of its transaction. Each step returns false after it gave up: the
// transaction is rolled back, the files written so far are removed, and the result says why.
class Ablage
{
public:
    Ablage(QSqlDatabase& db, const Messdatensatz& m, const QString& pufferverzeichnis,
           const std::function<bool(Speicherschritt)>& stoerung)
        : m_db(db), m_m(m), m_pv(pufferverzeichnis), m_stoerung(stoerung)
    {
    }

    Speicherergebnis ausfuehren(const QString& stationsnummer)
    {
        m_erg.hindernis = Messdatensatz_pruefen(m_m);
        if (m_erg.hindernis != Speicherhindernis::Keines) {
            m_erg.fehler = m_erg.hindernis == Speicherhindernis::Platzhalter ? QStringLiteral("a result was never measured")
                                                                             : QStringLiteral("the buffer file holds no sample");
            return m_erg;
        }
        if (beginnen(stationsnummer) && dateienSchreiben() && zeileEinfuegen() && pruefdatumSetzen() && schrittAblegen()
            && dateienBenennen() && abschliessen())
            m_erg.Messid = m_id;
        return m_erg;
    }

private:
    bool gestoert(Speicherschritt s) const { return m_stoerung && m_stoerung(s); }

    bool aufgeben(const QString& fehler)
    {
        m_tr->rollback();
        for (const QString& p : m_geschrieben)
            QFile::remove(p);
        m_erg.fehler = fehler;
        return false;
    }

    // After the renames began: the state before them is put back. The journal stays when that
    // could not be done whole: the next start finishes the work.
    bool zurueck(const QString& fehler)
    {
        m_tr->rollback();
        if (zurueckstellen(m_journal))
            QFile::remove(m_journalPfad);
        return aufgeben(fehler);
    }

    bool beginnen(const QString& stationsnummer)
    {
        m_tr.emplace(m_db);
        if (!m_tr->aktiv()) {
            m_erg.fehler = m_tr->fehler().text();
            return false;
        }
        const auto id = Naechste_Messid(m_db, stationsnummer, m_pv);
        if (!id) {
            m_erg.fehler = QStringLiteral("no key for station %1").arg(stationsnummer);
            return false;
        }
        m_id = *id;
        m_dateien.push_back({Messdatei_Pfad(m_pv, m_id, m_m.Importkopie), m_m.Bufferdatei});
        if (!m_m.Kurvenbild.isEmpty())
            m_dateien.push_back({Kurvenbild_Pfad(m_pv, m_id), m_m.Kurvenbild});
        if (!m_m.Schleifenbild.isEmpty())
            m_dateien.push_back({Schleifenbild_Pfad(m_pv, m_id), m_m.Schleifenbild});
        return true;
    }

    // The files under temporary names. A folder that cannot be made or written is named as the
    // cause, not the temporary file that could not be created in it.
    bool dateienSchreiben()
    {
        for (const Datei& d : m_dateien) {
            QString fehler;
            const QString ordner = QFileInfo(d.ziel).absolutePath();
            if (!ordnerAnlegen(ordner, m_erg.ordner, fehler))
                return aufgeben(fehler);
            if (gestoert(Speicherschritt::Dateien))
                return aufgeben(QStringLiteral("%1: write refused").arg(d.temp()));
            m_geschrieben.push_back(d.temp());
            if (!schreibenSicher(d.temp(), d.bytes, fehler)) {
                m_erg.ordner = ordner;
                return aufgeben(fehler);
            }
        }
        return true;
    }

    bool zeileEinfuegen()
    {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral(
            "insert into Messung (MessID, GeraeteID, Datum, LzMessung, typid_SNr1, SNr1, Atemweg_min, Atemweg_max, "
            "Mitteldruck_min, Mitteldruck_max, Flaschendruck, cpoint, Atemarbeit, AtemarbeitEin, AtemarbeitAus, "
            "Bemerkungen, Sensor3bez, Sensor3Einheit, updated_date, created_date) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QString jetzt = DB_Jetzt();
        auto arbeit = [](const std::optional<double>& a) { return a ? QVariant(Zahlen::text(*a)) : QVariant(QString()); };
        const auto& e = m_m.ergebnisse;
        for (const QVariant& v :
             {QVariant(m_id), QVariant(m_m.GeraeteID), QVariant(m_m.Datum.iso()), QVariant(m_m.LzMessung ? 1 : 0),
              QVariant(QString::number(m_m.tiv)), QVariant(m_m.Benutzer.left(50)), QVariant(Ergebnistext(e[0])),
              QVariant(Ergebnistext(e[1])), QVariant(Ergebnistext(e[2])), QVariant(Ergebnistext(e[3])),
              QVariant(Ergebnistext(e[5])), QVariant(Ergebnistext(e[4])), arbeit(m_m.Atemarbeit),
              arbeit(m_m.AtemarbeitEin), arbeit(m_m.AtemarbeitAus), QVariant(m_m.Bemerkungen), QVariant(m_m.Sensor3bez),
              QVariant(m_m.Sensor3Einheit), QVariant(jetzt), QVariant(jetzt)})
            q.addBindValue(v);
        if (gestoert(Speicherschritt::Zeile))
            return aufgeben(QStringLiteral("insert into Messung refused"));
        return q.exec() || aufgeben(q.lastError().text());
    }

    // The regulator's inspection date: set when empty or older than this measurement.
    bool pruefdatumSetzen()
    {
        QSqlQuery g(m_db);
        g.prepare(QStringLiteral("select geprueft from Geraete where GeraeteID = ?"));
        g.addBindValue(m_m.GeraeteID);
        if (!g.exec())
            return aufgeben(g.lastError().text());
        if (!g.next())
            return true;
        // Read as the maintenance list reads it, and compared on the wall clock: a stored time
        // the clocks skipped still counts as written.
        const auto altDatum = Gespeicherter_Zeitpunkt(g.value(0));
        if (altDatum && m_m.Datum <= *altDatum)
            return true;
        QSqlQuery u(m_db);
        u.prepare(QStringLiteral("update Geraete set benachrichtigt = 0, geprueft = ? where GeraeteID = ?"));
        u.addBindValue(m_m.Datum.iso());
        u.addBindValue(m_m.GeraeteID);
        return u.exec() || aufgeben(u.lastError().text());
    }

    bool schrittAblegen()
    {
        if (!m_m.imSatz || m_m.imSatz(m_db, m_id))
            return true;
        return aufgeben(m_db.lastError().text().isEmpty() ? QStringLiteral("inspection step not written")
                                                          : m_db.lastError().text());
    }

    // The files get their names. A file of the name that stood there is moved aside, not
    // deleted, until the commit: a save that fails or is cut off puts it back.
    bool dateienBenennen()
    {
        for (const Datei& d : m_dateien)
            m_journal.push_back({d.ziel, QFile::exists(d.ziel)});
        m_journalPfad = journalPfad(m_pv, m_id);
        QString fehler;
        if (!schreibenSicher(m_journalPfad, journalText(m_journal), fehler)) {
            m_erg.ordner = QFileInfo(m_journalPfad).absolutePath();
            return aufgeben(fehler);
        }
        ordnerSichern(QFileInfo(m_journalPfad).absolutePath());
        for (const Datei& d : m_dateien) {
            if (gestoert(Speicherschritt::Umbenennen))
                return zurueck(QStringLiteral("%1: rename refused").arg(d.ziel));
            if (QFile::exists(d.ziel) && !umbenennen(d.ziel, d.ziel + QLatin1String(kAltEndung)))
                return zurueck(QStringLiteral("%1: cannot be moved aside: %2").arg(d.ziel, QString::fromLocal8Bit(strerror(errno))));
            if (!umbenennen(d.temp(), d.ziel))
                return zurueck(QStringLiteral("%1: cannot be renamed: %2").arg(d.temp(), QString::fromLocal8Bit(strerror(errno))));
        }
        for (const QString& ordner : {QStringLiteral("Messungen"), QStringLiteral("Messbilder")})
            if (QDir(m_pv).exists(ordner) && !ordnerSichern(QDir(m_pv).filePath(ordner)))
                return zurueck(QStringLiteral("%1: cannot be synced to disk").arg(QDir(m_pv).filePath(ordner)));
        return true;
    }

    bool abschliessen()
    {
        if (gestoert(Speicherschritt::Commit))
            return zurueck(QStringLiteral("commit refused"));
        if (!m_tr->commit())
            return zurueck(m_tr->fehler().text());
        gestoert(Speicherschritt::Abschluss);
        altesEntfernen(m_journal);
        QFile::remove(Messdatei_Pfad(m_pv, m_id, !m_m.Importkopie)); // an older file of the key in the other case of the extension
        if (m_m.Schleifenbild.isEmpty())
            QFile::remove(Schleifenbild_Pfad(m_pv, m_id));
        QFile::remove(m_journalPfad);
        return true;
    }

    QSqlDatabase& m_db;
    const Messdatensatz& m_m;
    const QString m_pv;
    const std::function<bool(Speicherschritt)>& m_stoerung;
    std::optional<Transaktion> m_tr;
    Speicherergebnis m_erg;
    qint64 m_id = 0;
    std::vector<Datei> m_dateien;
    std::vector<QString> m_geschrieben; // temporary or final paths to remove on a failure
    std::vector<Journaleintrag> m_journal;
    QString m_journalPfad;
};

} // namespace

Speicherergebnis Messung_ablegen(QSqlDatabase& db, const Messdatensatz& m, const QString& stationsnummer,
                                 const QString& pufferverzeichnis,
                                 const std::function<bool(Speicherschritt)>& stoerung)
{
    return Ablage(db, m, pufferverzeichnis, stoerung).ausfuehren(stationsnummer);
}

void Abgebrochene_Speicherungen_abschliessen(QSqlDatabase& db, const QString& pufferverzeichnis)
{
    if (pufferverzeichnis.isEmpty())
        return;
    QDir d(QDir(pufferverzeichnis).filePath(QStringLiteral("Messungen")));
    if (!d.exists())
        return;
    for (const QString& n : d.entryList({QStringLiteral("M*") + QLatin1String(kJournalEndung)}, QDir::Files)) {
        bool zahl = false;
        const qint64 id = n.mid(1, n.size() - 1 - static_cast<int>(qstrlen(kJournalEndung))).toLongLong(&zahl);
        if (!zahl)
            continue;
        QFile f(d.filePath(n));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const std::vector<Journaleintrag> journal = journalLesen(f.readAll());
        f.close();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select 1 from Messung where MessID = ?"));
        q.addBindValue(id);
        if (!q.exec()) {
            // Without the answer nothing is touched; the next start asks again.
            Log_schreiben(QStringLiteral("Interrupted save of measurement %1 not settled: %2").arg(id).arg(q.lastError().text()));
            continue;
        }
        const bool gespeichert = q.next();
        const bool ok = gespeichert ? altesEntfernen(journal) : zurueckstellen(journal);
        ordnerSichern(d.absolutePath());
        if (ok)
            QFile::remove(d.filePath(n));
        Log_schreiben(gespeichert ? QStringLiteral("Interrupted save of measurement %1 completed").arg(id)
                                  : QStringLiteral("Interrupted save of measurement %1 undone").arg(id));
    }
}

void Temporaere_Speicherdateien_entfernen(const QString& pufferverzeichnis)
{
    if (pufferverzeichnis.isEmpty())
        return;
    for (const char* ordner : {"Messungen", "Messbilder"}) {
        QDir d(QDir(pufferverzeichnis).filePath(QString::fromLatin1(ordner)));
        if (!d.exists())
            continue;
        for (const QString& n : d.entryList({QStringLiteral("*") + QLatin1String(kTempEndung)}, QDir::Files))
            d.remove(n);
    }
}
