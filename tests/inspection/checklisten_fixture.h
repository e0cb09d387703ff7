#pragma once

#include "core/Globals.h"
#include "support/Testdatenbank.h"

#include <QString>

// Station 100001 on bench 1 in English (spid 2; German is spid 1), with reference data:
// - types 10 "Alpha" (stage 0) and 11 "Beta" (stage 2) of maker 1 "Maker"; 12 "Gamma" is a first
//   stage and 13 "Delta" has no maker row;
// - methods 0 "None", 4 "Leak mbar" (labels Pressure and Time only), 5 "Visual" (no labels),
//   6 with a German text only; bench 1 runs method 4;
// - instructions 0 (empty text), 100001000001 "Check"/"Prüfen" (own), 7 with an English text only;
// - type 10's own steps labelled "1" (method 4, instruction 100001000001, Param1 2.5, Param2 3,
//   Param4 9), "10" (method 5), "2" (method 4), "3" (method 6), "4" (instruction 7), and a
//   maker's step "0" (owner 200001).
class Checklistendaten : public Datenbanktest
{
protected:
    explicit Checklistendaten(QString verbindung = QStringLiteral("checklisten"))
        : Datenbanktest(std::move(verbindung))
    {
    }

    void SetUp() override
    {
        G().ident.Stationsnummer = QStringLiteral("100001");
        G().cfg.SprachID = 2;
        G().cfg.BankID = 1;
        Datenbanktest::SetUp();
        if (HasFatalFailure())
            return;
        sql("insert into oemmodell (oemid, bez) values (1, 'Maker')");
        sql("insert into geraetetypen (typid, oemid, typbez, stufe) values (10, 1, 'Alpha', 0), (11, 1, 'Beta', 2), "
            "(12, 1, 'Gamma', 1), (13, 99, 'Delta', 0)");
        sql("insert into methoden (methodenid) values (0), (4), (5), (6)");
        sql("insert into methodensp (methodenid, spid, bez, einheit, zs_param1, zs_param2, zs_param3, zs_param4) values "
            "(0, 1, 'Keine', '', null, null, null, null), (0, 2, 'None', '', null, null, null, null), "
            "(4, 1, 'Leck', 'mbar', 'Druck', 'Zeit', null, ''), (4, 2, 'Leak', 'mbar', 'Pressure', 'Time', null, ''), "
            "(5, 1, 'Sicht', '', null, null, null, null), (5, 2, 'Visual', '', null, null, null, null), "
            "(6, 1, 'Nur deutsch', 's', 'Dauer', null, null, null)");
        sql("insert into baenkemethoden (bankid, methodenid) values (1, 4)");
        sql("insert into anweisungen (AnweisungsID) values (0), (100001000001), (7)");
        sql(QStringLiteral("insert into anweisungensp (AnweisungsID, spid, bez) values (0, 1, ''), (0, 2, ''), "
                           "(100001000001, 1, ?), (100001000001, 2, 'Check'), (7, 2, 'Maker text')"),
            {QStringLiteral("Pr\u00fcfen")});
        sql("insert into pruefprotokolle (PrID, AdressID, typid, Schritt, Param1, Param2, Param3, Param4, MethodenID, "
            "AnweisungsID, created_date) values "
            "(100001000001, 100001, 10, '1', 2.5, 3, null, 9, 4, 100001000001, '2026-01-01 10:00:00'), "
            "(100001000002, 100001, 10, '10', null, null, null, null, 5, 0, '2026-01-01 10:00:00'), "
            "(100001000003, 100001, 10, '2', null, null, null, null, 4, 0, '2026-01-01 10:00:00'), "
            "(100001000004, 100001, 10, '3', null, null, null, null, 6, 0, '2026-01-01 10:00:00'), "
            "(100001000005, 100001, 10, '4', null, null, null, null, 5, 7, '2026-01-01 10:00:00'), "
            "(200001000001, 200001, 10, '0', null, null, null, null, 4, 0, '2026-01-01 10:00:00')");
    }
};
