/*
 * Serves interface texts from the language file of the current language and picks that language at
 * start. Each language file is parsed once into a cache keyed by its path and parsed again when
 * its size or modification time changes, or while it is missing. Sprachtext reads through this
 * cache and counts every key it cannot find; zwischenspeicherLeeren clears both the cache and that
 * count. waehlen must run before Sprachdatei or Sprachtext can name the right file, since both
 * read G().cfg.Sprache.
 */
#include "core/Sprache.h"

#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "platform/Files.h"
#include "platform/ProfileFile.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// One parsed file per path; read again when the file on disk changes.
struct Eintrag
{
    QDateTime geaendert;
    qint64 groesse = -1;
    ProfileDocument doc;
};

QHash<QString, Eintrag>& cache()
{
    static QHash<QString, Eintrag> c;
    return c;
}

// Misses since start or since the last zwischenspeicherLeeren; fehlendeTexte reports it.
int g_fehlend = 0;

const ProfileDocument& dokument(const QString& pfad)
{
    const QString echt = Files::findNoCase(pfad);
    const QFileInfo fi(echt);
    // The cache is keyed by the path as given, not by the case-corrected path, so two spellings of
    // one file are cached separately.
    Eintrag& e = cache()[pfad];
    const QDateTime m = fi.exists() ? fi.lastModified() : QDateTime();
    const qint64 groesse = fi.exists() ? fi.size() : -1;
    // A new entry starts with size -1, so it is always read once. A missing file also has size -1,
    // so it is read again on every call until it exists.
    if (e.groesse != groesse || e.geaendert != m || e.groesse == -1) {
        QFile f(echt);
        // A file that cannot be opened parses from empty bytes, which leaves the document without
        // texts.
        QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        // A file in another encoding has no readable text (it is reported at start).
        if (!ProfileFile::foreignEncoding(bytes).isEmpty())
            bytes.clear();
        e.doc = ProfileDocument::parse(bytes);
        e.geaendert = m;
        e.groesse = groesse;
    }
    return e.doc;
}

} // namespace

QString Sprachtext(const QString& Schluessel)
{
    const QString code = G().cfg.Sprache.trimmed();
    const auto v = dokument(Sprache::Sprachdatei()).value(code, Schluessel);
    // Texts longer than 511 characters are cut; an empty text counts the same as a missing key.
    const QString text = v ? v->left(511) : QString();
    if (text.isEmpty()) {
        ++g_fehlend;
        QApplication::beep();
    }
    return text;
}

bool SprachID_lesen(QSqlDatabase& db, bool* gefunden)
{
    if (gefunden)
        *gefunden = false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select spid from Sprachen where trim(iso)=?"));
    q.addBindValue(G().cfg.Sprache.trimmed());
    if (!q.exec())
        return false;
    if (q.next()) {
        // The spid is narrowed to 16 bits when stored.
        G().cfg.SprachID = static_cast<int16_t>(q.value(0).toInt());
        if (gefunden)
            *gefunden = true;
    }
    return true;
}

namespace Sprache {

QString code3(const QString& code)
{
    // "de" becomes "de " and "deutsch" becomes "deu".
    return code.left(3).leftJustified(3, u' ');
}

QString Sprachdatei()
{
    return G().Programmpfad + QStringLiteral("ZEMBRA-") + G().cfg.Sprache.trimmed() + QStringLiteral(".MLS");
}

QStringList alleSprachen()
{
    QStringList out;
    // Numbering has to be gapless: the first empty key ends the list, so entries after a gap are
    // never read.
    for (int n = 1;; ++n) {
        const QString e = INI_direkt(QStringLiteral("AllLanguages"), QString::number(n), 64);
        if (e.isEmpty())
            break;
        out << e;
    }
    return out;
}

void waehlen()
{
    Einstellungen& c = G().cfg;
    c.Standardsprache = code3(INI_direkt(QStringLiteral("Global Defaults"), QStringLiteral("language"), 3));
    const QString d = INI_direkt(QStringLiteral("Desktop"), QStringLiteral("language"), 3);
    // With no Desktop language the global default is used, which is already padded.
    c.Sprache = d.isEmpty() ? c.Standardsprache : code3(d);
    c.Sprachname.clear();
    for (const QString& e : alleSprachen())
        if (code3(e.left(3)) == c.Sprache)
            c.Sprachname = e.mid(6, 20).trimmed();
    // A settings file in another encoding reads as empty, so no language matches: the start
    // says so itself, and the language message would only point the wrong way.
    if (c.Sprachname.isEmpty() && ProfileFile::foreignEncodingOf(Files::findNoCase(Einstellungsdatei())).isEmpty())
        Dialoge::MsgBox(QStringLiteral("Missing Zembra.mls-File for language support."), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Fehler, QStringLiteral("ERROR"));
}

int fehlendeTexte()
{
    return g_fehlend;
}

void zwischenspeicherLeeren()
{
    cache().clear();
    // The count is reset here as well, so tests can check the misses of a single run.
    g_fehlend = 0;
}

} // namespace Sprache
