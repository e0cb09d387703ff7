/*
 * Shows a non-modal child window for a running bulk import: a caption, a large red counter and a
 * Cancel button, plus a hidden checkbox that serves as the abort flag. frmMassenimport2_zeigen
 * keeps at most one instance in Einzelfenster, shows it as a child window and pins it to the top
 * left at a fixed outer size. The import calls zaehlen once per file and reads ChkImportAbbrechen.
 * The button only sets that flag and changes its own caption. Closing the window forgets the
 * instance at once, so frmMassenimport2_geladen returns nullptr afterwards.
 */
#include "exchange/frmMassenimport2.h"

#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Texttabelle.h"
#include "core/Hauptfenster.h"
#include "core/Sprache.h"
#include "core/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTimer>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Outer size of the window in twips, frame and caption included.
constexpr int kMassenimportBreite = 3030;
constexpr int kHoehe = 1605;

} // namespace

frmMassenimport2::frmMassenimport2(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMassenimport2"));
    // Closing deletes the widget; closeEvent has already removed it from Einzelfenster before
    // that.
    setAttribute(Qt::WA_DeleteOnClose);

    Label1 = Fensterbau::element<QLabel>(this, "Label1");
    lblAz = Fensterbau::label(this, "lblAz", QStringLiteral("Az"));
    lblAz->setAlignment(Qt::AlignCenter);
    QFont f = lblAz->font();
    f.setBold(true);
    // The counter is shown at 1.4 times the label's font size.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lblAz->setFont(f);
    QPalette p = lblAz->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    lblAz->setPalette(p);
    CmdImportAbbrechen = Fensterbau::element<QPushButton>(this, "CmdImportAbbrechen");
    CmdImportAbbrechen->setAutoDefault(false);
    // The flag the import reads; the user sees the button only.
    ChkImportAbbrechen = Fensterbau::element<QCheckBox>(this, "ChkImportAbbrechen");
    ChkImportAbbrechen->setVisible(false);

    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(6, 4, 6, 4);
    spalte->setSpacing(2);
    spalte->addWidget(Label1);
    // Stretch 1 gives the counter all the height the caption and the button leave.
    spalte->addWidget(lblAz, 1);
    spalte->addWidget(CmdImportAbbrechen);

    Fensterbau::texte({{this, "frmMassenimport2"}, {CmdImportAbbrechen, "frmMassenimport_Abbrechen"},
                       {Label1, "frmMassenimport_AzMessungen"}});

    connect(CmdImportAbbrechen, &QPushButton::clicked, this, [this] {
        // The click only sets the flag and shows the wait text; the import stops when it next
        // reads the flag, and a second click changes nothing more.
        CmdImportAbbrechen->setText(Sprachtext(QStringLiteral("frmMassenimport_Moment")));
        ChkImportAbbrechen->setChecked(true);
    });
}

void frmMassenimport2::zaehlen()
{
    // The first count turns "Az" into "0", which the next line makes "1"; after that "41" becomes
    // "42". Any other non-numeric text counts as 0 and becomes "1".
    if (lblAz->text() == QLatin1String("Az"))
        lblAz->setText(QStringLiteral("0"));
    lblAz->setText(QString::number(lblAz->text().toLongLong() + 1));
}

void frmMassenimport2::closeEvent(QCloseEvent* e)
{
    // Gone for the import at once, though the widget itself goes later.
    Einzelfenster::vergessen(this);
    QWidget::closeEvent(e);
}

frmMassenimport2* frmMassenimport2_zeigen()
{
    // This is a reference to the stored pointer, so the assignment below registers the new
    // instance.
    QPointer<frmMassenimport2>& w = Einzelfenster::instanz<frmMassenimport2>();
    // A window that is already loaded is returned as it is, with no resizing, no moving and its
    // abort flag left unchanged.
    if (w)
        return w;
    w = new frmMassenimport2;
    const QSize aussen(Twips::px(kMassenimportBreite), Twips::px(kHoehe));
    Kindfenster_zeigen(w);
    // When the window sits in an MDI subwindow, the size and position are set on the subwindow, so
    // the twips size includes the frame and caption.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        sub->setFixedSize(aussen);
        sub->move(0, 0);
        // Never maximized: the area maximizes the window that comes to the front after a
        // maximized one, which each measurement window of the run is.
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, sub, [sub](Qt::WindowStates, Qt::WindowStates neu) {
            if (neu & Qt::WindowMaximized)
                QTimer::singleShot(0, sub, [sub] {
                    sub->showNormal();
                    sub->move(0, 0);
                });
        });
    } else {
        w->resize(aussen);
        w->move(0, 0);
    }
    w->ChkImportAbbrechen->setChecked(false);
    return w;
}

frmMassenimport2* frmMassenimport2_geladen()
{
    return Einzelfenster::offen<frmMassenimport2>();
}

void frmMassenimport2_entladen()
{
    // Nothing happens when no progress window is loaded.
    if (frmMassenimport2* w = Einzelfenster::offen<frmMassenimport2>())
        Fenster_entladen(w);
}
