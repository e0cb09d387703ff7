#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The check a field makes before the focus leaves it. When the focus leaves by a click, Tab,
// Backtab or a shortcut and the check refuses, the focus goes back to the field, and the mouse
// press that moved it is dropped, so the button that was clicked (Save included) does not act.
// The check shows its own message. Leaving for another window or a pop-up is not checked, nor
// is leaving for a control marked with ohnePruefung (a form's Cancel button), so that a form can
// always be left without its typed text.
class Feldpruefung : public QObject
{
public:
    /// Watches `feld` (and is deleted with it).
    Feldpruefung(QWidget* feld, std::function<bool()> pruefen);

    /// Marks a control that the focus may move to without the check of the field it leaves.
    static void ohnePruefung(QWidget* ziel);
    /// True when the focus is moving to (or is on) a control marked with ohnePruefung.
    static bool zielOhnePruefung();

    /// A field's name for a message, from the captions that name it on the form ("Atemwegsdruck",
    /// "Min."): access keys, a closing ":" or "=" and surrounding blanks removed, joined by ", ".
    static QString feldname(const QStringList& beschriftungen);
    /// The message that a field holds no number, naming the field.
    static QString keineZahl(const QString& feldname);
    /// The message that a field's number lies outside what it takes, naming the field and its
    /// bounds (already formatted for the user).
    static QString ausserhalb(const QString& feldname, const QString& unten, const QString& oben);

    /// Runs the check now (true: the field may be left).
    bool pruefen();

protected:
    bool eventFilter(QObject* ziel, QEvent* e) override;

private:
    QWidget* m_feld;
    std::function<bool()> m_pruefen;
    bool m_laeuft = false;
    bool m_klickVerwerfen = false;
};
