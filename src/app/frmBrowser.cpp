/*
 * Shows local HTML pages in a text browser and passes web and mail addresses to the desktop. The
 * constructor builds a toolbar from a table of buttons, an address row with an editable combo box
 * and a busy bar, the view, and a status line. Every way to a page ends in navigieren: toolbar,
 * link click, list choice, Return key and first show. navigieren sorts the address with art and
 * alsUrl. A local load is bracketed by m_beschaeftigt, and busyAn starts a 5 ms timer whose tick
 * hides the busy bar and takes the page's title once the flag is down.
 */
#include "app/frmBrowser.h"

#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Twips.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One toolbar button: key names the action ("tb" + key) and is the command passed to
// tbToolBar_ButtonClick, and textKey is looked up with Sprachtext for the caption.
struct Knopf
{
    const char* key;
    const char* textKey;
    QStyle::StandardPixmap bild;
};

// The table's order is the button order on the toolbar. Each key must match a string compared in
// tbToolBar_ButtonClick, or its button only starts the busy bar.
constexpr Knopf kKnoepfe[] = {
    {"Back", "Browser_Zurueck", QStyle::SP_ArrowBack},
    {"Forward", "Browser_Vorwaerts", QStyle::SP_ArrowForward},
    {"Stop", "Browser_Abbrechen", QStyle::SP_BrowserStop},
    {"Refresh", "Browser_Aktualisieren", QStyle::SP_BrowserReload},
    {"Home", "Browser_Startseite", QStyle::SP_DirHomeIcon},
    {"Search", "Browser_Suchen", QStyle::SP_FileDialogContentsView},
};

// Compares exactly; art lowercases the scheme first, so "HTTPS" counts as well.
bool extern_(const QString& schema)
{
    return schema == QStringLiteral("http") || schema == QStringLiteral("https")
        || schema == QStringLiteral("mailto");
}

} // namespace

frmBrowser::frmBrowser(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBrowser"));
    // Closing the window deletes it, so an owner must not use its fields after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(Twips::px(7860), Twips::px(6225));

    tbToolBar = Fensterbau::element<QToolBar>(this, "tbToolBar");
    tbToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const Knopf& k : kKnoepfe) {
        QAction* a = tbToolBar->addAction(style()->standardIcon(k.bild), Sprachtext(QLatin1String(k.textKey)));
        a->setObjectName(QStringLiteral("tb") + QLatin1String(k.key));
        const QString key = QLatin1String(k.key);
        // The key is copied into the lambda as a QString, so a click passes e.g. "Refresh" to
        // tbToolBar_ButtonClick.
        connect(a, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
    }

    auto* picAddress = Fensterbau::element<QWidget>(this, "picAddress");
    lblAddress = Fensterbau::label(picAddress, "lblAddress", Sprachtext(QStringLiteral("Browser_Adresse")));
    cboAddress = Fensterbau::element<QComboBox>(picAddress, "cboAddress");
    cboAddress->setEditable(true);
    // Typed addresses are never added to the list; it holds only what showEvent puts there.
    cboAddress->setInsertPolicy(QComboBox::NoInsert);
    cboAddress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lblAddress->setBuddy(cboAddress);
    prgBusy = Fensterbau::element<QProgressBar>(picAddress, "prgBusy");
    prgBusy->setRange(0, 0); // a running bar: busy, without a known end
    prgBusy->setFixedWidth(Twips::px(900));
    prgBusy->setTextVisible(false);
    prgBusy->setVisible(false);
    auto* adresse = new QHBoxLayout(picAddress);
    adresse->setContentsMargins(Twips::px(50), 0, Twips::px(50), 0);
    adresse->addWidget(lblAddress);
    adresse->addWidget(cboAddress, 1);
    adresse->addWidget(prgBusy);

    brwWebBrowser = Fensterbau::element<QTextBrowser>(this, "brwWebBrowser");
    // Links are followed here so that web and mail links go to the desktop, not into this view.
    brwWebBrowser->setOpenLinks(false);
    brwWebBrowser->setOpenExternalLinks(false);

    lblStatus = Fensterbau::element<QLabel>(this, "lblStatus");
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    aussen->setSpacing(2);
    aussen->addWidget(tbToolBar);
    aussen->addWidget(picAddress);
    aussen->addWidget(brwWebBrowser, 1);
    aussen->addWidget(lblStatus);

    timTimer = Fensterbau::element<QTimer>(this, "timTimer");
    // A 5 ms interval lets the first tick run almost as soon as the event loop resumes after a
    // load.
    timTimer->setInterval(5);
    connect(timTimer, &QTimer::timeout, this, &frmBrowser::timTimer_Timer);

    connect(brwWebBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Relative and file links are resolved against the current page, so "kap2.htm#x" inside a
        // local page becomes that file's absolute URL. Other URLs pass as text and are sorted
        // again by navigieren.
        navigieren(url.isLocalFile() || url.isRelative() ? brwWebBrowser->source().resolved(url).toString()
                                                         : url.toString());
    });
    connect(brwWebBrowser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        // Keeps the address box in step with the view, also after Back, Forward and Home. Local
        // files show with native separators, e.g. "C:\hilfe\index.htm" on Windows.
        cboAddress->setEditText(url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString());
    });
    // A choice from the list; Return and Enter in the box are taken by the event filter, since the
    // combo box would report a text equal to a list entry as a choice as well and the address
    // would be opened twice. Typed keys reach the combo box (its line edit's focus proxy), which
    // hands them to the line edit directly, past any filter there; both get the filter, so that a
    // key sent to the line edit itself is taken too.
    connect(cboAddress, &QComboBox::activated, this, [this](int) { navigieren(cboAddress->currentText()); });
    cboAddress->installEventFilter(this);
    cboAddress->lineEdit()->installEventFilter(this);

    setWindowTitle(Sprachtext(QStringLiteral("frm_Browser")));
}

QSize frmBrowser::sizeHint() const
{
    // Matches the first resize in the constructor.
    return {Twips::px(7860), Twips::px(6225)};
}

bool frmBrowser::eventFilter(QObject* o, QEvent* e)
{
    // Only key presses on the combo box or its line edit are looked at; every other event goes to
    // the base filter.
    if ((o == cboAddress || o == cboAddress->lineEdit()) && e->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent*>(e)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            navigieren(cboAddress->lineEdit()->text());
            // Consuming the key keeps the combo box from handling Return as well.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void frmBrowser::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // m_geladen makes the start address load only on the first show; hiding and showing again
    // keeps the current page.
    if (m_geladen)
        return;
    m_geladen = true;
    if (!StartingAddress.isEmpty()) {
        // The list is replaced by the start address as its only entry.
        cboAddress->clear();
        cboAddress->addItem(StartingAddress);
        cboAddress->setEditText(StartingAddress);
        navigieren(StartingAddress);
    }
}

frmBrowser::Art frmBrowser::art(const QString& adresse)
{
    // Whitespace alone counts as empty, so navigieren does nothing for "   ".
    if (adresse.trimmed().isEmpty())
        return Art::Leer;
    const QUrl url = alsUrl(adresse);
    if (url.isLocalFile())
        return Art::Lokal;
    if (extern_(url.scheme().toLower()))
        return Art::Extern;
    return Art::Unbekannt;
}

QUrl frmBrowser::alsUrl(const QString& adresse)
{
    const QString a = adresse.trimmed();
    // "C:\..." or "/..." or a bare name: a file; "x:" of a single letter is a drive, not a scheme.
    const QUrl url(a, QUrl::StrictMode);
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    if (a.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("https://") + a);
    QString pfad = a;
    pfad.replace(u'\\', u'/');
    // The first '#' splits off a fragment, so "hilfe\index.htm#teil" opens hilfe/index.htm at
    // anchor "teil". QFileInfo makes a relative path absolute against the current directory.
    const int anker = pfad.indexOf(u'#');
    QUrl datei = QUrl::fromLocalFile(QFileInfo(anker < 0 ? pfad : pfad.left(anker)).absoluteFilePath());
    if (anker >= 0)
        datei.setFragment(pfad.mid(anker + 1));
    return datei;
}

void frmBrowser::navigieren(const QString& adresse)
{
    switch (art(adresse)) {
    case Art::Leer:
        return;
    case Art::Lokal: {
        const QUrl url = alsUrl(adresse);
        const QFileInfo fi(url.toLocalFile());
        // A missing, unreadable or directory path only sets a status message and a log line; the
        // view keeps its page.
        if (!fi.isFile() || !fi.isReadable()) {
            status(Sprachtext(QStringLiteral("Browser_Fehler")).arg(QDir::toNativeSeparators(fi.filePath())));
            Log_schreiben(QStringLiteral("frmBrowser: cannot show %1").arg(fi.filePath()));
            return;
        }
        busyAn();
        // The flag is up only while setSource loads. The timer started by busyAn finds it down at
        // its first tick and ends the busy display.
        m_beschaeftigt = true;
        brwWebBrowser->setSource(url);
        m_beschaeftigt = false;
        // Clears an earlier error message after a successful load.
        status({});
        return;
    }
    case Art::Extern: {
        const QUrl url = alsUrl(adresse);
        // openUrl tells whether the desktop accepted the URL; the view stays on its page either
        // way.
        if (QDesktopServices::openUrl(url))
            status(Sprachtext(QStringLiteral("Browser_Extern")).arg(url.toString()));
        else
            status(Sprachtext(QStringLiteral("Browser_ExternFehler")).arg(url.toString()));
        return;
    }
    case Art::Unbekannt:
        status(Sprachtext(QStringLiteral("Browser_Unbekannt")).arg(adresse.trimmed()));
        return;
    }
}

void frmBrowser::tbToolBar_ButtonClick(const QString& key)
{
    // Every button, Stop and Search included, starts the busy bar first. The next tick hides it
    // again, since the flag is down after each action.
    busyAn();
    if (key == QStringLiteral("Back")) {
        brwWebBrowser->backward();
    } else if (key == QStringLiteral("Forward")) {
        brwWebBrowser->forward();
    } else if (key == QStringLiteral("Stop")) {
        // Pages are read at once; Stop ends the busy indicator.
        m_beschaeftigt = false;
        timTimer->stop();
        prgBusy->setVisible(false);
        titelSetzen();
    } else if (key == QStringLiteral("Refresh")) {
        brwWebBrowser->reload();
    } else if (key == QStringLiteral("Home")) {
        brwWebBrowser->home();
    } else if (key == QStringLiteral("Search")) {
        // The help path is joined to Programmpfad with no separator added, so "hilfe/index.htm"
        // follows whatever Programmpfad ends with.
        navigieren(G().Programmpfad + QStringLiteral("hilfe/index.htm"));
    }
}

void frmBrowser::busyAn()
{
    prgBusy->setVisible(true);
    // During a load the title shows the generic caption; titelSetzen replaces it afterwards.
    setWindowTitle(Sprachtext(QStringLiteral("frm_Browser")));
    timTimer->start();
}

void frmBrowser::timTimer_Timer()
{
    // While a load is flagged the timer keeps running and the title stays generic.
    if (m_beschaeftigt) {
        setWindowTitle(Sprachtext(QStringLiteral("frm_Browser")));
        return;
    }
    timTimer->stop();
    prgBusy->setVisible(false);
    titelSetzen();
}

void frmBrowser::titelSetzen()
{
    const QString titel = brwWebBrowser->documentTitle();
    // A page with no title falls back to the translated window caption.
    setWindowTitle(titel.isEmpty() ? Sprachtext(QStringLiteral("frm_Browser")) : titel);
}

void frmBrowser::status(const QString& text)
{
    lblStatus->setText(text);
}
