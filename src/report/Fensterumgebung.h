#pragma once

#include "report/Steuerdatei.h"

#include <QPointer>

class Messfenster;
class QWidget;

/// The text of a control as reports read it: its Text, else its Caption, else empty.
QString Steuerelement_Text(const QWidget* w);

/// The first control of the window whose object name is `name` without regard to letter case;
/// a plain name also finds the first element "name[n]" of a control array. nullptr when none.
QWidget* DynaSteuerelement(const QWidget* fenster, const QString& name);

/// DynaFeld: the text of that control, "#Name?#" when the window has none of that name.
QString DynaFeld(const QString& FeldBez, const QWidget* fFormular);

/// The stored-checklist window (the window whose object name is frmPerg, top-level or a child
/// window of the main window), nullptr while it is not open.
QWidget* frmPerg_finden();

// The report's view of the running program: the data directory and texts of the shared state,
// messages through the dialog service, the measurement window the report was started from (or,
// without one, the ordinary window activated last) and its analysis window, the stored-checklist
// window.
class Fensterumgebung : public Berichtsumgebung
{
public:
    /// The measurement window whose controls, curves and analysis window the report reads;
    /// nullptr: the ordinary measurement window activated last and its analysis window. A window
    /// set here that has closed meanwhile answers as no window, never as another one.
    void Messquelle_setzen(Messfenster* quelle);
    /// The window set by Messquelle_setzen (nullptr when none, or when it has closed).
    Messfenster* Messquelle() const;
    /// The analysis window the report reads ("Analyse."); nullptr when there is none.
    QWidget* Analysefenster() const { return fenster(Fenster::Analyse); }

    QString Pufferverzeichnis() const override;
    QString Text(const QString& schluessel) const override;
    void Meldung(const QString& text) override;
    bool debug() const override;
    bool Cpoint() const override;
    bool offen(Fenster f) const override;
    std::optional<QString> Feld(Fenster f, const QString& name) const override;
    std::optional<int32_t> Feldfarbe(Fenster f, const QString& name) const override;
    double PergID() const override;
    Ergebnis Messgraph_drucken(Pr& pr, const QString& typ, float x, float y, float hoehe, float breite,
                               bool rahmen) override;
    Ergebnis Messungen_drucken(Pr& pr, float yStart, Seitenzustand& z) override;

protected:
    QWidget* fenster(Fenster f) const;

private:
    QPointer<Messfenster> m_quelle;
    bool m_mitQuelle = false;
};
