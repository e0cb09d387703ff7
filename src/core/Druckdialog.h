#pragma once

#include <QString>

#include <optional>

class QPrinter;
class QWidget;

// The printer dialog, beside the other dialogs and scriptable like them: with scripting on
// (Dialoge::skripten) nothing is shown and the queued choice is taken.
namespace Dialoge {

/// A choice in the printer dialog: a PDF file (when pdfDatei is set) or a printer by name (empty:
/// the default printer), and the pages from and to (0 when none were given).
struct Druckwahl
{
    QString pdfDatei;
    QString drucker;
    int von = 0;
    int bis = 0;
};

/// Shows the printer dialog with page numbers on and selection off, starting from all pages; Qt's
/// print-to-PDF is offered. Sets up the printer and the pages chosen; false when the user cancels.
bool Druckdialog(QPrinter& drucker, const QString& titel, int& von, int& bis, QWidget* parent = nullptr);

/// The printer set-up dialog; false when the user cancels (scripted: nothing is shown, false).
bool Seiteneinrichtung(QPrinter& drucker, const QString& titel, QWidget* parent = nullptr);

/// Queues the choice of the next printer dialog (nullopt = Cancel; unqueued: Cancel).
void naechsterDruck(std::optional<Druckwahl> wahl);
/// How often the printer dialog was shown since the last reset.
int Druckdialoge();
/// How often the printer set-up was shown since the last reset.
int Seiteneinrichtungen();

} // namespace Dialoge
