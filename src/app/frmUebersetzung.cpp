/*
 * A translators' dialog that works on one translation file, initially the one given by
 * Uebersetzungsdatei::pfad(). Its flow is as follows: the language list is filled from the file,
 * and the search button adds one result row per listed language with that language's text for the
 * key in txtEintrag. Clicking a result row copies its text into the edit box, and the first change
 * there locks the key field and the result list. Enter writes the box to the clicked language and
 * Esc drops it; both then unlock, search again and empty the box. m_ignorieren stops that emptying
 * from locking the controls again.
 */
#include "app/frmUebersetzung.h"

#include "app/Uebersetzungsdatei.h"
#include "core/Fensterbau.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using Fensterbau::twips;

namespace {

// Sets up a flat list with whole-row focus, single selection and no in-place editing, which the
// language list and the result list share.
QTreeWidget* liste(QWidget* eltern, const char* name, const QStringList& spalten)
{
    auto* l = Fensterbau::element<QTreeWidget>(eltern, name);
    l->setRootIsDecorated(false);
    l->setHeaderLabels(spalten);
    l->setAllColumnsShowFocus(true);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return l;
}

// The files mark a line break inside a value with "\/"; the text box shows real breaks.
QString anzeigen(QString t)
{
    // Works on its own copy: "a\/b" becomes "a", a line break, then "b".
    return t.replace(QStringLiteral("\\/"), QStringLiteral("\n"));
}

} // namespace

frmUebersetzung::frmUebersetzung(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , m_datei(Uebersetzungsdatei::pfad())
{
    setObjectName(QStringLiteral("frmUebersetzung"));
    setWindowTitle(Sprachtext(QStringLiteral("Uebersetzung_Titel")));
    setFixedSize(Twips::px(9675), Twips::px(4170));

    txtEintrag = Fensterbau::element<QLineEdit>(this, "txtEintrag");
    txtEintrag->setText(Sprachtext(QStringLiteral("Uebersetzung_Schluessel")));
    txtEintrag->setGeometry(twips(0, 120, 3255, 285));

    CmdSuchen = Fensterbau::element<QPushButton>(this, "CmdSuchen");
    CmdSuchen->setGeometry(twips(720, 480, 735, 495));
    // Keeps Enter in the dialog from clicking the search button as the default button would.
    CmdSuchen->setAutoDefault(false);
    CmdSuchen->setToolTip(Sprachtext(QStringLiteral("Uebersetzung_Suchen")));

    LstSprache = liste(this, "LstSprache",
                       {Sprachtext(QStringLiteral("Uebersetzung_Nr")), Sprachtext(QStringLiteral("Uebersetzung_Abk")),
                        Sprachtext(QStringLiteral("Uebersetzung_Sprache"))});
    LstSprache->setGeometry(twips(3480, 120, 3135, 1095));
    LstSprache->setColumnWidth(0, Twips::px(450));
    LstSprache->setColumnWidth(1, Twips::px(600));

    lstUebersetzung = liste(this, "lstUebersetzung",
                            {Sprachtext(QStringLiteral("Uebersetzung_Sprache")),
                             Sprachtext(QStringLiteral("Uebersetzung_Text"))});
    lstUebersetzung->setGeometry(twips(0, 1320, 9615, 1935));
    lstUebersetzung->setColumnWidth(0, Twips::px(1200));

    txt = Fensterbau::element<QPlainTextEdit>(this, "txt");
    txt->setGeometry(twips(0, 3360, 9615, 735));
    txt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The filter catches Return, Enter and Esc in the box, so they end the edit instead of
    // reaching the text.
    txt->installEventFilter(this);

    // Loading.
    sprachenLaden();
    // The search button shows a downward arrow drawn in two lines.
    CmdSuchen->setText(QStringLiteral("|\nv"));

    connect(CmdSuchen, &QPushButton::clicked, this, &frmUebersetzung::CmdSuchen_Click);
    connect(lstUebersetzung, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* z) { zeileGewaehlt(z); });
    connect(txt, &QPlainTextEdit::textChanged, this, &frmUebersetzung::txt_Change);
}

void frmUebersetzung::setDatei(const QString& pfad)
{
    m_datei = pfad;
    sprachenLaden();
    // Old results belong to the previous file, so they are removed and a new search is needed.
    lstUebersetzung->clear();
}

void frmUebersetzung::sprachenLaden()
{
    LstSprache->clear();
    for (const Uebersetzungsdatei::Sprache& s : Uebersetzungsdatei::sprachen(m_datei))
        new QTreeWidgetItem(LstSprache, {QString::number(s.nr), s.code, s.name});
}

void frmUebersetzung::CmdSuchen_Click()
{
    lstUebersetzung->clear();
    const QString schluessel = txtEintrag->text();
    // Column 1 of the language list holds the code; with three languages listed, this gives three
    // result rows in the same order.
    for (int i = 0; i < LstSprache->topLevelItemCount(); ++i) {
        const QString code = LstSprache->topLevelItem(i)->text(1);
        new QTreeWidgetItem(lstUebersetzung, {code, Uebersetzungsdatei::text(m_datei, code, schluessel)});
    }
}

void frmUebersetzung::zeileGewaehlt(QTreeWidgetItem* zeile)
{
    // A null row changes nothing.
    if (!zeile)
        return;
    // Column 0 of a result row is its language code; abschliessen writes to it.
    m_gewaehlterCode = zeile->text(0);
    m_zeileGewaehlt = true;
    txt->setPlainText(anzeigen(zeile->text(1)));
}

void frmUebersetzung::txt_Change()
{
    if (m_ignorieren)
        return;
    // Editing has begun: the key and the chosen row stay fixed until Enter or Esc.
    lstUebersetzung->setEnabled(false);
    txtEintrag->setEnabled(false);
}

void frmUebersetzung::abschliessen(bool schreiben)
{
    // With no row clicked, nothing is written, but the controls still unlock and the box is still
    // emptied. A failed write is only logged.
    if (schreiben && m_zeileGewaehlt) {
        if (!Uebersetzungsdatei::schreiben(m_datei, m_gewaehlterCode, txtEintrag->text(), txt->toPlainText()))
            Log_schreiben(QStringLiteral("frmUebersetzung: text of \"%1\" in %2 not written to %3")
                              .arg(txtEintrag->text(), m_gewaehlterCode, m_datei));
    }
    txtEintrag->setEnabled(true);
    lstUebersetzung->setEnabled(true);
    // Searching again shows the stored texts, including the one just written.
    CmdSuchen_Click();
    // This is set before clear() so that the textChanged it raises does not disable the controls
    // again.
    m_ignorieren = true;
    txt->clear();
}

bool frmUebersetzung::eventFilter(QObject* o, QEvent* e)
{
    if (o == txt && e->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent*>(e)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            abschliessen(true);
            // The key is consumed, so no line break goes into the text.
            return true;
        }
        if (taste == Qt::Key_Escape) {
            abschliessen(false);
            return true;
        }
        // Any other key makes the next text change count as an edit.
        m_ignorieren = false;
    }
    return QDialog::eventFilter(o, e);
}
