// The steps of a stored inspection on paper: the printed checklist and its measurement blocks
// list them in the order of the stored view.
#include "inspection/Pergansicht.h"
#include "report/Aufzeichnungsflaeche.h"
#include "report/Berichtstabellen.h"
#include "report/Datenbankabfrage.h"
#include "report/Messbloecke.h"
#include "support/Testdatenbank.h"

#include <QRegularExpression>

namespace {

class Berichtsschritte : public Datenbanktest
{
protected:
    Berichtsschritte()
        : Datenbanktest(QStringLiteral("berichtsschritte"))
    {
    }
};

// Both once sorted by a plain "ORDER BY schritt": by letter case (B, D, a, c), and the
// checklist on its output column, whose "*" put a measured "a" behind "a b".
TEST_F(Berichtsschritte, ChecklistAndMeasurementBlocksFollowTheStoredView)
{
    constexpr qint64 kPerg = 5;
    // label, measurement
    const QList<QPair<const char*, int>> schritte{{"c", 0}, {"B", 31}, {"a b", 0}, {"D", 0},
                                                  {"a", 32}, {"A", 0},  {"b", 33}};
    for (const auto& [schritt, messid] : schritte)
        sql(QStringLiteral("insert into Pergschritte (PergID, Schritt, bez, R1, Messid) values (?, ?, 'x', 'OK', ?)"),
            {kPerg, QString::fromLatin1(schritt), messid});
    sql(QStringLiteral("insert into Pergschritte (PergID, Schritt, bez, R1, Messid) values (6, '0', 'other run', '', 0)"));

    QStringList ansicht;
    for (const Pergansicht::Schrittzeile& z : Pergansicht::Schritte(db, kPerg).value_or(QVector<Pergansicht::Schrittzeile>{}))
        ansicht << z[Pergansicht::kSchritt];
    ASSERT_EQ(ansicht, (QStringList{"a*", "A", "a b", "B*", "b*", "c", "D"})) << ansicht.join(u'|').toStdString();

    const auto tabelle = Berichtstabelle(QStringLiteral("Pruefschritte"), kPerg);
    ASSERT_TRUE(tabelle);
    const Abfrageergebnis liste = Datenbankabfrage(tabelle->sql, tabelle->werte);
    ASSERT_FALSE(liste.fehler);
    const qsizetype spalte = liste.spalten.indexOf(QStringLiteral("Schritt"));
    ASSERT_GE(spalte, 0);
    QStringList gedruckt;
    for (const auto& zeile : liste.zeilen)
        gedruckt << zeile[size_t(spalte)].toString();
    EXPECT_EQ(gedruckt, ansicht) << "the printed checklist";

    // The blocks of the measured steps, on one page large enough for all of them.
    Aufzeichnungsflaeche vorschau{200, 100};
    Pr pr;
    pr.Ansicht = &vorschau;
    pr.Meldung = [](const QString&) {};
    ASSERT_FALSE(pr.Seitengroesse_festlegen(1000, 210));
    Seitenzustand z;
    z.BloeckeJeSeite.assign(2, 0.f);
    ASSERT_FALSE(Messbloecke_drucken(pr, 0, z, kPerg, home.path(), Datenbankabfrage));
    static const QRegularExpression titel(QStringLiteral("^Text \\S+ \\S+ \"Messung (.*)\""));
    QStringList bloecke;
    for (const QString& l : vorschau.log)
        if (const auto m = titel.match(l); m.hasMatch())
            bloecke << m.captured(1) + u'*';
    EXPECT_EQ(bloecke, ansicht.filter(QStringLiteral("*"))) << "the measurement blocks";
}

} // namespace
