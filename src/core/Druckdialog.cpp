/*
 * Shows Qt's printer and page set-up dialogs, or, with scripting on, takes queued choices instead
 * of showing anything. A script object inside a function holds the queue of choices and two
 * counters of how often each dialog was called. The first call registers it with
 * Zuruecksetzen_anmelden, so a reset replaces it with an empty one. Druckdialog counts each call,
 * scripted or not. It then either applies the next queued choice to the printer or runs the dialog
 * and reads the chosen page range back.
 */
#include "core/Druckdialog.h"

#include "core/Dialoge.h"
#include "core/Globals.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <deque>

namespace Dialoge {

namespace {

struct Druckskript
{
    std::deque<std::optional<Druckwahl>> wahlen;
    int gezeigt = 0;
    int einrichtungen = 0;
};

Druckskript& druckskript()
{
    static Druckskript s;
    // The static initialiser runs once, so the reset is registered only once. A reset clears the
    // queue and both counters together.
    static const bool angemeldet = [] {
        Zuruecksetzen_anmelden([] { druckskript() = Druckskript(); });
        return true;
    }();
    (void)angemeldet;
    return s;
}

} // namespace

bool Druckdialog(QPrinter& drucker, const QString& titel, int& von, int& bis, QWidget* parent)
{
    Druckskript& s = druckskript();
    // Counted before the scripting check, so tests also see the calls they scripted.
    ++s.gezeigt;
    if (geskriptet()) {
        std::optional<Druckwahl> w;
        if (!s.wahlen.empty()) {
            w = s.wahlen.front();
            s.wahlen.pop_front();
        }
        // An empty queue leaves w empty, so an unqueued call cancels just like a queued nullopt;
        // von and bis stay untouched.
        if (!w)
            return false;
        if (!w->pdfDatei.isEmpty()) {
            drucker.setOutputFormat(QPrinter::PdfFormat);
            drucker.setOutputFileName(w->pdfDatei);
        } else {
            drucker.setOutputFormat(QPrinter::NativeFormat);
            // Clearing the file name keeps a PDF choice of an earlier print from carrying over; an
            // empty printer name keeps whatever printer was set before.
            drucker.setOutputFileName(QString());
            if (!w->drucker.isEmpty())
                drucker.setPrinterName(w->drucker);
        }
        von = w->von;
        bis = w->bis;
        return true;
    }
    // Every print starts from all pages: the printer object is kept between prints and would
    // otherwise offer the range chosen last.
    drucker.setPrintRange(QPrinter::AllPages);
    drucker.setFromTo(0, 0);
    QPrintDialog d(&drucker, parent ? parent : QApplication::activeWindow());
    d.setWindowTitle(titel);
    d.setOption(QAbstractPrintDialog::PrintSelection, false);
    d.setOption(QAbstractPrintDialog::PrintPageRange, true);
    d.setOption(QAbstractPrintDialog::PrintToFile, true);
    d.setMinMax(1, 9999);
    if (d.exec() != QDialog::Accepted)
        return false;
    // Pages 2 to 5 give von 2 and bis 5; any other range gives 0 and 0, which means all pages.
    if (drucker.printRange() == QPrinter::PageRange) {
        von = drucker.fromPage();
        bis = drucker.toPage();
    } else {
        von = 0;
        bis = 0;
    }
    return true;
}

bool Seiteneinrichtung(QPrinter& drucker, const QString& titel, QWidget* parent)
{
    // Also counted when scripted; the scripted answer is always false, as if the user cancelled.
    ++druckskript().einrichtungen;
    if (geskriptet())
        return false;
    QPageSetupDialog d(&drucker, parent ? parent : QApplication::activeWindow());
    d.setWindowTitle(titel);
    return d.exec() == QDialog::Accepted;
}

int Seiteneinrichtungen()
{
    return druckskript().einrichtungen;
}

void naechsterDruck(std::optional<Druckwahl> wahl)
{
    druckskript().wahlen.push_back(std::move(wahl));
}

int Druckdialoge()
{
    return druckskript().gezeigt;
}

} // namespace Dialoge
