#pragma once

#include "core/Dialoge.h"
#include "core/Globals.h"
#include "regulators/Leserpruefung.h"
#include "regulators/frmRegulators.h"

#include "support/Testdatenbank.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

// Station 100001 with maker code ZEM, English texts and a user with right 13; the database has
// the real schema and is open as `db`. A regulator window the test leaves open is closed.
class Stationstest : public Datenbanktest
{
protected:
    Stationstest()
        : Datenbanktest(QStringLiteral("test"))
    {
    }

    void SetUp() override
    {
        G().ident.Stationsnummer = QStringLiteral("100001");
        G().ident.EigeneOEM = QStringLiteral("ZEM");
        G().cfg.Sprache = QStringLiteral("EN ");
        G().benutzer.Rechte = QStringLiteral("#13#");
        Datenbanktest::SetUp();
    }
    void TearDown() override
    {
        delete frmRegulators_offen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Leserpruefung::suche_setzen({});
        Datenbanktest::TearDown();
    }

    /// The texts of the dialogs asked so far.
    static QStringList gefragt()
    {
        QStringList r;
        for (const auto& a : Dialoge::aufrufe())
            r << a.text;
        return r;
    }
};
