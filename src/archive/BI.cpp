/*
 * Implements the channel picker for a buffer file. The left side shows the header values, the
 * middle holds the channel list, and the buttons sit on the right, with a hint beneath. fuellen
 * loads a Kanalliste, presets the selection through Anfangsauswahl and sizes the list to its
 * longest name. waehlen runs the dialog modally and returns the selection. Each click is rewritten
 * by Auswahl_nach_Klick over the whole selection vector, and auswahlSetzen applies the result.
 * Read forces the first two entries on before accepting.
 */
#include "archive/BI.h"

#include "archive/Pufferlesen.h"
#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Sprache.h"
#include "core/Twips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Blue labels hold values and can be selected with the mouse for copying.
QLabel* label(QWidget* eltern, const char* name, const QString& text = {}, bool blau = false)
{
    QLabel* l = Fensterbau::label(eltern, name, text);
    if (blau) {
        Fensterbau::farbe(l, QColor(0, 0, 255));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    return l;
}

} // namespace

BI::BI(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("BI"));
    QFont f = font();
    f.setBold(true);
    // Child widgets created after this take the bold font.
    setFont(f);

    Label3 = label(this, "Label3", Sprachtext(QStringLiteral("Bi_Label3")));
    Label4 = label(this, "Label4", {}, true);
    Label1 = label(this, "Label1", Sprachtext(QStringLiteral("Bi_Label1")));
    Label2 = label(this, "Label2", {}, true);
    Label7 = label(this, "Label7", QStringLiteral("Scanrate:"));
    Label8 = label(this, "Label8", {}, true);
    Label5 = label(this, "Label5", Sprachtext(QStringLiteral("Bi_Label5")));
    Label6 = label(this, "Label6", {}, true);
    Label9 = label(this, "Label9", Sprachtext(QStringLiteral("Bi_Label9")), true);
    Label9->setWordWrap(true);
    List1 = Fensterbau::element<QListWidget>(this, "List1");
    // A click toggles an entry, as in a list of simple multiple selection.
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    Command1 = Fensterbau::knopf(this, "Command1", Sprachtext(QStringLiteral("Bi_Lesen")));
    Command1->setDefault(true);
    Command2 = Fensterbau::knopf(this, "Command2", Sprachtext(QStringLiteral("Bi_Abbrechen")));
    setWindowTitle(Sprachtext(QStringLiteral("Bi_Ueberschrift")));

    auto* werte = new QGridLayout;
    int zeile = 0;
    // The rows are date, points, scan rate and time unit, each a caption beside its value label.
    for (auto [titel, wert] : {std::pair{Label3, Label4}, {Label1, Label2}, {Label7, Label8}, {Label5, Label6}}) {
        werte->addWidget(titel, zeile, 0);
        werte->addWidget(wert, zeile, 1);
        ++zeile;
    }
    // A stretching row under the last one keeps the value rows packed at the top.
    werte->setRowStretch(zeile, 1);

    auto* knoepfe = new QVBoxLayout;
    knoepfe->addWidget(Command1);
    knoepfe->addWidget(Command2);
    knoepfe->addStretch(1);

    auto* oben = new QHBoxLayout;
    oben->addLayout(werte);
    oben->addWidget(List1, 1);
    oben->addLayout(knoepfe);

    auto* v = new QVBoxLayout(this);
    v->addLayout(oben, 1);
    v->addWidget(Label9);

    connect(List1, &QListWidget::itemClicked, this, &BI::List1_Click);
    connect(Command1, &QPushButton::clicked, this, [this] {
        // Read keeps the two pressures chosen whatever the list holds.
        std::vector<bool> a = auswahl();
        // The loop stops at the list's size, so a one-entry list forces only that one entry.
        for (size_t i = 0; i < a.size() && i < 2; ++i)
            a[i] = true;
        auswahlSetzen(a);
        accept();
    });
    connect(Command2, &QPushButton::clicked, this, &BI::reject);

    // The design size of 7125 by 2850 twips is converted to pixels before the dialog is centred.
    resize(Twips::px(7125), Twips::px(2850));
    Einzelfenster::bildschirmmitte(this);
}

void BI::fuellen(const Kanalliste& liste)
{
    List1->clear();
    List1->addItems(liste.eintraege);
    // Long channel names of older files are shown whole; the dialog grows for them.
    List1->setMinimumWidth(List1->sizeHintForColumn(0) + 2 * List1->frameWidth() + 4);
    auswahlSetzen(Anfangsauswahl(static_cast<int>(liste.eintraege.size())));
    Label4->setText(liste.datum);
    Label2->setText(liste.punkte);
    Label8->setText(liste.abtastrate);
    Label6->setText(liste.zeiteinheit);
    // Read is made the default again for each file shown.
    Command1->setDefault(true);
}

std::vector<bool> BI::auswahl() const
{
    std::vector<bool> a(static_cast<size_t>(List1->count()));
    for (int i = 0; i < List1->count(); ++i)
        a[static_cast<size_t>(i)] = List1->item(i)->isSelected();
    return a;
}

std::optional<std::vector<bool>> BI::waehlen()
{
    // Cancel and closing both end exec as Rejected.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return auswahl();
}

void BI::List1_Click(QListWidgetItem* eintrag)
{
    // The list's own toggle has already changed the selection on the press, so Auswahl_nach_Klick
    // sees the state after the click and rewrites it by the picker's rules.
    std::vector<bool> a = auswahl();
    Auswahl_nach_Klick(a, List1->row(eintrag));
    auswahlSetzen(a);
}

void BI::auswahlSetzen(const std::vector<bool>& a)
{
    // Only entries covered by both the list and the vector are set; any others keep their state.
    for (int i = 0; i < List1->count() && static_cast<size_t>(i) < a.size(); ++i)
        List1->item(i)->setSelected(a[static_cast<size_t>(i)]);
}
