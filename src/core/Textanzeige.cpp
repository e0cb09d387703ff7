/*
 * Shows a text file read-only in its own window and opens files in an external editor. The file's
 * bytes are decoded as UTF-8, falling back to Ansi::decode when they are not valid UTF-8.
 * Textdatei_anzeigen reuses a visible window that already shows the same path and otherwise
 * creates one under the main window. The editor is opened through a replaceable opener function,
 * or through QDesktopServices when none is set; Textanzeige_Oeffner_setzen installs the opener,
 * and a reset registered on first use clears it.
 */
#include "core/Textanzeige.h"

#include "core/Dialoge.h"
#include "core/Einzelfenster.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "platform/Ansi.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStringDecoder>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The reset that clears the opener is registered once, on the first call, through the static
// initialiser.
std::function<bool(const QUrl&)>& oeffner()
{
    static std::function<bool(const QUrl&)> o;
    static const bool angemeldet = [] {
        Zuruecksetzen_anmelden([] { o = {}; });
        return true;
    }();
    (void)angemeldet;
    return o;
}

QString text(const QByteArray& daten)
{
    // A stateless decoder reports an error for any invalid byte sequence in the whole buffer; that
    // error sends all the text to the Ansi decoding, never just part of it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString t = utf8(daten);
    if (!utf8.hasError())
        return t;
    return Ansi::decode(daten);
}

} // namespace

Textanzeige::Textanzeige(const QString& pfad, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_pfad(pfad)
{
    setObjectName(QStringLiteral("Textanzeige"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QFileInfo(pfad).fileName());
    resize(760, 520);

    lblDatei = new QLabel(QDir::toNativeSeparators(pfad), this);
    lblDatei->setObjectName(QStringLiteral("lblDatei"));
    lblDatei->setTextInteractionFlags(Qt::TextSelectableByMouse);
    txtInhalt = new QPlainTextEdit(this);
    txtInhalt->setObjectName(QStringLiteral("txtInhalt"));
    txtInhalt->setReadOnly(true);
    txtInhalt->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtInhalt->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    cmdEditor = new QPushButton(Sprachtext(QStringLiteral("Textanzeige_Editor")), this);
    cmdEditor->setObjectName(QStringLiteral("cmdEditor"));
    cmdSchliessen = new QPushButton(Sprachtext(QStringLiteral("Textanzeige_Schliessen")), this);
    cmdSchliessen->setObjectName(QStringLiteral("cmdSchliessen"));

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(cmdEditor);
    knoepfe->addStretch(1);
    knoepfe->addWidget(cmdSchliessen);
    auto* aussen = new QVBoxLayout(this);
    aussen->addWidget(lblDatei);
    aussen->addWidget(txtInhalt, 1);
    aussen->addLayout(knoepfe);

    connect(cmdEditor, &QPushButton::clicked, this, &Textanzeige::cmdEditor_Click);
    connect(cmdSchliessen, &QPushButton::clicked, this, &QWidget::close);
    // The content is loaded once at construction; neuLaden is called again when the window is
    // reused.
    neuLaden();
}

bool Textanzeige::neuLaden()
{
    QFile f(m_pfad);
    // An unreadable file leaves the view empty rather than showing stale content.
    if (!f.open(QIODevice::ReadOnly)) {
        txtInhalt->clear();
        return false;
    }
    txtInhalt->setPlainText(text(f.readAll()));
    // Scrolls to the end so the latest lines of a growing file, such as a log, are in view.
    txtInhalt->verticalScrollBar()->setValue(txtInhalt->verticalScrollBar()->maximum());
    return true;
}

void Textanzeige::cmdEditor_Click()
{
    Im_Editor_oeffnen(m_pfad, this);
}

bool Im_Editor_oeffnen(const QString& pfad, QWidget* parent)
{
    const QUrl url = QUrl::fromLocalFile(pfad);
    const auto& o = oeffner();
    // An opener that is set replaces the desktop service completely; its return value decides
    // whether the warning shows.
    const bool ok = o ? o(url) : QDesktopServices::openUrl(url);
    if (!ok) {
        Log_schreiben(QStringLiteral("Textanzeige: no editor opened ") + pfad);
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Textanzeige_KeinEditor")) + u' ' + QDir::toNativeSeparators(pfad),
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, parent);
    }
    return ok;
}

Textanzeige* Textdatei_anzeigen(const QString& pfad)
{
    // A missing file gives only an information message and no window, and the caller gets nullptr.
    if (!QFileInfo::exists(pfad)) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Textanzeige_Fehlt")) + u' ' + QDir::toNativeSeparators(pfad),
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Info);
        return nullptr;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* t = qobject_cast<Textanzeige*>(w);
        // Paths are compared as exact strings, so another spelling of the same file opens a second
        // window. Hidden windows are skipped.
        if (t && t->pfad() == pfad && !t->testAttribute(Qt::WA_WState_Hidden)) {
            t->neuLaden();
            t->show();
            t->raise();
            t->activateWindow();
            return t;
        }
    }
    Hauptfensterdienst* h = Messhauptfenster();
    // Without a main window the viewer is a top-level window with no parent.
    auto* t = new Textanzeige(pfad, h ? h->widget() : nullptr);
    Einzelfenster::ueberEltern(t);
    t->show();
    t->raise();
    t->activateWindow();
    return t;
}

void Textanzeige_Oeffner_setzen(std::function<bool(const QUrl&)> oeffner_)
{
    // Passing an empty function restores the desktop service.
    oeffner() = std::move(oeffner_);
}
