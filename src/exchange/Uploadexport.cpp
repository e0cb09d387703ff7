#include "exchange/Uploadexport.h"

#include "core/Ansiform.h"
#include "core/Datenbank.h"
#include "core/Format.h"
#include "core/Wandzeit.h"
#include "core/Zahlen.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <array>
#include <vector>

namespace {

struct Tabelle
{
    const char* name;       // also the section prefix
    const char* bedingung;  // after "select * from <name> where "
    bool mitDatum;          // binds the cut-off minute once
    bool mitStation;        // binds the station number once
    const char* kind;       // child table (section prefix), or nullptr
    const char* schluessel; // child key column
};

// The minute of a column in the database's ISO text, compared with the cut-off's minute: the
// rows changed in a later minute than the cut-off.
#define NACH_STICHTAG(spalte) "strftime('%Y-%m-%d %H:%M', " spalte ") > ?"
// The row's id padded to 12 digits begins with the station number: the station's own rows.
#define EIGENE(spalte) "substr(substr('000000' || " spalte ", -12), 1, 6) = ?"

// clang-format off
constexpr std::array<Tabelle, 6> kTabellen{{
    {"Adresse", NACH_STICHTAG("updated_date") " and adressid > 1000000", true, false, nullptr, nullptr},
    {"Geraete", "geraeteid > 100000 and " NACH_STICHTAG("updated_date"), true, false, "geraeterechte", "geraeteid"},
    {"Messung", NACH_STICHTAG("datum"), true, false, nullptr, nullptr},
    {"Perg", NACH_STICHTAG("datum") " and status = -1", true, false, "Pergschritte", "PergID"},
    {"Pruefprotokolle", NACH_STICHTAG("updated_date") " and " EIGENE("prid"), true, true, nullptr, nullptr},
    {"Anweisungen", EIGENE("Anweisungsid"), false, true, "AnweisungenSP", "AnweisungsID"},
}};
// clang-format on

// Columns that hold a date and time as text; they are written in the file's form of a date.
bool istDatumsspalte(const QString& name)
{
    static const QStringList namen{QStringLiteral("datum"), QStringLiteral("created_date"),
                                   QStringLiteral("updated_date"), QStringLiteral("erstellt"),
                                   QStringLiteral("geprueft")};
    return namen.contains(name);
}

QString wertText(const QVariant& w, bool datum, const Ansiform& form)
{
    if (w.isNull())
        return {};
    if (w.typeId() == QMetaType::Double)
        return form.zahl(Zahlen::text(w.toDouble()));
    const QString t = w.toString();
    if (datum) {
        // The database's own form on the wall clock, so that a time the clocks skip in spring is
        // written as stored; a typed date in the regional form as before.
        if (const auto w = Wandzeit::isoLesen(t))
            return form.datumZeit(w->traeger());
        if (const auto d = Upload_Datum_lesen(t))
            return form.datumZeit(*d);
    }
    return t;
}

// Writes the block of the query's current row.
void block(QString& aus, const QString& kopf, int nr, const QSqlQuery& q, const std::vector<bool>& datum,
           const QStringList& namen, const Ansiform& form)
{
    aus += u'[' + kopf + QString::number(nr) + QStringLiteral("]\r\n");
    for (int i = 0; i < namen.size(); ++i)
        aus += namen[i] + u'=' + wertText(q.value(i), datum[size_t(i)], form) + QStringLiteral("\r\n");
    aus += QStringLiteral("\r\n");
}

struct Spalten
{
    QStringList namen;
    std::vector<bool> datum;
};

Spalten spalten(const QSqlRecord& r)
{
    Spalten s;
    for (int i = 0; i < r.count(); ++i) {
        s.namen << r.fieldName(i).toLower();
        s.datum.push_back(istDatumsspalte(s.namen.back()));
    }
    return s;
}

QString fehlerText(const QSqlQuery& q)
{
    const QString t = q.lastError().text().trimmed();
    return t.isEmpty() ? QStringLiteral("query failed") : t;
}

const QString kUeberlauf = QStringLiteral("Overflow");

} // namespace

QString Upload_Datumstext(const QDateTime& d)
{
    return Format(d, QStringLiteral("General Date"));
}

std::optional<QDateTime> Upload_Datum_lesen(const QString& text)
{
    return Regionaldatum_lesen(text);
}

QString Upload_Schluesseltext(const QDateTime& d)
{
    return Wandzeit::aus(d).iso();
}

QString Upload_Vorschlag(const QString& schluessel, const QDateTime& moment)
{
    const QString t = schluessel.trimmed();
    if (!Wandzeit::isoLesen(t))
        return t;
    // Confirmed unchanged, the proposal must read as this very moment again.
    const QString regional = Upload_Datumstext(moment);
    const auto zurueck = Upload_Datum_lesen(regional);
    return zurueck && *zurueck == moment ? regional : t;
}

double Datumszahl(const QDateTime& d)
{
    static const QDate basis(1899, 12, 30);
    const double tage = static_cast<double>(basis.daysTo(d.date()));
    return tage + d.time().msecsSinceStartOfDay() / 86400000.0;
}

Uploadexport Uploadexport_schreiben(QSqlDatabase& db, const QDateTime& stichtag, const QString& stationsnummer,
                                    const QDateTime& jetzt, const std::function<void(int)>& nachTabelle)
{
    Uploadexport e;
    // One form for the whole file: where the setting's dates or decimal sign cannot be written in
    // the code page, every date and number of the file takes the plain form.
    const Ansiform form = Ansiform::ausEinstellung();
    QString aus;
    const QString minute = stichtag.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    std::vector<std::pair<QString, int>> zaehler;

    int position = 0;
    for (const Tabelle& t : kTabellen) {
        ++position;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        const QString name = QLatin1String(t.name);
        if (!q.prepare(QStringLiteral("select * from ") + name + QStringLiteral(" where ") + QLatin1String(t.bedingung)
                       + QStringLiteral(" order by rowid"))) {
            e.fehler = fehlerText(q);
            return e;
        }
        if (t.mitDatum)
            q.addBindValue(minute);
        if (t.mitStation)
            q.addBindValue(stationsnummer);
        if (!q.exec()) {
            e.fehler = fehlerText(q);
            return e;
        }
        QSqlQuery k(db);
        k.setForwardOnly(true);
        const QString kind = t.kind ? QLatin1String(t.kind) : QString();
        int schluesselSpalte = -1;
        if (t.kind) {
            if (!k.prepare(QStringLiteral("select * from ") + kind + QStringLiteral(" where ")
                           + QLatin1String(t.schluessel) + QStringLiteral(" = ? order by rowid"))) {
                e.fehler = fehlerText(k);
                return e;
            }
            schluesselSpalte = q.record().indexOf(QLatin1String(t.schluessel));
        }

        const Spalten s = spalten(q.record());
        Spalten ks;
        int zeilen = 0;
        int kinder = 0;
        while (q.next()) {
            if (++zeilen > kUploadHoechstzahl) {
                e.fehler = kUeberlauf;
                return e;
            }
            block(aus, name, zeilen, q, s.datum, s.namen, form);
            if (!t.kind)
                continue;
            k.addBindValue(q.value(schluesselSpalte));
            if (!k.exec()) {
                e.fehler = fehlerText(k);
                return e;
            }
            if (ks.namen.isEmpty())
                ks = spalten(k.record());
            while (k.next()) {
                if (++kinder > kUploadHoechstzahl) {
                    e.fehler = kUeberlauf;
                    return e;
                }
                block(aus, kind, kinder, k, ks.datum, ks.namen, form);
            }
        }
        if (q.lastError().isValid()) {
            e.fehler = fehlerText(q);
            return e;
        }
        zaehler.emplace_back(name, zeilen);
        if (t.kind)
            zaehler.emplace_back(kind, kinder);
        if (nachTabelle)
            nachTabelle(position);
    }

    aus += QStringLiteral("[Allgemein]\r\n");
    for (const auto& [name, anzahl] : zaehler)
        aus += name + u'=' + QString::number(anzahl) + QStringLiteral("\r\n");
    aus += QStringLiteral("RevisorID=") + stationsnummer + QStringLiteral("\r\n");
    aus += QStringLiteral("PR1=") + form.zahl(Zahlen::text(Datumszahl(jetzt) * kPruefzeilenfaktor))
           + QStringLiteral("\r\n");
    e.daten = Ansiform::kodieren(aus);
    return e;
}

std::optional<QVector<qint64>> Messungen_seit(QSqlDatabase& db, const QDateTime& stichtag, QString* fehler)
{
    QSqlError f;
    auto r = DB_Zeilen<qint64>(db, QStringLiteral("select messid from Messung where " NACH_STICHTAG("datum") " order by rowid"),
                               {stichtag.toString(QStringLiteral("yyyy-MM-dd HH:mm"))}, &f,
                               [](const QSqlQuery& q) { return q.value(0).toLongLong(); });
    if (!r && fehler)
        *fehler = f.text();
    return r;
}
