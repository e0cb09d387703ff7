// Feeds arbitrary bytes to the basis-data reader and its import: the section and key index must
// answer as the plain search over the text does, and the import must run to a result on an
// in-memory database without crashing.
#include "core/Schema.h"
#include "exchange/Basisdaten.h"
#include "platform/Ansi.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QSqlDatabase& datenbank()
{
    static QSqlDatabase db = [] {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz"));
        d.setDatabaseName(QStringLiteral(":memory:"));
        if (!d.open() || Schema::anlegen(d).isValid())
            std::abort();
        return d;
    }();
    return db;
}

// Names the text offers: what stands between "[" and "]" and before "=" at a line start.
void namen(const QString& text, QStringList& abschnitte, QStringList& schluessel)
{
    for (qsizetype p = text.indexOf(u'['); p >= 0 && abschnitte.size() < 48; p = text.indexOf(u'[', p + 1)) {
        const qsizetype e = text.indexOf(u']', p);
        if (e < 0)
            break;
        const QString n = text.mid(p + 1, e - p - 1);
        if (!n.contains(u'['))
            abschnitte << n;
    }
    for (qsizetype z = text.indexOf(QStringLiteral("\r\n")); z >= 0 && schluessel.size() < 48;
         z = text.indexOf(QStringLiteral("\r\n"), z + 2)) {
        const qsizetype e = text.indexOf(u'=', z + 2);
        if (e < 0)
            break;
        const QString k = text.mid(z + 2, e - z - 2);
        if (!k.contains(u'[') && !k.contains(u']') && !k.contains(QStringLiteral("\r\n")))
            schluessel << k;
    }
    abschnitte << QStringLiteral("Allgemein");
    schluessel << QStringLiteral("OEMcount") << QString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    datenbank();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = Ansi::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const Basisdaten::Basisdatendatei datei(text);
    QStringList abschnitte, schluessel;
    namen(text, abschnitte, schluessel);
    for (const QString& a : abschnitte)
        for (const QString& k : schluessel)
            if (datei.INIWert(a, k) != Basisdaten::INIWert_suchen(text, a, k))
                std::abort();

    QSqlDatabase& db = datenbank();
    const Basisdaten::Ergebnis e = Basisdaten::importieren(db, datei);
    (void)e;
    if (db.driver()->hasFeature(QSqlDriver::Transactions)) {
        // Nothing may be left open by a run that stopped.
        if (!db.transaction())
            std::abort();
        db.rollback();
    }
    for (const Basisdaten::Tabelle& t : Basisdaten::tabellen())
        QSqlQuery(db).exec(QStringLiteral("delete from ") + QLatin1String(t.name));
    return 0;
}
