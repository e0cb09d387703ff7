#pragma once

class Hauptfensterdienst;

/// Puts the reports behind the main window's entries (measurement report, address, regulator
/// and maintenance lists, the inspection report, printer set-up) and registers the page view as
/// the service that shows a report.
void Berichtsbefehle_anbinden(Hauptfensterdienst& f);

/// The measurement report of the measurement window activated last (of either family), modal;
/// nothing without one.
void Messbericht_zeigen();
