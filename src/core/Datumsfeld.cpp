/*
 * A QLineEdit whose every edit is computed by the Datumsmaske state machine. Keys, paste, focus
 * and clicks read the current text and selection as a Zustand, pass it to a Datumsmaske function,
 * and write the result back through anwenden. Only key and paste edits that actually change the
 * text emit bearbeitet. Drag and drop and input methods are turned off, so no text reaches the
 * field around the mask. A Feldpruefung receives pruefen as its check, and pruefen asks
 * Datumsmaske::verlassen what leaving the field does with the text.
 */
#include "core/Datumsfeld.h"

#include "core/Dialoge.h"
#include "core/Feldpruefung.h"
#include "core/Sprache.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

using Datumsmaske::Eingabe;
using Datumsmaske::Taste;

namespace {

// Builds one key event for the mask; shift defaults to off and the character to empty.
Eingabe ein(Taste t, bool shift = false, QChar c = {})
{
    Eingabe e;
    e.taste = t;
    e.shift = shift;
    e.zeichen = c;
    return e;
}

} // namespace

Datumsfeld::Datumsfeld(Datumsmaske::Maske maske, QString meldung, QWidget* parent)
    : QLineEdit(parent)
    , m_maske(std::move(maske))
    , m_meldung(std::move(meldung))
{
    // The maximum length equals the mask's, so QLineEdit never takes a longer text itself.
    setMaxLength(m_maske.laenge());
    setAcceptDrops(false);
    setDragEnabled(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    m_pruefung = new Feldpruefung(this, [this] { return pruefen(); });
}

std::optional<QDate> Datumsfeld::datum() const
{
    // A text whose length differs from the mask gives nullopt before parsing, so an 8-character
    // date in a 10-place field is not read.
    if (text().size() != m_maske.laenge())
        return std::nullopt;
    return Datumsmaske::datum(text());
}

void Datumsfeld::setDatum(const std::optional<QDate>& d)
{
    setText(d ? Datumsmaske::alsText(m_maske, *d) : QString());
}

Datumsmaske::Zustand Datumsfeld::zustand() const
{
    // Converts QLineEdit's selection into a Zustand: its start and length when there is one, else
    // the caret with length 0.
    if (hasSelectedText())
        return {text(), selectionStart(), static_cast<int>(selectedText().size())};
    return {text(), cursorPosition(), 0};
}

// Writes the text only when it differs, then sets the selection, or the caret when the length is
// 0. Only a changed text from a user action emits bearbeitet, so focus, clicks and the reset in
// pruefen stay silent.
void Datumsfeld::anwenden(const Datumsmaske::Zustand& s, bool vomBenutzer)
{
    const bool geaendert = s.text != text();
    if (geaendert)
        setText(s.text);
    if (s.laenge > 0)
        setSelection(s.start, s.laenge);
    else {
        deselect();
        setCursorPosition(s.start);
    }
    if (geaendert && vomBenutzer)
        emit bearbeitet();
}

void Datumsfeld::tasteAnwenden(const Eingabe& e)
{
    // Read-only or disabled fields drop the input; the check sits here because these methods are
    // public and can be called without an event.
    if (isReadOnly() || !isEnabled())
        return;
    anwenden(Datumsmaske::taste(m_maske, zustand(), e), true);
}

void Datumsfeld::einfuegenText(const QString& t)
{
    if (isReadOnly() || !isEnabled())
        return;
    anwenden(Datumsmaske::einfuegen(m_maske, zustand(), t), true);
}

// Returns whether the focus may leave. Leeren empties the text and Behalten keeps it; both then
// run nachPruefung if it is set. Zuruecksetzen and Ablehnen show the message keyed by m_meldung
// and keep the focus, and Zuruecksetzen also writes the bare mask with its first place selected.
// With "__.__.____": "12.05" is reset, and "12.__.____" or "31.02.2024" is rejected and kept.
bool Datumsfeld::pruefen()
{
    switch (Datumsmaske::verlassen(m_maske, text())) {
    case Datumsmaske::Verlassen::Leeren:
        if (!text().isEmpty())
            setText(QString());
        break;
    case Datumsmaske::Verlassen::Behalten:
        break;
    case Datumsmaske::Verlassen::Zuruecksetzen:
        Dialoge::MsgBox(Sprachtext(m_meldung), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
        anwenden(Datumsmaske::betreten(m_maske, {m_maske.text, 0, 0}), false);
        setFocus();
        return false;
    case Datumsmaske::Verlassen::Ablehnen:
        Dialoge::MsgBox(Sprachtext(m_meldung), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
        setFocus();
        return false;
    }
    if (nachPruefung && !nachPruefung()) {
        setFocus();
        return false;
    }
    return true;
}

void Datumsfeld::keyPressEvent(QKeyEvent* e)
{
    // A read-only field keeps QLineEdit's own handling, so selecting and copying still work.
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Standard sequences are checked before plain keys. Cut copies the selection, then clears it
    // as Delete would. Undo and redo are swallowed, so QLineEdit's own history cannot put back a
    // text the mask did not produce.
    if (e == QKeySequence::Paste) {
        einfuegenText(QGuiApplication::clipboard()->text());
        return;
    }
    if (e == QKeySequence::Cut) {
        if (hasSelectedText())
            QGuiApplication::clipboard()->setText(selectedText());
        tasteAnwenden(ein(Taste::Entf));
        return;
    }
    if (e == QKeySequence::Copy || e == QKeySequence::SelectAll) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (e == QKeySequence::Undo || e == QKeySequence::Redo)
        return;
    // Shift matters only to the arrows, where it widens the selection by one place.
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Backspace: tasteAnwenden(ein(Taste::Ruecktaste)); return;
    case Qt::Key_Delete: tasteAnwenden(ein(Taste::Entf)); return;
    case Qt::Key_Left: tasteAnwenden(ein(Taste::Links, shift)); return;
    case Qt::Key_Right: tasteAnwenden(ein(Taste::Rechts, shift)); return;
    case Qt::Key_Up: tasteAnwenden(ein(Taste::Hoch, shift)); return;
    case Qt::Key_Down: tasteAnwenden(ein(Taste::Runter, shift)); return;
    case Qt::Key_Home: tasteAnwenden(ein(Taste::Pos1)); return;
    case Qt::Key_End: tasteAnwenden(ein(Taste::Ende)); return;
    // Navigation and dialog keys go to QLineEdit, so focus moves, default buttons and Escape still
    // work.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        QLineEdit::keyPressEvent(e);
        return;
    default:
        break;
    }
    // Shortcuts of the window pass on; a printable character goes through the mask.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        e->ignore();
        return;
    }
    // Only the first character of the event's text is typed; an empty or non-printable text is
    // ignored and passes to the parent.
    const QString t = e->text();
    if (t.isEmpty() || !t.at(0).isPrint()) {
        e->ignore();
        return;
    }
    tasteAnwenden(ein(Taste::Zeichen, false, t.at(0)));
}

void Datumsfeld::focusInEvent(QFocusEvent* e)
{
    // Qt's handling runs first, so betreten overrides its caret: an empty-looking text becomes the
    // mask and the first place is selected.
    QLineEdit::focusInEvent(e);
    if (!isReadOnly())
        anwenden(Datumsmaske::betreten(m_maske, zustand()), false);
}

void Datumsfeld::mouseReleaseEvent(QMouseEvent* e)
{
    // The base call places Qt's caret or selection for the click first; klicken then turns it into
    // a single place.
    QLineEdit::mouseReleaseEvent(e);
    if (!isReadOnly())
        anwenden(Datumsmaske::klicken(m_maske, zustand()), false);
}

void Datumsfeld::contextMenuEvent(QContextMenuEvent* e)
{
    // Only copy and paste; paste runs through the mask, the other entries would bypass it.
    QMenu* menue = createStandardContextMenu();
    // Entries are matched by the object names Qt gives its standard actions. Removing entries
    // inside the loop leaves the loop unaffected, because actions() returns a copy of the list.
    for (QAction* a : menue->actions()) {
        const QString name = a->objectName();
        if (name == QLatin1String("edit-paste")) {
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this,
                    [this] { einfuegenText(QGuiApplication::clipboard()->text()); });
        } else if (name != QLatin1String("edit-copy")) {
            menue->removeAction(a);
        }
    }
    // popup does not block, so the menu is set to delete itself when it closes.
    menue->setAttribute(Qt::WA_DeleteOnClose);
    menue->popup(e->globalPos());
}

void Datumsfeld::inputMethodEvent(QInputMethodEvent* e)
{
    // Any input-method text is dropped, so composed characters cannot pass around the mask.
    e->ignore();
}
