/*
 * Lets the user pick the maker and type of a regulator before a new measurement, either from two
 * lists filled from the database or from the regulator's chip card. The constructor builds the
 * widgets, connects both timers and the buttons, puts a key filter on both list edits and then
 * runs laden. laden checks the right, opens the dialog's own connection, fills the maker list and
 * starts polling the card reader. Timer1_Timer then reads each newly inserted card through
 * Karte_lesen, which presets the lists and fills the m_ card fields. A key release starts
 * FindTimer, and Eintrag_suchen completes the typed text. SmdSelect_Click adds unknown entries,
 * checks that window 1's recording may be replaced, starts the measurement, copies the card fields
 * into window 1 and closes the dialog.
 */
#include "measure/frmNeuMessungDlg.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Nachbardienste.h"
#include "core/Rechte.h"
#include "core/Sprache.h"
#include "core/Zahlen.h"
#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Feld = Chipkartensatz::Feld;

/// The key code of the old platform for the keys the type-ahead looks at; other keys keep
/// their Qt code, which is none of these.
int tastencode(int qtTaste)
{
    // tasteLosgelassen and Eintrag_suchen compare these numbers: 27 closes the dialog, 38, 40, 8
    // and 9 stop completion, and 37 to 40 block it. For example, Key_Up becomes 38 and stops
    // FindTimer.
    switch (qtTaste) {
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    default:
        return qtTaste;
    }
}

// The palette is set on the line edit as well, so the editable text area shows the colour too.
void hintergrund(QComboBox* box, const QColor& farbe)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, farbe);
    box->setPalette(p);
    if (box->lineEdit())
        box->lineEdit()->setPalette(p);
}

// NoInsert keeps typed text out of the list. Text that matches no row therefore gives an empty
// Schluessel, and SmdSelect_Click treats that as a new maker or type.
QComboBox* liste(QWidget* eltern, const char* name)
{
    auto* b = new QComboBox(eltern);
    b->setObjectName(QLatin1String(name));
    b->setEditable(true);
    b->setInsertPolicy(QComboBox::NoInsert);
    // The dialog completes typed text itself (Eintrag_suchen).
    b->setCompleter(nullptr);
    b->setMinimumWidth(150);
    return b;
}

// A function-local static, so one pointer is shared by every caller. QPointer turns null by itself
// once the dialog is deleted.
QPointer<frmNeuMessungDlg>& offenerDialog()
{
    static QPointer<frmNeuMessungDlg> d;
    return d;
}

} // namespace

// Only the title hint is given with CustomizeWindowHint, so the window asks for no system buttons.
// Closing goes through Cancel, Escape or the buttons.
frmNeuMessungDlg::frmNeuMessungDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmNeuMessungDlg"));
    setWindowTitle(QStringLiteral("New measurement"));

    Label1 = Fensterbau::label(this, "Label1", QStringLiteral("Select a regulatortye:"));
    QFont fett = Label1->font();
    fett.setBold(true);
    Label1->setFont(fett);
    Frame1 = Fensterbau::rahmen(this, "Frame1");
    ComOEM = liste(Frame1, "ComOEM");
    ComRegulator = liste(Frame1, "ComRegulator");
    lblChipkartenstatus = Fensterbau::label(Frame1, "lblChipkartenstatus");
    lblChipkartenstatus->setWordWrap(true);
    SmdSelect = Fensterbau::knopf(this, "SmdSelect", QStringLiteral("Start"));
    SmdSelect->setFont(fett);
    SmdSelect->setDefault(true);
    CmdSearchRegulator = Fensterbau::knopf(this, "CmdSearchRegulator", QStringLiteral("Search regulator"));
    CmdAbbrechen = Fensterbau::knopf(this, "CmdAbbrechen", QStringLiteral("Cancel"));
    // Only Start is the default button, so Enter in either box presses Start and never the other
    // two buttons.
    for (QPushButton* b : {CmdSearchRegulator, CmdAbbrechen})
        b->setAutoDefault(false);

    {
        auto* listen = new QHBoxLayout;
        listen->addWidget(ComOEM, 1);
        listen->addWidget(ComRegulator, 1);
        auto* f = new QVBoxLayout(Frame1);
        f->addLayout(listen);
        f->addWidget(lblChipkartenstatus);
        auto* links = new QVBoxLayout;
        links->addWidget(Label1);
        links->addWidget(Frame1, 1);
        auto* knoepfe = new QVBoxLayout;
        knoepfe->addWidget(SmdSelect);
        knoepfe->addWidget(CmdSearchRegulator);
        knoepfe->addWidget(CmdAbbrechen);
        knoepfe->addStretch(1);
        auto* h = new QHBoxLayout(this);
        h->addLayout(links, 1);
        h->addLayout(knoepfe);
    }

    // Single-shot: Timer1_Timer restarts it at its end, so the next poll starts 500 ms after the
    // previous one has returned.
    Timer1 = Fensterbau::takt(this, "Timer1", 500);
    Timer1->setSingleShot(true);
    // Each key release restarts it, so completion runs only 400 ms after the last key.
    FindTimer = Fensterbau::takt(this, "FindTimer", 400);
    FindTimer->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmNeuMessungDlg::Timer1_Timer);
    connect(FindTimer, &QTimer::timeout, this, &frmNeuMessungDlg::FindTimer_Timer);
    connect(ComOEM, &QComboBox::editTextChanged, this, &frmNeuMessungDlg::ComOEM_Change);
    Fensterbau::klicks(this, {{SmdSelect, &frmNeuMessungDlg::SmdSelect_Click},
                              {CmdSearchRegulator, &frmNeuMessungDlg::CmdSearchRegulator_Click},
                              {CmdAbbrechen, &frmNeuMessungDlg::reject}});
    // The key events go to the focused line edit, not to the combo box, and eventFilter compares
    // against these two edits.
    ComOEM->lineEdit()->installEventFilter(this);
    ComRegulator->lineEdit()->installEventFilter(this);

    // When the right check fails, m_geladen stays false and NeuMessungDlg_oeffnen deletes the
    // dialog again.
    laden();
}

frmNeuMessungDlg::~frmNeuMessungDlg()
{
    // m_db is set only once laden got past the right check, so a dialog refused there closes
    // nothing.
    if (!m_db.isEmpty())
        DB_schliessen(m_db);
}

void frmNeuMessungDlg::laden()
{
    // 1. Only a user who may measure.
    if (!ZutrittCheck(6, 0, 0, false))
        return;
    m_geladen = true;

    // 2. The dialog's own connection; the size of its design, centred on the screen.
    {
        // Only the connection name is kept. Every later query fetches it with
        // QSqlDatabase::database(m_db, false), which does not open it. A connection that failed to
        // open is only logged, and the dialog still shows.
        QSqlDatabase db = DB_oeffnen();
        m_db = db.connectionName();
        if (!db.isOpen())
            Log_schreiben(QStringLiteral("frmNeuMessungDlg: ") + db.lastError().text());
    }
    setMinimumWidth(5640 / 15);
    // 5640 / 15 gives 376 pixels minimum width. The height is fixed at 134 pixels (2010 / 15) or
    // at the layout's hint if that is taller.
    setFixedHeight(qMax(2010 / 15, sizeHint().height()));
    if (QScreen* s = screen()) {
        const QRect r = s->availableGeometry();
        // Centred in the available area: for example, a width of 1920 and a dialog 400 wide put it
        // at left + 760.
        move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
    }

    // 3. The makers, the one with oemid 0 preset.
    herstellerLesen();
    // herstellerLesen restores an empty text with signals blocked. This call does not block them,
    // so when the text changes ComOEM_Change lists that maker's types and presets the first one.
    Schluessel_setzen(ComOEM, QStringLiteral("0"));

    // 4. Captions.
    Label1->setText(Sprachtext(QStringLiteral("NeuMess_Label1")));
    SmdSelect->setText(Sprachtext(QStringLiteral("NeuMess_Select")));
    CmdSearchRegulator->setText(Sprachtext(QStringLiteral("NeuMess_RegSuche")));
    CmdAbbrechen->setText(Sprachtext(QStringLiteral("NeuMess_Abbrechen")));
    setWindowTitle(Sprachtext(QStringLiteral("NeuMess_Form")));

    // 5. The chip card reader.
    if (!G().cfg.Chipkarte_aktiv)
        return;
    m_letzterStatus.clear();
    // One search before polling starts. A failed search stops everything through ausfall, and
    // Timer1 is started only when the search did not fail.
    const int32_t code = Chipkarte::Suchen(G().cfg.ChipkartenPort);
    if (Chipkarte::Suche_gescheitert(code)) {
        ausfall(code);
        return;
    }
    if (code == Kartenleser::Ok) {
        QString antwort;
        // A status of Aktiv means a card is in the reader, so the caption says it is being read;
        // any other answer asks for a card.
        Chipkarte::Status(antwort);
        lblChipkartenstatus->setText(Sprachtext(antwort == QLatin1String(Kartenleser::Aktiv)
                                                    ? QStringLiteral("NeuMess_Chipeinlesen")
                                                    : QStringLiteral("NeuMess_Chipeinlegen")));
    } else {
        lblChipkartenstatus->setText(Sprachtext(QStringLiteral("NeuMess_Chipangeschlossen")));
    }
    Timer1->start();
}

void frmNeuMessungDlg::ausfall(int32_t code)
{
    // The timer is stopped before the failure is reported, so no further poll runs.
    Timer1->stop();
    Chipkarte::Suche_fehlgeschlagen(code);
}

// --- the two lists ---

QString frmNeuMessungDlg::Schluessel(const QComboBox* box) const
{
    // The match is exact and case-sensitive, and the first of equal texts wins. For example, "abc"
    // typed while the list holds "ABC" gives an empty key, which Start treats as new.
    const int i = box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    return i < 0 ? QString() : QString::number(box->itemData(i).toInt());
}

void frmNeuMessungDlg::Schluessel_setzen(QComboBox* box, const QString& schluessel)
{
    const auto id = Zahlen::parse(schluessel);
    // A key that does not parse, or that no row carries, clears both the index and the text, so
    // Schluessel then returns empty.
    const int i = id ? box->findData(static_cast<int>(*id)) : -1;
    if (i >= 0) {
        box->setCurrentIndex(i);
        box->setEditText(box->itemText(i));
    } else {
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
}

void frmNeuMessungDlg::herstellerLesen()
{
    QString fehler;
    const auto zeilen = NeuMessungRepository(QSqlDatabase::database(m_db, false)).Hersteller(&fehler);
    if (!fehler.isEmpty())
        Log_schreiben(QStringLiteral("frmNeuMessungDlg, makers: ") + fehler);
    // Signals stay blocked until the function returns, so clearing and refilling never runs
    // ComOEM_Change. The typed text comes back without a selected row, and callers set the key
    // afterwards.
    const QSignalBlocker sperre(ComOEM);
    const QString text = ComOEM->currentText();
    ComOEM->clear();
    for (const auto& z : zeilen)
        ComOEM->addItem(z.text, z.id);
    ComOEM->setCurrentIndex(-1);
    ComOEM->setEditText(text);
}

void frmNeuMessungDlg::typenLesen(int oemid)
{
    QVector<NeuMessungRepository::Eintrag> zeilen;
    if (oemid >= 0) {
        QString fehler;
        zeilen = NeuMessungRepository(QSqlDatabase::database(m_db, false)).Typen(oemid, &fehler);
        if (!fehler.isEmpty())
            Log_schreiben(QStringLiteral("frmNeuMessungDlg, types: ") + fehler);
    }
    // Recorded even when the query failed or oemid is -1 (no query, empty list). kartentypSetzen
    // compares against it.
    m_typenVon = oemid;
    ComRegulator->clear();
    for (const auto& z : zeilen)
        ComRegulator->addItem(z.text, z.id);
    ComRegulator->setCurrentIndex(-1);
    ComRegulator->setEditText(QString());
}

void frmNeuMessungDlg::kartentypSetzen(const QString& typ, bool neuLesen)
{
    if (neuLesen)
        herstellerLesen();
    const auto typid = Zahlen::parse(typ);
    // A typid that does not parse or is not numeric presets key 0 in both lists.
    if (!typid || !Zahlen::IsNumeric(typ)) {
        Schluessel_setzen(ComOEM, QStringLiteral("0"));
        Schluessel_setzen(ComRegulator, QStringLiteral("0"));
        return;
    }
    // For an unknown typid the maker box is left as it is. The type is then looked up in whatever
    // list is shown, and if the type is not there the type box ends up empty.
    if (const auto oemid = NeuMessungRepository(QSqlDatabase::database(m_db, false)).HerstellerVonTyp(*typid)) {
        Schluessel_setzen(ComOEM, QString::number(*oemid));
        // The maker's text may not have changed, and then its change handler did not read the
        // types again.
        if (neuLesen || m_typenVon != int(*oemid))
            typenLesen(int(*oemid));
    }
    // For example, typ "12" of maker 3: the maker box is set to 3, the types of maker 3 are
    // listed, and type 12 is selected.
    Schluessel_setzen(ComRegulator, typ);
}

void frmNeuMessungDlg::ComOEM_Change()
{
    const QString schluessel = Schluessel(ComOEM);
    if (!schluessel.isEmpty()) {
        // Grey marks text that names a known maker, white marks free text. Free text empties the
        // type list through typenLesen(-1).
        hintergrund(ComOEM, QColor(221, 221, 221));
        // A maker chosen: its types, the first one preset (a maker without types has an empty list).
        typenLesen(schluessel.toInt());
        if (ComRegulator->count() > 0)
            Schluessel_setzen(ComRegulator, QString::number(ComRegulator->itemData(0).toInt()));
    } else {
        hintergrund(ComOEM, QColor(255, 255, 255));
        typenLesen(-1);
    }
}

// --- type-ahead ---

bool frmNeuMessungDlg::eventFilter(QObject* o, QEvent* e)
{
    // Only key releases in the two edits are looked at. The event always goes on to QDialog, so
    // typing itself is unchanged.
    if (e->type() == QEvent::KeyRelease) {
        QComboBox* box = o == ComOEM->lineEdit() ? ComOEM : o == ComRegulator->lineEdit() ? ComRegulator : nullptr;
        if (box)
            tasteLosgelassen(box, tastencode(static_cast<QKeyEvent*>(e)->key()));
    }
    return QDialog::eventFilter(o, e);
}

void frmNeuMessungDlg::tasteLosgelassen(QComboBox* box, int taste)
{
    m_letzteTaste = taste;
    if (taste == 27) {
        reject();
        return;
    }
    const QString text = box->currentText();
    // Backspace is excluded so a deleted completion tail is not completed again. Left and Right
    // still start the timer, but Eintrag_suchen then returns early.
    if (!text.isEmpty() && text != QLatin1String("Default") && taste != 38 && taste != 40 && taste != 8 && taste != 9)
        FindTimer->start();
    else
        FindTimer->stop();
}

void frmNeuMessungDlg::FindTimer_Timer()
{
    FindTimer->stop();
    Eintrag_suchen();
}

void frmNeuMessungDlg::Eintrag_suchen()
{
    // The box is taken from the focus when the timer fires, not from the release. If the focus has
    // left both boxes, nothing happens.
    QWidget* fokus = QApplication::focusWidget();
    QComboBox* box = nullptr;
    for (QComboBox* b : {ComOEM, ComRegulator})
        if (fokus && (fokus == b || fokus == b->lineEdit()))
            box = b;
    if (!box || (m_letzteTaste >= 37 && m_letzteTaste <= 40))
        return;
    QLineEdit* zeile = box->lineEdit();
    // The selected tail is the previous completion, so it is cut off. For example, text "Abcd"
    // with "cd" selected gives the prefix "Ab".
    const QString prefix = zeile->text().left(zeile->text().size() - zeile->selectedText().size());
    // The first row whose text starts with the prefix, ignoring case, wins. Without a match the
    // text stays, and the selection below covers the old tail again.
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).toUpper().startsWith(prefix.toUpper())) {
            box->setEditText(box->itemText(i));
            break;
        }
    }
    const QString text = zeile->text();
    // Selecting the completed remainder lets the next typed character overwrite it.
    zeile->setSelection(static_cast<int>(prefix.size()), static_cast<int>(text.size() - prefix.size()));
}

// --- chip card ---

void frmNeuMessungDlg::kartenwerteLeeren()
{
    m_oem.clear();
    m_chipnummer.clear();
    m_name.clear();
    m_seriennr.clear();
    // -1 means no owner; step 7 of Karte_lesen looks up the database only for an owner id above
    // -1.
    m_eigentuemerID = -1;
    m_pruefsumme = 0;
    m_reglerID.clear();
}

void frmNeuMessungDlg::kartenzeile()
{
    lblChipkartenstatus->setText(Sprachtext(QStringLiteral("MESS_Chipkartennr")) + QStringLiteral(": ") + m_oem
                                 + m_chipnummer + QStringLiteral(", ") + Sprachtext(QStringLiteral("MESS_Seriennr"))
                                 + QStringLiteral(": ") + m_seriennr);
}

void frmNeuMessungDlg::Timer1_Timer()
{
    Timer1->stop();
    const int32_t code = Chipkarte::Suchen(G().cfg.ChipkartenPort);
    if (Chipkarte::Suche_gescheitert(code)) {
        ausfall(code);
        return;
    }
    // A search that neither failed nor returned Ok shows the connected caption and returns without
    // restarting Timer1, so polling stops here.
    if (code != Kartenleser::Ok) {
        lblChipkartenstatus->setText(Sprachtext(QStringLiteral("NeuMess_Chipangeschlossen")));
        return;
    }
    QString antwort;
    const int32_t statusCode = Chipkarte::Status(antwort);
    if (statusCode != Kartenleser::Ok) {
        // The reader answered the search but not the status: say why and stop polling.
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Fehlermeldung")) + u' ' + QString::number(statusCode)
                            + QStringLiteral(": ") + Chipkarte::Fehlertext(statusCode),
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
        return;
    }
    // An unchanged status needs no action. laden cleared m_letzterStatus, so a card already in the
    // reader at opening is read on the first poll.
    if (antwort == m_letzterStatus) {
        Timer1->start();
        return;
    }
    if (antwort != QLatin1String(Kartenleser::Aktiv)) {
        // The card was pulled.
        lblChipkartenstatus->setText(Sprachtext(QStringLiteral("NeuMess_Chipeinlegen")));
        kartenwerteLeeren();
        Schluessel_setzen(ComRegulator, QStringLiteral("0"));
    } else {
        lblChipkartenstatus->setText(Sprachtext(QStringLiteral("NeuMess_Chipeinlesen")));
        // Paints the caption at once, before the card read blocks the event loop.
        lblChipkartenstatus->repaint();
        if (Karte_lesen() == 0)
            SmdSelect->setFocus();
    }
    // Stored even when the read failed, so the same card is read again only after it has been
    // pulled and inserted again.
    m_letzterStatus = antwort;
    Timer1->start();
}

int16_t frmNeuMessungDlg::Karte_lesen()
{
    // 1. The record.
    QByteArray bytes;
    // A failed read returns 0 and leaves the caption as it was.
    if (Chipkarte::Lesen(bytes) != Kartenleser::Ok)
        return 0;
    const Chipkartensatz satz = Chipkartensatz::ausBytes(bytes);

    // 2. Its check number, compared as a number; a field that is no number never matches.
    m_pruefsumme = satz.gespeichertePruefsumme().value_or(0);
    if (!satz.pruefenZahl()) {
        lblChipkartenstatus->setText(Chipkarte::Ungueltig_Text(satz));
        return 0;
    }

    // 3. and 4. Chip id, maker and type.
    m_oem = satz.text(Feld::OEM);
    m_chipnummer = satz.text(Feld::Chipnummer);
    const NeuMessungRepository repo(QSqlDatabase::database(m_db, false));
    const QString typ = satz.text(Feld::typid);
    // The lists are not read again here; step 8 does that after the register may have added the
    // type.
    kartentypSetzen(typ, false);

    // 5. Owner and serial number.
    if (const auto id = Zahlen::parse(satz.text(Feld::EigentuemerID)))
        m_eigentuemerID = *id;
    m_name = satz.text(Feld::NameCC);
    m_seriennr = satz.text(Feld::SNR2);

    // 6. A card without its identity.
    if (m_oem.isEmpty() || m_chipnummer.isEmpty()) {
        lblChipkartenstatus->setText(Sprachtext(QStringLiteral("NeuMess_Chipdefekt")));
        return 1;
    }

    // 7. The regulator of this card and owner in the database.
    const QString chipid = m_oem + m_chipnummer;
    // The database lookup needs both a serial number and an owner id, otherwise the register is
    // asked.
    if (!m_seriennr.isEmpty() && m_eigentuemerID > -1) {
        if (const auto id = repo.ReglerZurKarte(chipid, m_eigentuemerID)) {
            m_reglerID = *id;
            kartenzeile();
            return 0;
        }
    }

    // 8. Otherwise the regulator register takes the card's regulator over.
    const auto regler = Nachbardienste::Regler_von_Karte(bytes);
    // The register's answer is taken only when its ChipID equals the card's maker code plus chip
    // number.
    if (regler && regler->ChipID == chipid) {
        m_reglerID = regler->GeraeteID;
        // The register may have created the card's type as a placeholder (and with it the
        // maker code the lists name): the lists are read again and preset from the card.
        kartentypSetzen(typ, true);
        kartenzeile();
        return 0;
    }
    // Cleared so that window 1 does not get the regulator of an earlier card.
    m_reglerID.clear();
    lblChipkartenstatus->setText(Sprachtext(QStringLiteral("MessNeu_Chipeinlesen")));
    return 1;
}

// --- buttons ---

void frmNeuMessungDlg::SmdSelect_Click()
{
    const QString herstellerText = ComOEM->currentText();
    const QString typText = ComRegulator->currentText();
    // The texts and this flag are taken before any question, since the message boxes and the
    // re-reading below change the boxes.
    const bool herstellerNeu = Schluessel(ComOEM).isEmpty();
    std::optional<QString> neuerHersteller;
    std::optional<QString> neuerTyp;

    // 1. A maker the list does not know.
    if (herstellerNeu) {
        if (Dialoge::MsgBox(Sprachtext(QStringLiteral("NeuReglerDlg")), Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Frage,
                            Sprachtext(QStringLiteral("NeuReglerTitle")), this)
            != Dialoge::Antwort::Yes)
            return;
        if (herstellerText.trimmed().isEmpty()) {
            Dialoge::MsgBox(Sprachtext(QStringLiteral("NeuMess_KeinHersteller")), Dialoge::Knoepfe::Ok,
                            Dialoge::Symbol::Info, {}, this);
            return;
        }
        neuerHersteller = herstellerText;
    }
    // 2. A type the list does not know (every type is new to a new maker).
    bool typAbgelehnt = false;
    // A declined type ends Start, but a confirmed new maker is still written first.
    if (!typText.isEmpty() && (herstellerNeu || Schluessel(ComRegulator).isEmpty())) {
        if (Dialoge::MsgBox(Sprachtext(QStringLiteral("NeuReglertypMsg")), Dialoge::Knoepfe::YesNo,
                            Dialoge::Symbol::Frage, Sprachtext(QStringLiteral("NeuReglertypTitle")), this)
            == Dialoge::Antwort::Yes)
            neuerTyp = typText;
        else
            typAbgelehnt = true;
    }
    // Both are written in one transaction, each under the next free id.
    if (neuerHersteller || neuerTyp) {
        const auto neu = NeuMessungRepository(QSqlDatabase::database(m_db, false))
                             .Anlegen(neuerHersteller, neuerTyp, Schluessel(ComOEM).toInt());
        if (!neu.fehlerSchluessel.isEmpty()) {
            Log_schreiben(QStringLiteral("frmNeuMessungDlg: ") + neu.fehlerSchluessel + u' ' + neu.fehler);
            Dialoge::MsgBox(Sprachtext(neu.fehlerSchluessel) + (neu.fehler.isEmpty() ? QString() : u' ' + neu.fehler),
                            Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
            return;
        }
        if (neu.oemid) {
            // Setting the new maker runs ComOEM_Change, which lists its types and presets the
            // first one. The types are read again for the new typid, or the typed type text is put
            // back.
            herstellerLesen();
            Schluessel_setzen(ComOEM, QString::number(*neu.oemid));
        }
        if (neu.typid) {
            typenLesen(Schluessel(ComOEM).toInt());
            Schluessel_setzen(ComRegulator, QString::number(*neu.typid));
        } else {
            ComRegulator->setEditText(typText);
        }
    }
    if (typAbgelehnt)
        return;

    // 3. A type is needed.
    if (ComRegulator->currentText().isEmpty()) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("KeinReglerTyp")), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Info, {},
                        this);
        return;
    }

    // 4. and 5. Window 1 for the type. An unsaved recording there is offered for saving first;
    // when the user wanted it saved and nothing was stored, nothing starts: the window keeps its
    // recording and its frame, and the register the save opened stays usable.
    hide();
    // Hidden before the save question so it does not cover window 1. An empty type key skips the
    // start, but the card values below are still copied.
    const QString typ = Schluessel(ComRegulator);
    if (!typ.isEmpty()) {
        if (!aufnahmeGesichert()) {
            entladen();
            return;
        }
        Neue_Messung_starten(typ.toDouble(), 0);
    }

    // 6. The card's regulator into window 1, whether a card was read or not.
    if (G().cfg.Chipkarte_aktiv) {
        // Messfenster_Nr may return null, and then nothing is copied.
        if (Messfenster* w = Messfenster_Nr(1, G().fenster.Langzeitmodus != 0)) {
            w->txtRegEig->setText(m_name);
            w->txtRegChipkarte->setText(m_oem + m_chipnummer);
            w->txtRegSerienNr->setText(m_seriennr);
            w->reglerSetzen(m_reglerID);
            w->txtBemerkungen->setPlainText(Standardbemerkung());
        }
    }
    // 7.
    entladen();
}

bool frmNeuMessungDlg::aufnahmeGesichert() const
{
    // The window whose Weiter opened the dialog has just asked about its recording: the answer
    // stands.
    const bool lz = G().fenster.Langzeitmodus != 0;
    // m_weiterVon is null once that window is gone, and then the recording is asked about again.
    if (m_weiterVon && m_weiterVon == Messfenster_Nr(1, lz))
        return true;
    return Aufnahme_vor_Neustart_sichern(lz ? Messfamilie::Langzeit : Messfamilie::Gewoehnlich);
}

void frmNeuMessungDlg::nachWeiter(QWidget* fenster)
{
    m_weiterVon = fenster;
    // Cancel now repeats the measurement of that window.
    CmdAbbrechen->setText(Sprachtext(QStringLiteral("Mess_Wiederholen")));
}

void frmNeuMessungDlg::CmdSearchRegulator_Click()
{
    hide();
    // The caller name is set in the shared state before the search is shown; the dialog then
    // closes.
    G().ablauf.Regler_Aufrufer = QStringLiteral("MessungNeu");
    Nachbardienste::RegulatorSearch_zeigen();
    entladen();
}

void frmNeuMessungDlg::reject()
{
    // Every way of closing goes through entladen, so both timers stop before the dialog closes.
    entladen();
}

void frmNeuMessungDlg::entladen()
{
    Timer1->stop();
    FindTimer->stop();
    QDialog::reject();
}

frmNeuMessungDlg* NeuMessungDlg_oeffnen()
{
    QPointer<frmNeuMessungDlg>& offen = offenerDialog();
    // Only one visible dialog at a time: it is raised and returned again. A hidden one is replaced
    // by a new dialog.
    if (offen && offen->isVisible()) {
        offen->raise();
        offen->activateWindow();
        return offen;
    }
    Hauptfensterdienst* haupt = Messhauptfenster();
    auto* d = new frmNeuMessungDlg(haupt ? haupt->widget() : nullptr);
    // The right was refused: the dialog is deleted and nullptr is returned.
    if (!d->geladen()) {
        delete d;
        return nullptr;
    }
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(Qt::ApplicationModal);
    d->show();
    offen = d;
    return d;
}

void NeuMessungDlg_anbinden()
{
    // The registered callback returns false when no dialog opened. finished runs danach with the
    // window as context, so danach does not run once that window is destroyed.
    Neue_Messung_anbieten_setzen([](QWidget* fenster, std::function<void()> danach) {
        frmNeuMessungDlg* d = NeuMessungDlg_oeffnen();
        if (!d)
            return false;
        d->nachWeiter(fenster);
        QObject::connect(d, &QDialog::finished, fenster, std::move(danach));
        return true;
    });
}
