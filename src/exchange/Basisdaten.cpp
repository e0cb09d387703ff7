#include "exchange/Basisdaten.h"

#include "core/Datenbank.h"
#include "core/Schema.h"
#include "core/Zahlen.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

namespace Basisdaten {

namespace {

const QString kZeilenende = QStringLiteral("\r\n");

// Blanks only, as the old Trim: a tab or a lone CR stays part of the value.
QString ohneBlanks(QStringView v)
{
    qsizetype a = 0;
    qsizetype e = v.size();
    while (a < e && v[a] == u' ')
        ++a;
    while (e > a && v[e - 1] == u' ')
        --e;
    return v.mid(a, e - a).toString();
}

// The value that begins at position v: up to the next CR LF of the text or its end.
QString wertAb(const QString& text, qsizetype v)
{
    qsizetype z = text.indexOf(kZeilenende, v);
    if (z < 0)
        z = text.size();
    return ohneBlanks(QStringView(text).mid(v, z - v));
}

// --- the 17 tables ---
constexpr bool N = true;
constexpr bool T = false;

constexpr Feld kOem[] = {{"oemid", N}, {"bez", T}};
constexpr Feld kSprachen[] = {{"spid", N}, {"bez", T}, {"iso", T}};
constexpr Feld kUserart[] = {{"uartid", N}, {"oemid", N}, {"bez", T}, {"sort", N}};
constexpr Feld kTypen[] = {{"typid", N}, {"oemid", N}, {"typbez", T}, {"stufe", N}, {"beschreibung", T}};
constexpr Feld kMethoden[] = {{"methodenid", N}};
constexpr Feld kMethodenSP[] = {{"methodenid", N}, {"spid", N},      {"bez", T},       {"einheit", T},
                                {"zs_param1", T},  {"zs_param2", T}, {"zs_param3", T}, {"zs_param4", T},
                                {"beschreibung", T}};
constexpr Feld kBaenke[] = {{"bankid", N},    {"bankbez", T},     {"banktyp", N},   {"portbase", N},
                            {"dawandler", N}, {"atemdruck", N},   {"mitteldruck", N}, {"sensor3", N},
                            {"sensor3bez", T}, {"sensor3einheit", T}, {"tvcomport", N}};
constexpr Feld kBaenkeMethoden[] = {{"bankid", N}, {"methodenid", N}};
constexpr Feld kAnweisungen[] = {{"anweisungsid", N}};
constexpr Feld kAnweisungenSP[] = {{"anweisungsid", N}, {"spid", N}, {"bez", T}};
constexpr Feld kProfiles[] = {{"profileid", N}, {"admin", N}, {"modifytest", N}};
constexpr Feld kProfilesSP[] = {{"profileid", N}, {"spid", N}, {"description", T}, {"comment", T}};
constexpr Feld kParameter[] = {{"paramid", N}, {"parambez", T}};
constexpr Feld kGrenzwerte[] = {{"typid", N}, {"paramid", N}, {"grenzwertmin", N}, {"grenzwertmax", N}};
constexpr Feld kS3E[] = {{"s3eid", N}, {"ebez", T}, {"scmin", N}, {"scmax", N}, {"v", N}, {"n", N}, {"s", N}};
constexpr Feld kAdresse[] = {{"adressid", N},  {"firma", T},      {"strasse", T}, {"plz", T},   {"ort", T},
                             {"televw2", T},   {"telelokal2", T}, {"land", T},    {"faxvw", T}, {"fax", T}};
constexpr Feld kPruef[] = {{"prid", N},   {"typid", N},  {"adressid", N}, {"schritt", T},    {"param1", N},
                           {"param2", N}, {"param3", N}, {"param4", N},   {"methodenid", N}, {"anweisungsid", N}};

const std::array<Tabelle, 17> kTabellen = {{
    {"oemmodell", "OEMcount", "oemid", nullptr, kOem},
    {"Sprachen", "Sprachcount", "spid", nullptr, kSprachen},
    {"Userart", "Uartcount", "uartid", nullptr, kUserart},
    {"Geraetetypen", "Typencount", "typid", nullptr, kTypen},
    {"Methoden", "Methcount", "methodenid", nullptr, kMethoden},
    {"MethodenSP", "MethSPcount", "methodenid", "spid", kMethodenSP},
    {"Baenke", "Baenkecount", "bankid", nullptr, kBaenke},
    {"BaenkeMethoden", "BaenkeMethcount", "methodenid", "bankid", kBaenkeMethoden},
    {"Anweisungen", "Anwcount", "anweisungsid", nullptr, kAnweisungen},
    {"AnweisungenSP", "AnwSPcount", "anweisungsid", "spid", kAnweisungenSP},
    {"Profiles", "Profilescount", "profileid", nullptr, kProfiles},
    {"ProfilesSP", "ProfilesSPcount", "profileid", "spid", kProfilesSP},
    {"Parameter", "Paramcount", "paramid", nullptr, kParameter},
    {"Grenzwerte", "Gwcount", "typid", "paramid", kGrenzwerte},
    {"Sensor3Einheiten", "S3Ecount", "s3eid", nullptr, kS3E},
    {"Adresse", "Adresscount", "adressid", nullptr, kAdresse},
    {"Pruefprotokolle", "Prcount", "prid", nullptr, kPruef},
}};

constexpr int kParameterTabelle = 12; // index of Parameter; Grenzwerte follows it
constexpr int kGrenzwerteTabelle = 13;

// Error numbers of Insert_Data.
constexpr int kFehlerSchluessel = 3075; // a key value that is no number: the look-up cannot run
constexpr int kFehlerAbfrage = 3001;    // the look-up statement failed

// A number literal as bound value: whole numbers stay whole.
QVariant zahlwert(const QString& text)
{
    bool ok = false;
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'E')) {
        const qlonglong n = text.toLongLong(&ok);
        if (ok)
            return n;
    }
    return text.toDouble();
}

// A whole number with an optional sign; nullopt for anything else (empty, a point, letters).
std::optional<qlonglong> ganzeZahl(const QString& text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype j = i; j < text.size(); ++j)
        if (text[j] < u'0' || text[j] > u'9')
            return std::nullopt;
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

bool istPruefParameter(const Tabelle& t, const char* feld)
{
    return qstrcmp(t.name, "Pruefprotokolle") == 0 && qstrlen(feld) == 6 && qstrncmp(feld, "param", 5) == 0
           && feld[5] >= '1' && feld[5] <= '4';
}

} // namespace

bool istZahl(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto ziffern = [&] {
        const qsizetype a = i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i - a;
    };
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype stellen = ziffern();
    if (i < n && text[i] == u'.') {
        ++i;
        stellen += ziffern();
    }
    if (stellen == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (ziffern() == 0)
            return false;
    }
    return i == n;
}

QString INIWert_suchen(const QString& text, const QString& abschnitt, const QString& schluessel)
{
    const QString kopf = u'[' + abschnitt + u']';
    const qsizetype a = text.indexOf(kopf);
    if (a < 0)
        return {};
    qsizetype e = text.indexOf(u'[', a + 1);
    if (e < 0)
        e = text.size();
    const QString muster = kZeilenende + schluessel + u'=';
    const qsizetype k = QStringView(text).mid(a, e - a).indexOf(muster);
    if (k < 0)
        return {};
    return wertAb(text, a + k + muster.size());
}

Basisdatendatei::Basisdatendatei(QString text, std::optional<bool> rohMitZeilenende)
    : m_text(std::move(text))
    , m_rohMitZeilenende(rohMitZeilenende.value_or(m_text.endsWith(u'\n') || m_text.endsWith(u'\r')))
{
    const QStringView t(m_text);
    const qsizetype n = t.size();
    qsizetype p = t.indexOf(u'[');
    while (p >= 0) {
        qsizetype e = t.indexOf(u'[', p + 1);
        if (e < 0)
            e = n;
        const QStringView teil = t.mid(p, e - p);
        // The header: "[" name "]" with no "[" in between (the part ends before the next one).
        const qsizetype zu = teil.indexOf(u']');
        if (zu > 0) {
            const QStringView name = teil.mid(1, zu - 1);
            if (!m_namen.contains(name))
                m_namen.insert(name, qsizetype(m_abschnitte.size()));
        }
        // The keys: each line start after a CR LF up to the first "=" of that line.
        Abschnitt abschnitt;
        qsizetype z = teil.indexOf(kZeilenende);
        while (z >= 0) {
            const qsizetype anfang = z + 2;
            const qsizetype naechste = teil.indexOf(kZeilenende, anfang);
            const qsizetype zeilenende = naechste < 0 ? teil.size() : naechste;
            const qsizetype gleich = teil.mid(anfang, zeilenende - anfang).indexOf(u'=');
            if (gleich >= 0) {
                const QStringView schluessel = teil.mid(anfang, gleich);
                if (!abschnitt.schluessel.contains(schluessel))
                    abschnitt.schluessel.insert(schluessel, p + anfang + gleich + 1);
            }
            z = naechste;
        }
        m_abschnitte.push_back(std::move(abschnitt));
        p = e < n ? e : -1;
    }
}

QString Basisdatendatei::INIWert(const QString& abschnitt, const QString& schluessel) const
{
    const auto a = m_namen.constFind(QStringView(abschnitt));
    if (a == m_namen.constEnd())
        return {};
    const Abschnitt& s = m_abschnitte[std::size_t(*a)];
    const auto k = s.schluessel.constFind(QStringView(schluessel));
    if (k == s.schluessel.constEnd())
        return {};
    return wertAb(m_text, *k);
}

qsizetype Basisdatendatei::abschnittsanfang(const QString& abschnitt) const
{
    return m_namen.contains(QStringView(abschnitt)) ? m_text.indexOf(u'[' + abschnitt + u']') : -1;
}

std::span<const Tabelle> tabellen()
{
    return kTabellen;
}

int Insert_Data(QSqlDatabase& db, const Basisdatendatei& datei, const Tabelle& tabelle, int anzahl,
                const Fortschritt& fortschritt)
{
    if (anzahl <= 0)
        return 0;
    if (fortschritt.tabelleBeginnt)
        fortschritt.tabelleBeginnt(QString::fromLatin1(tabelle.name), anzahl);

    const QString name = QString::fromLatin1(tabelle.name);
    const QString key = QString::fromLatin1(tabelle.key);
    const QString key2 = tabelle.key2 ? QString::fromLatin1(tabelle.key2) : QString();
    QString wo = QStringLiteral(" where %1=?").arg(key);
    if (!key2.isEmpty())
        wo += QStringLiteral(" and %1=?").arg(key2);
    QStringList spalten, platz, zuweisungen;
    for (const Feld& f : tabelle.felder) {
        spalten << QString::fromLatin1(f.name);
        platz << QStringLiteral("?");
        zuweisungen << QString::fromLatin1(f.name) + QStringLiteral("=?");
    }
    const QString sep = QStringLiteral(", ");

    QSqlQuery suche(db);
    QSqlQuery einfuegen(db);
    QSqlQuery aendern(db);
    if (!suche.prepare(QStringLiteral("select %1 from %2").arg(key, name) + wo))
        return kFehlerAbfrage;
    const bool einfuegenOk = einfuegen.prepare(
        QStringLiteral("insert into %1 (%2) values(%3)").arg(name, spalten.join(sep), platz.join(sep)));
    const bool aendernOk = aendern.prepare(QStringLiteral("update %1 set %2").arg(name, zuweisungen.join(sep)) + wo);
    const bool bank = qstrcmp(tabelle.name, "Baenke") == 0;

    for (int i = 1; i <= anzahl; ++i) {
        const QString abschnitt = name + QString::number(i);
        const QString k1 = datei.INIWert(abschnitt, key);
        if (k1.isEmpty())
            continue;
        QString k2;
        if (!key2.isEmpty()) {
            k2 = datei.INIWert(abschnitt, key2);
            if (k2.isEmpty())
                continue;
        }
        // The key values go into the look-up as they stand: one that is no number cannot be
        // looked up, and that ends the run.
        if (!istZahl(k1) || (!key2.isEmpty() && !istZahl(k2)))
            return kFehlerSchluessel;
        suche.addBindValue(zahlwert(k1));
        if (!key2.isEmpty())
            suche.addBindValue(zahlwert(k2));
        if (!suche.exec())
            return kFehlerAbfrage;
        const bool vorhanden = suche.next();
        suche.finish();
        if (vorhanden && bank)
            continue; // a bench already here keeps its own settings

        QVariantList werte;
        bool gueltig = true;
        for (const Feld& f : tabelle.felder) {
            const QString w = datei.INIWert(abschnitt, QString::fromLatin1(f.name));
            if (!f.zahl) {
                werte << (w.isNull() ? QStringLiteral("") : w); // verbatim; empty or missing: an empty text
                continue;
            }
            if (w.isEmpty()) {
                werte << (istPruefParameter(tabelle, f.name) ? QVariant(QMetaType(QMetaType::Double)) : QVariant(0));
                continue;
            }
            const QString z = Komma_zu_Punkt(w);
            if (!istZahl(z)) {
                gueltig = false; // a number field with text: the record is lost
                break;
            }
            werte << zahlwert(z);
        }
        if (gueltig) {
            QSqlQuery& q = vorhanden ? aendern : einfuegen;
            if (vorhanden ? aendernOk : einfuegenOk) {
                for (const QVariant& w : werte)
                    q.addBindValue(w);
                if (vorhanden) {
                    q.addBindValue(zahlwert(k1));
                    if (!key2.isEmpty())
                        q.addBindValue(zahlwert(k2));
                }
                q.exec(); // a refused record is skipped; the import goes on
                q.finish();
            }
        }
        if (fortschritt.datensatz)
            fortschritt.datensatz(i);
    }
    return 0;
}

bool abgeschnitten(const Basisdatendatei& datei)
{
    const Tabelle* tabelle = nullptr;
    QString letzter;
    for (const Tabelle& t : tabellen()) {
        const auto anzahl = ganzeZahl(datei.INIWert(QStringLiteral("Allgemein"), QString::fromLatin1(t.countKey)));
        if (anzahl && *anzahl > 0 && *anzahl <= 32767) {
            tabelle = &t;
            letzter = QString::fromLatin1(t.name) + QString::number(*anzahl);
        }
    }
    if (!tabelle)
        return false;
    const qsizetype anfang = datei.abschnittsanfang(letzter);
    if (anfang < 0)
        return true;
    // The record's own lines: after its header line up to the next line that begins with "[".
    // The keys are looked for here and not through INIWert, whose section ends at any "[" and
    // so would miss the keys after a value that holds one.
    const QStringView text(datei.text());
    const qsizetype kopfende = text.indexOf(kZeilenende, anfang);
    if (kopfende < 0)
        return true; // the text ends inside the header line
    const qsizetype inhalt = kopfende + kZeilenende.size();
    qsizetype ende = text.indexOf(QStringLiteral("\r\n["), kopfende);
    const bool amEnde = ende < 0;
    if (amEnde)
        ende = text.size();
    // A record holds one key line per field, in any order; a text cut on any line end inside the
    // record has lost the lines after it.
    QSet<QStringView> schluessel;
    for (qsizetype z = inhalt; z < ende;) {
        qsizetype naechste = text.indexOf(kZeilenende, z);
        if (naechste < 0 || naechste > ende)
            naechste = ende;
        const QStringView zeile = text.mid(z, naechste - z);
        if (const qsizetype gleich = zeile.indexOf(u'='); gleich >= 0)
            schluessel.insert(zeile.left(gleich));
        z = naechste + kZeilenende.size();
    }
    for (const Feld& f : tabelle->felder) {
        const QString name = QString::fromLatin1(f.name);
        if (!schluessel.contains(QStringView(name)))
            return true;
    }
    // With no header after it the record ends the text, and a text cut inside its last value has
    // lost the line end after it. In file mode the reader ended every line, so the file's own
    // bytes tell.
    return amEnde && !datei.rohMitZeilenende();
}

namespace {

Ergebnis tabellenEinlesen(QSqlDatabase& db, const Basisdatendatei& datei, const Fortschritt& fortschritt)
{
    // Nothing of a text cut on its way is imported: emptying the limits and importing the rest
    // would lose what the missing part held.
    if (abgeschnitten(datei))
        return {false, QStringLiteral("the text is cut short")};
    const auto tab = tabellen();
    for (int t = 0; t < int(tab.size()); ++t) {
        const Tabelle& tabelle = tab[std::size_t(t)];
        // Parameters and limits are one transaction, begun before the limits are emptied.
        const bool beginnen = t != kGrenzwerteTabelle;
        if (beginnen && !db.transaction())
            return {false, QStringLiteral("BEGIN: ") + db.lastError().text()};
        auto abbrechen = [&](const QString& warum) {
            // What the earlier tables and this one's records wrote stays; only parameters and
            // limits go back together, so a type never loses its limits to a broken file.
            if (t == kParameterTabelle || t == kGrenzwerteTabelle)
                db.rollback();
            else
                db.commit();
            return Ergebnis{false, warum};
        };

        const QString countText = datei.INIWert(QStringLiteral("Allgemein"), QString::fromLatin1(tabelle.countKey));
        // A whole number of 16 bits; a negative one imports nothing, as a count of 0.
        const std::optional<qlonglong> anzahlOpt = ganzeZahl(countText);
        if (!anzahlOpt || *anzahlOpt > 32767 || *anzahlOpt < -32768)
            return abbrechen(QStringLiteral("%1: count \"%2\"").arg(QLatin1String(tabelle.countKey), countText));

        if (t == kParameterTabelle) {
            QSqlQuery leeren(db);
            if (!leeren.exec(QStringLiteral("delete from grenzwerte")))
                return abbrechen(QStringLiteral("Grenzwerte: ") + leeren.lastError().text());
        }
        if (const int fehler = Insert_Data(db, datei, tabelle, int(*anzahlOpt), fortschritt); fehler != 0)
            return abbrechen(QStringLiteral("%1: error %2").arg(QLatin1String(tabelle.name)).arg(fehler));
        if (t != kParameterTabelle && !db.commit()) {
            const QString warum = db.lastError().text();
            db.rollback();
            return {false, QStringLiteral("COMMIT %1: %2").arg(QLatin1String(tabelle.name), warum)};
        }
    }
    return {true, {}};
}

} // namespace

Ergebnis importieren(QSqlDatabase& db, const Basisdatendatei& datei, const Fortschritt& fortschritt)
{
    const Ergebnis e = tabellenEinlesen(db, datei, fortschritt);
    // Languages may have come in (also with a run that stopped later): a profile made before
    // any language was known, the first administrator's, gets its name in each of them.
    QSqlError f;
    if (!Profiltexte_ergaenzen(db, &f) && e.erfolg)
        return {false, QStringLiteral("ProfilesSP: ") + f.text()};
    return e;
}

} // namespace Basisdaten
