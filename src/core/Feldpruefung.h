#pragma once

#include <QObject>

#include <functional>

class QWidget;

// The check a field makes before the focus leaves it. When the focus leaves by a click, Tab,
// Backtab or a shortcut and the check refuses, the focus goes back to the field, and the mouse
// press that moved it is dropped, so the button that was clicked (Save included) does not act.
// The check shows its own message. Leaving for another window or a pop-up is not checked.
class Feldpruefung : public QObject
{
public:
    /// Watches `feld` (and is deleted with it).
    Feldpruefung(QWidget* feld, std::function<bool()> pruefen);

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
