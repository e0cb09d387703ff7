/*
 * Builds the dialog that explains a bulk import: eight wrapped labels filled from text keys, a
 * Cancel and a Continue button, and a fixed size worked out from the design width. Continue and
 * Cancel store the answer in Importieren and only hide the window, so the loaded instance keeps
 * that answer. The close box and Escape go through reject, which drops the instance from
 * Einzelfenster and deletes it later. frmMassenimport_fragen loads the instance, reparents it when
 * asked, runs it modally and then reads the answer from whichever instance geladen returns.
 */
#include "exchange/frmMassenimport.h"

#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Texttabelle.h"
#include "core/Sprache.h"
#include "core/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Design width of the window in twips; the labels wrap inside it.
constexpr int kBreite = 8400;

} // namespace

frmMassenimport::frmMassenimport(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmMassenimport"));
    // The interior in the system's colour of window contents, not of dialogs.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(12, 12, 12, 12);
    spalte->setSpacing(8);
    // Label has eight slots, so the texts come from the keys frmMassenimport_0 to
    // frmMassenimport_7.
    for (std::size_t i = 0; i < Label.size(); ++i) {
        QLabel* l = new QLabel(this);
        l->setObjectName(QStringLiteral("Label_%1").arg(i));
        l->setWordWrap(true);
        // Labels 0, 3 and 6 are bold; label 0 also turns dark red below.
        if (i == 0 || i == 3 || i == 6) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        if (i == 0) {
            QPalette p = l->palette();
            // On the window's background the labels draw in the text colour.
            p.setColor(QPalette::WindowText, QColor(128, 0, 0));
            p.setColor(QPalette::Text, QColor(128, 0, 0));
            l->setPalette(p);
        }
        l->setText(Sprachtext(QLatin1String("frmMassenimport_") + QString::number(i)));
        Label[i] = l;
        spalte->addWidget(l);
    }

    CmdAbbrechen = Fensterbau::element<QPushButton>(this, "CmdAbbrechen");
    CmdWeiter = Fensterbau::element<QPushButton>(this, "CmdWeiter");
    // With auto-default off and no default button set, Return presses neither button.
    for (QPushButton* b : {CmdAbbrechen, CmdWeiter})
        b->setAutoDefault(false);
    spalte->addSpacing(8);
    spalte->addLayout(Fensterbau::knopfleiste({CmdAbbrechen}, {CmdWeiter}));

    Fensterbau::texte({{this, "frmMassenimport"}, {CmdAbbrechen, "frmMassenimport_ImportAbbrechen"},
                       {CmdWeiter, "frmMassenimport_Import"}});

    // The labels wrap at the design width; the buttons may ask for more.
    const int breite = std::max(Twips::px(kBreite), spalte->minimumSize().width());
    // The height is the layout's total height at the chosen width, so every wrapped label fits
    // without scrolling.
    setFixedSize(breite, spalte->totalHeightForWidth(breite));

    connect(CmdWeiter, &QPushButton::clicked, this, [this] {
        Importieren = true;
        // Hiding ends exec, but the instance stays loaded and keeps Importieren for the caller to
        // read.
        hide();
    });
    connect(CmdAbbrechen, &QPushButton::clicked, this, [this] {
        Importieren = false;
        hide();
    });
}

void frmMassenimport::reject()
{
    // Unloaded at once: whoever looks next gets a fresh window.
    Einzelfenster::vergessen(this);
    // The window is deleted later rather than at once, because reject runs on this object;
    // QDialog::reject then hides it and ends exec with Rejected.
    deleteLater();
    QDialog::reject();
}

frmMassenimport& frmMassenimport::geladen()
{
    return *Einzelfenster::laden<frmMassenimport>([] { return new frmMassenimport; });
}

bool frmMassenimport::istGeladen()
{
    return Einzelfenster::offen<frmMassenimport>() != nullptr;
}

void frmMassenimport::entladen()
{
    if (frmMassenimport* w = Einzelfenster::offen<frmMassenimport>()) {
        w->hide();
        // Unlike reject, this deletes the window at once.
        delete w;
    }
}

bool frmMassenimport_fragen(QWidget* parent)
{
    frmMassenimport& f = frmMassenimport::geladen();
    // The current window flags are passed again because setParent would otherwise reset them and
    // the dialog would stop being a separate window.
    if (parent && f.parentWidget() != parent)
        f.setParent(parent, f.windowFlags());
    f.exec();
    // The answer is read through geladen again instead of through f: after the close box, f has
    // been forgotten and is due for deletion, so a fresh instance is loaded and gives false.
    return frmMassenimport::geladen().Importieren;
}
