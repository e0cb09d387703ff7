/*
 * Puts message, input, password and file dialogs behind functions that either show a real Qt
 * dialog or, while scripting is on, record the call and return a queued answer. The shared state
 * is one function-local static Skript. skripten switches it on or off; naechsteAntwort,
 * naechsteEingabe and naechsteDatei queue answers that are taken front first; aufrufe exposes the
 * recorded calls until leeren clears them. With an empty queue a scripted message box answers with
 * standardAntwort, an input box with cancel, and a file dialog with an empty path.
 */
#include "core/Dialoge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>

namespace Dialoge {

namespace {

// Input and password boxes draw from the same eingaben queue; aufrufe grows with every scripted
// call of any kind.
struct Skript
{
    bool an = false;
    std::deque<Antwort> antworten;
    std::deque<std::optional<QString>> eingaben;
    std::deque<QString> dateien;
    std::vector<Aufruf> aufrufe;
};

Skript& skript()
{
    // A function-local static is created on first use and lives until the program ends.
    static Skript s;
    return s;
}

QString titelOder(const QString& titel)
{
    // An empty title is replaced by a fixed application title, both in the real dialog and in the
    // recorded call.
    return titel.isEmpty() ? QStringLiteral("Zembra") : titel;
}

Antwort standardAntwort(Knoepfe k)
{
    // The declining answer of each button set: No for Yes/No, Abort for Abort/Retry/Ignore, Ok for
    // a lone Ok, and Cancel otherwise.
    switch (k) {
    case Knoepfe::Ok: return Antwort::Ok;
    case Knoepfe::YesNo: return Antwort::No;
    case Knoepfe::AbortRetryIgnore: return Antwort::Abort;
    default: return Antwort::Cancel;
    }
}

QMessageBox::StandardButtons buttons(Knoepfe k)
{
    switch (k) {
    case Knoepfe::Ok: return QMessageBox::Ok;
    case Knoepfe::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Knoepfe::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Knoepfe::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Knoepfe::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case Knoepfe::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon icon(Symbol s)
{
    switch (s) {
    case Symbol::Info: return QMessageBox::Information;
    case Symbol::Warnung: return QMessageBox::Warning;
    case Symbol::Fehler: return QMessageBox::Critical;
    case Symbol::Frage: return QMessageBox::Question;
    case Symbol::Keins: break;
    }
    return QMessageBox::NoIcon;
}

Antwort antwortVon(int button)
{
    // Maps exec()'s clicked button back; anything not listed here, Cancel included, becomes
    // Cancel.
    switch (button) {
    case QMessageBox::Ok: return Antwort::Ok;
    case QMessageBox::Yes: return Antwort::Yes;
    case QMessageBox::No: return Antwort::No;
    case QMessageBox::Retry: return Antwort::Retry;
    case QMessageBox::Abort: return Antwort::Abort;
    case QMessageBox::Ignore: return Antwort::Ignore;
    default: return Antwort::Cancel;
    }
}

QMessageBox::StandardButton knopfVon(Antwort a)
{
    // Used only to turn MsgBox's optional standard answer into the box's default button.
    switch (a) {
    case Antwort::Ok: return QMessageBox::Ok;
    case Antwort::Cancel: return QMessageBox::Cancel;
    case Antwort::Yes: return QMessageBox::Yes;
    case Antwort::No: return QMessageBox::No;
    case Antwort::Retry: return QMessageBox::Retry;
    case Antwort::Abort: return QMessageBox::Abort;
    case Antwort::Ignore: return QMessageBox::Ignore;
    }
    return QMessageBox::NoButton;
}

// The message box as shown. Qt answers Escape and a close of the window with the one button that
// backs out, and with No when a box has Yes and No only; there No is a real answer (drop the
// recording, close without saving), so that box takes neither: only a click on Yes or No, or
// their keys, answers it. Boxes with Cancel, and boxes of one button, keep Qt's handling.
class Meldungsbox final : public QMessageBox
{
public:
    // m_ohneAusweg is true only for the Yes/No set; YesNoCancel keeps Qt's Escape handling through
    // its Cancel button.
    Meldungsbox(Symbol symbol, const QString& titel, const QString& text, Knoepfe knoepfe, QWidget* parent)
        : QMessageBox(Dialoge::icon(symbol), titel, text, Dialoge::buttons(knoepfe), parent)
        , m_ohneAusweg(knoepfe == Knoepfe::YesNo)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (m_ohneAusweg && e->matches(QKeySequence::Cancel)) {
            e->accept(); // taken here, so that it reaches no window behind the box either
            return;
        }
        // Every other key, including the buttons' shortcuts and Enter on the default button, keeps
        // QMessageBox's handling.
        QMessageBox::keyPressEvent(e);
    }

    void closeEvent(QCloseEvent* e) override
    {
        if (m_ohneAusweg) {
            // Ignoring the close event keeps the box open when the window's close button is used.
            e->ignore();
            return;
        }
        QMessageBox::closeEvent(e);
    }

private:
    bool m_ohneAusweg = false;
};

QString dateiAntwort(Aufruf::Art art, const QString& titel, const QString& verzeichnis, const QString& filter)
{
    Skript& s = skript();
    // The filter goes into the slot message boxes use for their text, and the folder into the slot
    // input boxes use for their preset. An empty queue returns an empty path, the same result a
    // cancelled dialog gives.
    s.aufrufe.push_back({art, filter, titel, verzeichnis, Knoepfe::OkCancel, Symbol::Keins});
    if (s.dateien.empty())
        return {};
    QString d = s.dateien.front();
    s.dateien.pop_front();
    return d;
}

// The next scripted answer of an input box; Cancel when none is queued.
std::optional<QString> eingabeAusSkript(Skript& s)
{
    if (s.eingaben.empty())
        return std::nullopt;
    // Taken apart instead of copying the optional: g++ 12 sees the copy as maybe uninitialised.
    const bool abgebrochen = !s.eingaben.front().has_value();
    const QString text = abgebrochen ? QString() : *s.eingaben.front();
    s.eingaben.pop_front();
    if (abgebrochen)
        return std::nullopt;
    return text;
}

} // namespace

Antwort MsgBox(const QString& text, Knoepfe knoepfe, Symbol symbol, const QString& titel, QWidget* parent,
               std::optional<Antwort> standard)
{
    Skript& s = skript();
    // While scripting, the call is recorded with its effective title and the next queued answer is
    // returned; `standard` and `parent` play no part then.
    if (s.an) {
        s.aufrufe.push_back({Aufruf::Meldung, text, titelOder(titel), {}, knoepfe, symbol});
        if (s.antworten.empty())
            return standardAntwort(knoepfe);
        const Antwort a = s.antworten.front();
        s.antworten.pop_front();
        return a;
    }
    // The box runs modally, parented to the given window or else the active one.
    Meldungsbox box(symbol, titelOder(titel), text, knoepfe, parent ? parent : QApplication::activeWindow());
    if (standard)
        box.setDefaultButton(knopfVon(*standard));
    return antwortVon(box.exec());
}

// While scripting, a queued nullopt stands for Cancel. The real dialog returns its text, even an
// empty one, whenever OK was pressed.
std::optional<QString> InputBox(const QString& prompt, const QString& titel, const QString& vorgabe, QWidget* parent)
{
    Skript& s = skript();
    if (s.an) {
        s.aufrufe.push_back({Aufruf::Eingabe, prompt, titelOder(titel), vorgabe, Knoepfe::OkCancel, Symbol::Keins});
        return eingabeAusSkript(s);
    }
    bool ok = false;
    const QString t = QInputDialog::getText(parent ? parent : QApplication::activeWindow(), titelOder(titel), prompt,
                                            QLineEdit::Normal, vorgabe, &ok);
    if (!ok)
        return std::nullopt;
    return t;
}

// Like InputBox, with hidden input and no preset; both take from the one eingaben queue, so
// answers must be queued in the order the boxes will appear.
std::optional<QString> KennwortBox(const QString& prompt, const QString& titel, QWidget* parent)
{
    Skript& s = skript();
    if (s.an) {
        s.aufrufe.push_back({Aufruf::Kennwort, prompt, titelOder(titel), {}, Knoepfe::OkCancel, Symbol::Keins});
        return eingabeAusSkript(s);
    }
    bool ok = false;
    const QString t = QInputDialog::getText(parent ? parent : QApplication::activeWindow(), titelOder(titel), prompt,
                                            QLineEdit::Password, {}, &ok);
    if (!ok)
        return std::nullopt;
    return t;
}

// The file dialogs get the parent exactly as passed, without the active-window fallback the boxes
// use, and a cancelled dialog returns an empty string.
QString DateiOeffnen(const QString& titel, const QString& verzeichnis, const QString& filter, QWidget* parent)
{
    if (skript().an)
        return dateiAntwort(Aufruf::DateiOeffnen, titel, verzeichnis, filter);
    return QFileDialog::getOpenFileName(parent, titel, verzeichnis, filter);
}

QString DateiSpeichern(const QString& titel, const QString& verzeichnis, const QString& filter, QWidget* parent)
{
    if (skript().an)
        return dateiAntwort(Aufruf::DateiSpeichern, titel, verzeichnis, filter);
    return QFileDialog::getSaveFileName(parent, titel, verzeichnis, filter);
}

// Switching scripting off keeps the queued answers and recorded calls; only leeren drops them.
void skripten(bool an)
{
    skript().an = an;
}

bool geskriptet()
{
    return skript().an;
}

void naechsteAntwort(Antwort a)
{
    skript().antworten.push_back(a);
}

void naechsteEingabe(std::optional<QString> text)
{
    skript().eingaben.push_back(std::move(text));
}

void naechsteDatei(const QString& pfad)
{
    skript().dateien.push_back(pfad);
}

// A reference into the static record; a later scripted call that grows the vector can invalidate
// references to its elements.
const std::vector<Aufruf>& aufrufe()
{
    return skript().aufrufe;
}

// Clears the queues and the record but leaves scripting switched on or off as it was.
void leeren()
{
    Skript& s = skript();
    s.antworten.clear();
    s.eingaben.clear();
    s.dateien.clear();
    s.aufrufe.clear();
}

} // namespace Dialoge
