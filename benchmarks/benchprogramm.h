#pragma once

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Programmverzeichnis.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <string>

// What the window benchmarks set up alike: an offscreen application named after the benchmark, a
// fresh program directory with the shipped files, station 100001 in English, dialogs scripted,
// and its database with the real schema, open as `db` for the benchmark to fill until schliessen().
struct Benchprogramm
{
    explicit Benchprogramm(const char* name)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static std::string programm;
        static int argc = 1;
        static char* argv[] = {nullptr, nullptr};
        if (!QApplication::instance()) {
            programm = name;
            argv[0] = programm.data();
            // Never destroyed: a QApplication torn down among the exit handlers, after Qt's own
            // global objects, can crash the process at its end.
            new QApplication(argc, argv);
        }
        qputenv("ZEMBRA_HOME", dir.path().toLocal8Bit());
        resetState();
        Dialoge::skripten(true);
        Programmverzeichnis::einrichten(dir.path());
        G().Programmpfad = dir.path() + u'/';
        G().cfg.DBVerbindung = G().Programmpfad + QStringLiteral("ZEMBRA.db");
        G().cfg.Sprache = QStringLiteral("EN ");
        G().ident.Stationsnummer = QStringLiteral("100001");
        db = DB_oeffnen(QStringLiteral("bench"));
        Datenbank_aktualisieren(db);
    }

    /// Lets the filled database go; the windows under test open their own connections.
    void schliessen()
    {
        db = QSqlDatabase();
        DB_schliessen(QStringLiteral("bench"));
    }

    QTemporaryDir dir;
    QSqlDatabase db;
};
