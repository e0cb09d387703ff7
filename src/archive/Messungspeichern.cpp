#include "archive/Messungspeichern.h"

#include "core/Bufferdatei.h"
#include "core/Datenbank.h"
#include "core/Format.h"
#include "core/Log.h"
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
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

float eineStelle(double x)
{
    if (!std::isfinite(x))
        return 0.f;
    return static_cast<float>(std::round(x * 10.0) / 10.0);
}

std::optional<double> zahl(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return Zahlen::parse(t);
}

double teiler(float faktor)
{
    return faktor == 0.f ? 1.0 : static_cast<double>(faktor);
}

QString iso(const QDateTime& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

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

float Ergebnis_aus(const QString& caption, float faktor)
{
    const auto z = zahl(caption);
    return z ? eineStelle(*z / teiler(faktor)) : 0.f;
}

float Cpoint_aus(const QString& caption, float faktor)
{
    QString rest = caption.mid(3);
    if (caption.contains(u'*'))
        rest.chop(1);
    const auto z = zahl(rest);
    return z ? eineStelle(*z / teiler(faktor)) : 0.f;
}

float Sensor3_aus(const QString& caption, float faktor, bool psi)
{
    const auto z = zahl(caption);
    const double w = z ? static_cast<double>(static_cast<float>(*z)) : 0.0;
    return eineStelle(psi ? w / teiler(faktor) : w);
}

QString Ergebnistext(float wert)
{
    const double r = std::round(static_cast<double>(wert) * 10.0) / 10.0;
    return QString::number(r == 0 ? 0.0 : r, 'f', 1).remove(QRegularExpression(QStringLiteral("\\.0$")));
}

std::optional<QDateTime> Messdatum_aus(const QString& caption)
{
    const QString t = caption.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QLocale loc = Regionalformat();
    std::vector<QString> muster{loc.dateFormat(QLocale::ShortFormat) + QStringLiteral(" hh:mm"),
                                loc.dateFormat(QLocale::ShortFormat) + QStringLiteral(" hh:mm:ss")};
    for (const char* m : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss", "dd.MM.yyyy hh:mm",
                          "dd.MM.yyyy hh:mm:ss", "d.M.yyyy h:mm", "dd.MM.yy hh:mm", "M/d/yyyy h:mm", "M/d/yy h:mm",
                          "dd/MM/yyyy hh:mm", "yyyy-MM-dd"})
        muster.push_back(QString::fromLatin1(m));
    for (const QString& m : muster) {
        QDateTime d = QDateTime::fromString(t, m);
        if (d.isValid()) {
            if (m.contains(QLatin1String("yy")) && !m.contains(QLatin1String("yyyy")) && d.date().year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return std::nullopt;
}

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

Speicherergebnis Messung_ablegen(QSqlDatabase& db, const Messdatensatz& m, const QString& stationsnummer,
                                 const QString& pufferverzeichnis,
                                 const std::function<bool(Speicherschritt)>& stoerung)
{
    Speicherergebnis erg;
    auto gestoert = [&](Speicherschritt s) { return stoerung && stoerung(s); };

    erg.hindernis = Messdatensatz_pruefen(m);
    if (erg.hindernis != Speicherhindernis::Keines) {
        erg.fehler = erg.hindernis == Speicherhindernis::Platzhalter ? QStringLiteral("a result was never measured")
                                                                     : QStringLiteral("the buffer file holds no sample");
        return erg;
    }
    Transaktion tr(db);
    if (!tr.aktiv()) {
        erg.fehler = tr.fehler().text();
        return erg;
    }
    const auto id = Naechste_Messid(db, stationsnummer, pufferverzeichnis);
    if (!id) {
        erg.fehler = QStringLiteral("no key for station %1").arg(stationsnummer);
        return erg;
    }

    std::vector<Datei> dateien;
    dateien.push_back({Messdatei_Pfad(pufferverzeichnis, *id, m.Importkopie), m.Bufferdatei});
    if (!m.Kurvenbild.isEmpty())
        dateien.push_back({Kurvenbild_Pfad(pufferverzeichnis, *id), m.Kurvenbild});
    if (!m.Schleifenbild.isEmpty())
        dateien.push_back({Schleifenbild_Pfad(pufferverzeichnis, *id), m.Schleifenbild});

    std::vector<QString> geschrieben; // temporary or final paths to remove on a failure
    auto aufgeben = [&](const QString& fehler) {
        tr.rollback();
        for (const QString& p : geschrieben)
            QFile::remove(p);
        erg.fehler = fehler;
        return erg;
    };

    // 1. the files under temporary names. A folder that cannot be made or written is named as
    // the cause, not the temporary file that could not be created in it.
    for (const Datei& d : dateien) {
        QString fehler;
        const QString ordner = QFileInfo(d.ziel).absolutePath();
        if (!ordnerAnlegen(ordner, erg.ordner, fehler))
            return aufgeben(fehler);
        if (gestoert(Speicherschritt::Dateien))
            return aufgeben(QStringLiteral("%1: write refused").arg(d.temp()));
        geschrieben.push_back(d.temp());
        if (!schreibenSicher(d.temp(), d.bytes, fehler)) {
            erg.ordner = ordner;
            return aufgeben(fehler);
        }
    }

    // 2. the row
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "insert into Messung (MessID, GeraeteID, Datum, LzMessung, typid_SNr1, SNr1, Atemweg_min, Atemweg_max, Mitteldruck_min, "
        "Mitteldruck_max, Flaschendruck, cpoint, Atemarbeit, AtemarbeitEin, AtemarbeitAus, Bemerkungen, Sensor3bez, "
        "Sensor3Einheit, updated_date, created_date) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QString jetzt = DB_Jetzt();
    auto arbeit = [](const std::optional<double>& a) {
        return a ? QVariant(Zahlen::text(*a)) : QVariant(QString());
    };
    for (const QVariant& v :
         {QVariant(*id), QVariant(m.GeraeteID), QVariant(iso(m.Datum)), QVariant(m.LzMessung ? 1 : 0),
          QVariant(QString::number(m.tiv)),
          QVariant(m.Benutzer.left(50)), QVariant(Ergebnistext(m.ergebnisse[0])), QVariant(Ergebnistext(m.ergebnisse[1])),
          QVariant(Ergebnistext(m.ergebnisse[2])), QVariant(Ergebnistext(m.ergebnisse[3])),
          QVariant(Ergebnistext(m.ergebnisse[5])), QVariant(Ergebnistext(m.ergebnisse[4])), arbeit(m.Atemarbeit),
          arbeit(m.AtemarbeitEin), arbeit(m.AtemarbeitAus), QVariant(m.Bemerkungen), QVariant(m.Sensor3bez),
          QVariant(m.Sensor3Einheit), QVariant(jetzt), QVariant(jetzt)})
        q.addBindValue(v);
    if (gestoert(Speicherschritt::Zeile))
        return aufgeben(QStringLiteral("insert into Messung refused"));
    if (!q.exec())
        return aufgeben(q.lastError().text());

    // 3. the regulator's inspection date: set when empty or older than this measurement
    QSqlQuery g(db);
    g.prepare(QStringLiteral("select geprueft from Geraete where GeraeteID = ?"));
    g.addBindValue(m.GeraeteID);
    if (!g.exec())
        return aufgeben(g.lastError().text());
    if (g.next()) {
        const QString alt = g.value(0).toString();
        const auto altDatum = Messdatum_aus(alt);
        if (alt.trimmed().isEmpty() || !altDatum || m.Datum > *altDatum) {
            QSqlQuery u(db);
            u.prepare(QStringLiteral("update Geraete set benachrichtigt = 0, geprueft = ? where GeraeteID = ?"));
            u.addBindValue(iso(m.Datum));
            u.addBindValue(m.GeraeteID);
            if (!u.exec())
                return aufgeben(u.lastError().text());
        }
    }

    if (m.imSatz && !m.imSatz(db, *id))
        return aufgeben(db.lastError().text().isEmpty() ? QStringLiteral("inspection step not written")
                                                        : db.lastError().text());

    // 4. the files get their names. A file of the name that stood there is moved aside, not
    // deleted, until the commit: a save that fails or is cut off puts it back.
    const QString andereEndung = Messdatei_Pfad(pufferverzeichnis, *id, !m.Importkopie);
    std::vector<Journaleintrag> journal;
    for (const Datei& d : dateien)
        journal.push_back({d.ziel, QFile::exists(d.ziel)});
    const QString jpfad = journalPfad(pufferverzeichnis, *id);
    {
        QString fehler;
        if (!schreibenSicher(jpfad, journalText(journal), fehler)) {
            erg.ordner = QFileInfo(jpfad).absolutePath();
            return aufgeben(fehler);
        }
        ordnerSichern(QFileInfo(jpfad).absolutePath());
    }
    auto zurueck = [&](const QString& fehler) {
        tr.rollback();
        // The journal stays when the old state could not be put back whole: the next start
        // finishes the work.
        if (zurueckstellen(journal))
            QFile::remove(jpfad);
        return aufgeben(fehler);
    };
    for (const Datei& d : dateien) {
        if (gestoert(Speicherschritt::Umbenennen))
            return zurueck(QStringLiteral("%1: rename refused").arg(d.ziel));
        if (QFile::exists(d.ziel) && !umbenennen(d.ziel, d.ziel + QLatin1String(kAltEndung)))
            return zurueck(QStringLiteral("%1: cannot be moved aside: %2").arg(d.ziel, QString::fromLocal8Bit(strerror(errno))));
        if (!umbenennen(d.temp(), d.ziel))
            return zurueck(QStringLiteral("%1: cannot be renamed: %2").arg(d.temp(), QString::fromLocal8Bit(strerror(errno))));
    }
    for (const QString& ordner : {QStringLiteral("Messungen"), QStringLiteral("Messbilder")})
        if (QDir(pufferverzeichnis).exists(ordner) && !ordnerSichern(QDir(pufferverzeichnis).filePath(ordner)))
            return zurueck(QStringLiteral("%1: cannot be synced to disk").arg(QDir(pufferverzeichnis).filePath(ordner)));
    if (gestoert(Speicherschritt::Commit))
        return zurueck(QStringLiteral("commit refused"));
    if (!tr.commit())
        return zurueck(tr.fehler().text());
    gestoert(Speicherschritt::Abschluss);
    altesEntfernen(journal);
    QFile::remove(andereEndung); // an older file of the key in the other case of the extension
    if (m.Schleifenbild.isEmpty())
        QFile::remove(Schleifenbild_Pfad(pufferverzeichnis, *id));
    QFile::remove(jpfad);
    erg.Messid = *id;
    return erg;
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
