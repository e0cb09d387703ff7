#pragma once

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Globals.h"
#include "regulators/Leserpruefung.h"
#include "regulators/frmRegulators.h"

#include "support/TestHome.h"
#include "support/Testdatenbank.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QStringList>

#include <gtest/gtest.h>

// Station 100001 with maker code ZEM, English texts and a user with right 13; the database has
// the real schema and is open as `db`. A regulator window the test leaves open is closed.
class Stationstest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        G().ident.Stationsnummer = QStringLiteral("100001");
        G().ident.EigeneOEM = QStringLiteral("ZEM");
        G().cfg.Sprache = QStringLiteral("EN ");
        G().benutzer.Rechte = QStringLiteral("#13#");
        db = DB_oeffnen(QStringLiteral("test"));
        ASSERT_TRUE(Datenbank_aktualisieren(db));
    }
    void TearDown() override
    {
        delete frmRegulators_offen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Leserpruefung::suche_setzen({});
        db = QSqlDatabase();
        DB_schliessen(QStringLiteral("test"));
    }

    void sql(const QString& text, const QVariantList& werte = {}) { ASSERT_TRUE(sqlAusfuehren(db, text, werte)); }
    void sql(const char* text) { sql(QString::fromLatin1(text)); }
    QVariant wert(const QString& text, const QVariantList& werte = {}) { return sqlWert(db, text, werte); }

    /// The texts of the dialogs asked so far.
    static QStringList gefragt()
    {
        QStringList r;
        for (const auto& a : Dialoge::aufrufe())
            r << a.text;
        return r;
    }

    TestHome home;
    QSqlDatabase db;
};
