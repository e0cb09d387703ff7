#pragma once

#include <QObject>

#include <functional>

class QWidget;

// The check a field makes before the focus leaves it. A mouse press on another control of the
// same window that would take the focus, and Tab or Backtab in the field, run the check first;
// when it refuses, the press or key is dropped and the focus stays in the field, so the button
// that was clicked (Save included) does not act. The check shows its own message.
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
};
