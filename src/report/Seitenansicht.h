#pragma once

#include "report/Pr.h"
#include "report/Steuerdatei.h"

#include <QString>
#include <QStringList>

// The interpreter of the print control files: renders the current page of the state into Pr,
// reading the file from its first line every time.
class Seitenansicht
{
public:
    Seitenansicht(Pr& pr, Berichtsumgebung& umgebung) : m_pr(pr), m_u(umgebung) {}

    /// Renders the page named by z.lblSeite of the control file (a name in the data directory).
    /// Errors are reported as messages; only in debug mode an error is handed back instead.
    Ergebnis rendern(const QString& DruckSteuerdatei, Seitenzustand& z);
    /// The same with the file's bytes already read.
    Ergebnis rendern(const QString& DruckSteuerdatei, const QByteArray& inhalt, Seitenzustand& z);

    /// Splits a parameter text into p[1] .. p[Anzp] (p[0] unused); Feldinhalt becomes false once
    /// a double quote was seen. Always true.
    static bool Parameter_Filtern(const QString& sParam, int Anzp, QStringList& p, bool& Feldinhalt);

private:
    struct Lauf;
    Ergebnis zeileAusfuehren(Lauf& l, const QString& zeile);
    Ergebnis drucken(Lauf& l, const QString& param);
    Ergebnis tabelleNeu(Lauf& l, const QString& param);
    Ergebnis seitenende(Lauf& l);
    Ergebnis fortsetzung(Lauf& l);

    Pr& m_pr;
    Berichtsumgebung& m_u;
};
