#pragma once

#include "core/Datumsmaske.h"

#include <QLineEdit>

#include <functional>
#include <optional>

class Feldpruefung;

// A date field edited through its mask (Datumsmaske): one place selected at a time, digits
// typed over it, the separators skipped; paste goes through the same rules. Leaving the field
// checks it: an untouched mask empties it, a text that is no date shows the field's message and
// keeps the focus.
class Datumsfeld : public QLineEdit
{
    Q_OBJECT
public:
    /// `meldung`: text key of the message for a text that is no date.
    Datumsfeld(Datumsmaske::Maske maske, QString meldung, QWidget* parent = nullptr);

    const Datumsmaske::Maske& maske() const { return m_maske; }
    /// The date shown; nullopt for an empty field, the mask or a text that is no date.
    std::optional<QDate> datum() const;
    /// Shows a date (or nothing); not a change by the user.
    void setDatum(const std::optional<QDate>& d);

    /// The check before the focus leaves; true when it may leave (the mask is emptied then).
    bool pruefen();
    /// A further check of the window after a valid date or an emptied mask; false keeps the focus.
    std::function<bool()> nachPruefung;

    /// Runs one key through the mask rules (what a key press does).
    void tasteAnwenden(const Datumsmaske::Eingabe& e);
    /// Runs a text through the mask rules as typed keys (what paste does).
    void einfuegenText(const QString& text);

signals:
    /// The user changed the text (a key or a paste); the field's own writes do not count.
    void bearbeitet();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    Datumsmaske::Zustand zustand() const;
    void anwenden(const Datumsmaske::Zustand& s, bool vomBenutzer);

    Datumsmaske::Maske m_maske;
    QString m_meldung;
    Feldpruefung* m_pruefung = nullptr;
};
