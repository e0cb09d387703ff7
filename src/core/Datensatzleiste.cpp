/*
 * Connects four navigation buttons and a status label, obtained through Fensterbau under fixed
 * object names, to a Datensatzeditor, and reports on the window whatever the editor could not do.
 * Each move slot and each of neu, verwerfen and neuLesen holds a Datensatzeditor::CodeSperre on
 * the editor for its whole run, then calls the editor and checks its result. The four moves all
 * end in nach, which shows the editor's last error as a save failure, beeps at an end, and
 * otherwise emits bewegt. Message text is built by Speicherfehler_Text and shown through
 * Dialoge::MsgBox, with the window as parent.
 */
#include "core/Datensatzleiste.h"

#include "core/Datensatzeditor.h"
#include "core/Dialoge.h"
#include "core/Fensterbau.h"
#include "core/Sprache.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlError>
#include <QStyle>
#include <QToolButton>

namespace {

// Gives the named button the style's standard icon and strong focus, so it can be reached with Tab
// as well as clicked.
QToolButton* pfeil(QWidget* fenster, const char* name, QStyle::StandardPixmap bild)
{
    auto* b = Fensterbau::element<QToolButton>(fenster, name);
    b->setIcon(fenster->style()->standardIcon(bild));
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

Datensatzleiste::Datensatzleiste(Datensatzeditor& editor, QWidget* fenster)
    : QObject(fenster)
    , m_editor(editor)
    , m_fenster(fenster)
{
    cmdFirst = pfeil(fenster, "cmdFirst", QStyle::SP_MediaSkipBackward);
    cmdPrevious = pfeil(fenster, "cmdPrevious", QStyle::SP_MediaSeekBackward);
    cmdNext = pfeil(fenster, "cmdNext", QStyle::SP_MediaSeekForward);
    cmdLast = pfeil(fenster, "cmdLast", QStyle::SP_MediaSkipForward);
    lblStatus = Fensterbau::label(fenster, "lblStatus");
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setFrameShape(QFrame::Panel);
    lblStatus->setFrameShadow(QFrame::Sunken);
    lblStatus->setMinimumWidth(110);
    connect(cmdFirst, &QToolButton::clicked, this, &Datensatzleiste::erste);
    connect(cmdPrevious, &QToolButton::clicked, this, &Datensatzleiste::zurueck);
    connect(cmdNext, &QToolButton::clicked, this, &Datensatzleiste::weiter);
    connect(cmdLast, &QToolButton::clicked, this, &Datensatzleiste::letzte);
}

// Builds a new layout on each call, with the status label taking all spare width (stretch 1)
// between the two pairs of buttons.
QHBoxLayout* Datensatzleiste::reihe() const
{
    auto* r = new QHBoxLayout;
    r->addWidget(cmdFirst);
    r->addWidget(cmdPrevious);
    r->addWidget(lblStatus, 1);
    r->addWidget(cmdNext);
    r->addWidget(cmdLast);
    return r;
}

// Only the buttons change; the status label keeps its state.
void Datensatzleiste::setEnabled(bool an)
{
    for (QToolButton* b : {cmdFirst, cmdPrevious, cmdNext, cmdLast})
        b->setEnabled(an);
}

// A plain message without an icon, used where reading the rows failed rather than writing one.
void Datensatzleiste::fehler(const QSqlError& f)
{
    Dialoge::MsgBox(f.text(), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, m_fenster);
}

void Datensatzleiste::speicherfehler(const QSqlError& f)
{
    // The database's own text (the driver's, in English, and Qt's, in the interface language)
    // only follows as the detail: first what it means for the user's input.
    Dialoge::MsgBox(Speicherfehler_Text(f), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, m_fenster);
}

// The native code "13" picks the heading Datensatz_PlatteVoll; any other code picks
// Datensatz_NichtGespeichert. The detail is the trimmed databaseText, or the trimmed text() when
// that is blank. When both are blank only the heading is returned; otherwise heading and detail
// are joined by a newline.
QString Speicherfehler_Text(const QSqlError& f)
{
    const bool voll = f.nativeErrorCode() == QLatin1String("13");
    const QString kopf = Sprachtext(voll ? QStringLiteral("Datensatz_PlatteVoll") : QStringLiteral("Datensatz_NichtGespeichert"));
    const QString detail = f.databaseText().trimmed().isEmpty() ? f.text().trimmed() : f.databaseText().trimmed();
    return detail.isEmpty() ? kopf : kopf + u'\n' + detail;
}

// On failure the error is shown and bewegt is not emitted; a successful step at an edge beeps and
// still emits bewegt.
void Datensatzleiste::nach(bool ok, bool amRand)
{
    if (!ok) {
        // A move fails only where the shown row's change could not be written first.
        speicherfehler(m_editor.fehler());
        return;
    }
    if (amRand)
        QApplication::beep();
    emit bewegt();
}

void Datensatzleiste::erste()
{
    Datensatzeditor::CodeSperre sperre(m_editor);
    // erste and letzte pass no edge flag, so jumping to an end never beeps.
    nach(m_editor.erste(), false);
}

void Datensatzleiste::letzte()
{
    Datensatzeditor::CodeSperre sperre(m_editor);
    nach(m_editor.letzte(), false);
}

void Datensatzleiste::weiter()
{
    Datensatzeditor::CodeSperre sperre(m_editor);
    // The flag starts false, so the move counts as an inner one unless the editor sets it.
    bool amRand = false;
    const bool ok = m_editor.weiter(amRand);
    nach(ok, amRand);
}

void Datensatzleiste::zurueck()
{
    Datensatzeditor::CodeSperre sperre(m_editor);
    bool amRand = false;
    const bool ok = m_editor.zurueck(amRand);
    nach(ok, amRand);
}

bool Datensatzleiste::neu(bool& neuanlage)
{
    Datensatzeditor::CodeSperre sperre(m_editor);
    // neuanlage is set before the editor is asked and reset only when istNeu is false afterwards,
    // so the caller sees false together with the save message.
    neuanlage = true;
    m_editor.neu();
    if (m_editor.istNeu())
        return true;
    // The shown row's change could not be written.
    neuanlage = false;
    speicherfehler(m_editor.fehler());
    return false;
}

void Datensatzleiste::verwerfen(const QVariant& lesezeichen)
{
    Datensatzeditor::CodeSperre sperre(m_editor);
    m_editor.neuVerwerfen();
    // A bookmark that is invalid, null or not found falls back to the first row.
    if (!(lesezeichen.isValid() && !lesezeichen.isNull() && m_editor.suchen(lesezeichen)))
        m_editor.erste();
}

void Datensatzleiste::neuLesen(const QVariant& nachbar)
{
    Datensatzeditor::CodeSperre sperre(m_editor);
    // After a failed read no row is sought. Otherwise nachbar is sought, with the first row as
    // fallback; unlike verwerfen, a valid but null nachbar is still passed to suchen.
    if (!m_editor.neuLesen())
        fehler(m_editor.fehler());
    else if (!(nachbar.isValid() && m_editor.suchen(nachbar)))
        m_editor.erste();
}
