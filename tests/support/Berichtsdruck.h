#pragma once

#include "core/Druckdialog.h"
#include "report/frmSeitenansicht.h"

#include <QFile>
#include <QProcess>
#include <QTimer>

#include <functional>

/// The text of a PDF file as pdftotext reads it; empty when it cannot be read.
inline QString pdfText(const QString& datei)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {datei, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// What a report shown in the page view printed.
struct Berichtsdruck
{
    bool gezeigt = false;  // the page view showed a report
    QString steuerdatei;   // its control file
    QString text;          // the text of the PDF file it was printed into
};

/// Runs `zeigen`, which shows a report in the page view and returns once the view is closed (as
/// the modal report does); once the view has loaded, the report is printed into the PDF file
/// `datei` and the view closed.
inline Berichtsdruck imSeitenansichtDrucken(const QString& datei, const std::function<void()>& zeigen)
{
    Berichtsdruck b;
    QFile::remove(datei);
    QTimer blick;
    QObject::connect(&blick, &QTimer::timeout, [&] {
        frmSeitenansicht* f = frmSeitenansicht::vorhanden();
        if (!f || !f->isVisible() || !f->geladen())
            return;
        blick.stop();
        b.gezeigt = true;
        b.steuerdatei = f->DruckSteuerdatei;
        Dialoge::naechsterDruck(Dialoge::Druckwahl{datei, {}, 0, 0});
        f->CmdDrucken_Click();
        f->close();
    });
    blick.start(10);
    zeigen();
    blick.stop();
    b.text = pdfText(datei);
    return b;
}
