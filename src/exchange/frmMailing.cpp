/*
 * Runs the maintenance mailing window. The constructor opens the window's own database connection,
 * sets the range to the last 30 days and fills the list. The Refresh button rebuilds the list the
 * same way: Wartungsliste_erstellen first builds the maintenance list for the range, then the
 * mailing rows are read into the grid. Column 0 is a checkbox that holds the row's rowid; ticking
 * it, or using the choose-all button, writes the choice back through Mailing_waehlen, and m_flag
 * stays false while the program rewrites rows so those writes are not echoed. Start reads the
 * letter template for the current language, builds a Serienbriefauftrag, lets
 * Serienbrief_ausfuehren save or send each letter, then reports the counts.
 */
#include "exchange/frmMailing.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Texttabelle.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "exchange/Serienbrief.h"
#include "exchange/Wartungsliste.h"
#include "platform/Curl.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QTableWidget>
#include <QVBoxLayout>

using Sprache::t;

namespace {

// Both the window's title and the title put back after each run of Start.
const QString kMailing = QStringLiteral("Mailing");
// The tag value while the choose-all button offers to clear every row.
const QString kSelected = QStringLiteral("Selected");

// Reads a key of the Mail section with spaces trimmed off; the password is read without it at
// Start, so spaces in it are kept.
QString mail(const char* schluessel, const QString& standard = {})
{
    return INI_lesen(QStringLiteral("Mail"), QLatin1String(schluessel), standard).trimmed();
}

} // namespace

// Only one mailing window: an open one is brought to the front instead of a second being made.
void frmMailing_zeigen()
{
    if (frmMailing* w = Einzelfenster::offen<frmMailing>()) {
        Fenster_aktivieren(w);
        return;
    }
    Kindfenster_zeigen(Einzelfenster::laden<frmMailing>([] { return new frmMailing; }));
}

QString frmMailing::Entwurfsordner()
{
    // For example, a buffer folder "daten" gives "daten/Maildrafts".
    return QDir(G().cfg.Pufferverzeichnis).filePath(QStringLiteral("Maildrafts"));
}

frmMailing::frmMailing(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMailing"));
    // The window is deleted on close, and its destructor then closes the database connection.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kMailing);
    setMinimumSize(Twips::px(9000), Twips::px(6270));

    frmSettings = Fensterbau::element<QGroupBox>(this, "frmSettings");
    lblFrom = new QLabel(frmSettings);
    lblUntil = new QLabel(frmSettings);
    dtpFrom = Fensterbau::element<QDateTimeEdit>(frmSettings, "dtpFrom");
    dtpUntil = Fensterbau::element<QDateTimeEdit>(frmSettings, "dtpUntil");
    // The regional short date with a four-digit year.
    QString datumsformat = Regionalformat().dateFormat(QLocale::ShortFormat);
    // A two-digit year is widened, so "dd.MM.yy" becomes "dd.MM.yyyy"; a format that already has
    // "yyyy" is left alone, since replacing would turn it into "yyyyyyyy".
    if (!datumsformat.contains(QStringLiteral("yyyy")))
        datumsformat.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    for (QDateTimeEdit* d : {dtpFrom, dtpUntil}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(datumsformat);
        d->setMinimumWidth(Twips::px(1335));
    }
    optSave = Fensterbau::element<QRadioButton>(frmSettings, "optSave");
    optSave->setChecked(true);
    optSend = Fensterbau::element<QRadioButton>(frmSettings, "optSend");
    cmdChooseAll = Fensterbau::element<QPushButton>(frmSettings, "cmdChooseAll");
    // Five columns: the checkbox, then four text columns filled from each row's spalten.
    Grid = new QTableWidget(0, 5, frmSettings);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({t("frmMailing_Spalte1"), t("frmMailing_Spalte2"), t("frmMailing_Spalte3"),
                                     t("frmMailing_Spalte4"), t("frmMailing_Spalte5")});
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->verticalHeader()->hide();
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The text cells cannot be edited; the checkbox in column 0 still toggles, as its item is
    // user-checkable.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(Grid, &QTableWidget::cellChanged, this, &frmMailing::zelleGeaendert);

    cmdAct = Fensterbau::element<QPushButton>(this, "cmdAct");
    cmdCancel = Fensterbau::element<QPushButton>(this, "cmdCancel");
    cmdStart = Fensterbau::element<QPushButton>(this, "cmdStart");
    for (QPushButton* b : {cmdAct, cmdCancel, cmdStart})
        b->setMinimumWidth(Twips::px(1575));

    auto* oben = new QGridLayout;
    oben->addWidget(lblFrom, 0, 0);
    oben->addWidget(lblUntil, 0, 1);
    oben->addWidget(dtpFrom, 1, 0);
    oben->addWidget(dtpUntil, 1, 1);
    oben->addWidget(optSave, 0, 2);
    oben->addWidget(optSend, 1, 2);
    oben->setColumnStretch(3, 1);
    oben->addWidget(cmdChooseAll, 0, 4);
    auto* rahmen = new QVBoxLayout(frmSettings);
    rahmen->addLayout(oben);
    rahmen->addWidget(Grid, 1);
    auto* l = new QVBoxLayout(this);
    l->addWidget(frmSettings, 1);
    l->addLayout(Fensterbau::knopfleiste({cmdAct}, {cmdCancel, cmdStart}));

    Fensterbau::klicks(this, {{cmdAct, &frmMailing::aktualisieren}, {cmdChooseAll, &frmMailing::cmdChooseAll_Click},
                              {cmdStart, &frmMailing::cmdStart_Click}});
    // Through the MDI frame: closing only this form would leave its frame open and empty.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Fenster_entladen(this); });

    // Loading.
    m_flag = true;
    // Matches the button's first text, frmMailing_DeChooseAll: the first click clears every row.
    cmdChooseAllTag = kSelected;
    Fensterbau::texte({{frmSettings, "frmMailing_frmSettings"}, {lblFrom, "frmMailing_lblFrom"},
                       {lblUntil, "frmMailing_lblUntil"}, {optSave, "frmMailing_optSave"},
                       {optSend, "frmMailing_optSend"}, {cmdChooseAll, "frmMailing_DeChooseAll"},
                       {cmdAct, "frmMailing_cmdAct"}, {cmdCancel, "frmMailing_cmdCancel"},
                       {cmdStart, "frmMailing_cmdStart"}});
    const QDateTime jetzt = QDateTime::currentDateTime();
    dtpUntil->setDateTime(jetzt);
    // The default range is the 30 days up to now.
    dtpFrom->setDateTime(jetzt.addDays(-30));
    m_verbindung = DB_Fenstername(QStringLiteral("frmMailing"));
    DB_oeffnen(m_verbindung);
    resize(Twips::px(9000), Twips::px(6270));
    // Must follow DB_oeffnen, since the list is read through this connection.
    aktualisieren();
}

frmMailing::~frmMailing()
{
    DB_schliessen(m_verbindung);
}

void frmMailing::aktualisieren()
{
    QSqlDatabase db = QSqlDatabase::database(m_verbindung, false);
    // Only the dates of the two pickers count, not their times. With the connection closed, the
    // list carries the database's last error instead of being built.
    const Wartungsliste w = db.isOpen()
                                ? Wartungsliste_erstellen(db, dtpFrom->date(), dtpUntil->date(), G().cfg.Pufferverzeichnis)
                                : Wartungsliste{0, db.lastError().text(), {}};
    // An error and a file error can each raise a box, one after the other.
    if (!w.fehler.isEmpty())
        Dialoge::MsgBox(w.fehler, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
    if (!w.dateifehler.isEmpty())
        Dialoge::MsgBox(w.dateifehler, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);

    // Rows are inserted with m_flag false, so setting their checkboxes raises cellChanged without
    // writing back to the database.
    m_flag = false;
    Grid->setRowCount(0);
    // After a list error the grid is left empty; when reading the mailing rows fails, value_or
    // leaves it empty too, with no box.
    const auto zeilen = w.fehler.isEmpty() ? Mailingliste_lesen(db) : std::nullopt;
    for (const Mailingzeile& z : zeilen.value_or(QVector<Mailingzeile>{})) {
        const int r = Grid->rowCount();
        Grid->insertRow(r);
        auto* wahl = new QTableWidgetItem;
        wahl->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        wahl->setCheckState(z.senden ? Qt::Checked : Qt::Unchecked);
        // The rowid is kept in the checkbox item so zelleGeaendert can name the database row.
        wahl->setData(Qt::UserRole, z.rowid);
        Grid->setItem(r, 0, wahl);
        for (int s = 1; s < 5; ++s)
            Grid->setItem(r, s, new QTableWidgetItem(z.spalten[static_cast<size_t>(s - 1)]));
    }
    Grid->resizeColumnsToContents();
    Grid->horizontalHeader()->setStretchLastSection(true);
    m_flag = true;
}

void frmMailing::zelleGeaendert(int zeile, int spalte)
{
    // Only the user's own ticks in column 0 are written; other columns and program writes are
    // passed by.
    if (!m_flag || spalte != 0)
        return;
    QTableWidgetItem* wahl = Grid->item(zeile, 0);
    if (!wahl)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_verbindung, false);
    // Writes the choice for this one row only.
    Mailing_waehlen(db, wahl->data(Qt::UserRole).toLongLong(), wahl->checkState() == Qt::Checked);
}

void frmMailing::cmdChooseAll_Click()
{
    // The tag decides which way the click goes. With "Selected" set, the click clears every row
    // and the button then offers to choose all; with it clear, the click ticks every row and sets
    // the tag again.
    const bool senden = cmdChooseAllTag != kSelected;
    if (senden) {
        cmdChooseAllTag = kSelected;
        cmdChooseAll->setText(t("frmMailing_DeChooseAll"));
    } else {
        cmdChooseAllTag.clear();
        cmdChooseAll->setText(t("frmMailing_ChooseAll"));
    }
    m_flag = false;
    QSqlDatabase db = QSqlDatabase::database(m_verbindung, false);
    // nullopt writes the choice for every row at once. The grid's checkboxes follow only when that
    // write succeeds, with m_flag false so they are not written again one by one.
    if (Mailing_waehlen(db, std::nullopt, senden)) {
        for (int r = 0; r < Grid->rowCount(); ++r)
            if (QTableWidgetItem* wahl = Grid->item(r, 0))
                wahl->setCheckState(senden ? Qt::Checked : Qt::Unchecked);
    }
    m_flag = true;
}

void frmMailing::cmdStart_Click()
{
    QSqlDatabase db = QSqlDatabase::database(m_verbindung, false);
    // An empty list has nothing to merge: only a box is shown.
    if (Grid->rowCount() == 0) {
        Dialoge::MsgBox(t("frmMailing_LeereListe"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Info, {}, this);
        return;
    }
    setWindowTitle(t("frmMailing_Progress"));
    // The template is named after the trimmed language setting: "de " gives "Sbriefde.htm" in the
    // buffer folder.
    const QString vorlage = QDir(G().cfg.Pufferverzeichnis)
                                .filePath(QStringLiteral("Sbrief") + G().cfg.Sprache.trimmed() + QStringLiteral(".htm"));
    QFile f(vorlage);
    // Without the template the run ends here, with the title put back and no box.
    if (!f.open(QIODevice::ReadOnly)) {
        setWindowTitle(kMailing);
        return;
    }
    Serienbriefauftrag a;
    a.vorlage = QString::fromUtf8(f.readAll());
    a.betreff = t("frmMailing_MailSubject");
    a.absender = mail("From");
    a.senden = optSend->isChecked();
    a.entwurfsordner = Entwurfsordner();
    a.jetzt = QDateTime::currentDateTime();
    // Server settings are needed only for sending; drafts go to the draft folder.
    if (a.senden) {
        a.server.zugang.server = mail("Server");
        // The port defaults to 25 when the setting is missing.
        a.server.zugang.port = mail("Port", QStringLiteral("25")).toInt();
        a.server.zugang.benutzer = mail("User");
        a.server.zugang.kennwort = INI_lesen(QStringLiteral("Mail"), QStringLiteral("Pass"), {});
        a.server.zertifikate = mail("CAFile");
        // Sending needs a server and a sender address that Mail::adresseGueltig accepts; otherwise
        // a warning box is shown and nothing is sent.
        if (a.server.zugang.server.isEmpty() || !Mail::adresseGueltig(a.absender)) {
            Dialoge::MsgBox(t("frmMailing_NoAutomation"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, this);
            setWindowTitle(kMailing);
            return;
        }
    }
    // Sending runs on a thread of its own, so the window repaints while the server answers.
    const Serienbriefergebnis e = Serienbrief_ausfuehren(db, a, [&a](const QString& an, const QByteArray& daten) {
        Curl::Ergebnis r;
        Curl::imHintergrund([&] { r = Mail::senden(a.server, a.absender, an, daten); });
        return r;
    });
    setWindowTitle(kMailing);
    // A general error replaces the report, so no count is shown then.
    if (!e.fehler.isEmpty()) {
        Dialoge::MsgBox(e.fehler, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
        return;
    }
    // The report gives the count done, the draft folder when saving and the failed entries one per
    // line, with a warning symbol when any failed.
    QString text = t(a.senden ? "frmMailing_Gesendet" : "frmMailing_Gespeichert").arg(e.geschafft);
    if (!a.senden)
        text += u'\n' + QDir::toNativeSeparators(a.entwurfsordner);
    if (!e.fehlgeschlagen.isEmpty())
        text += QStringLiteral("\n\n") + t("frmMailing_Fehlgeschlagen") + u'\n' + e.fehlgeschlagen.join(u'\n');
    Dialoge::MsgBox(text, Dialoge::Knoepfe::Ok, e.fehlgeschlagen.isEmpty() ? Dialoge::Symbol::Info : Dialoge::Symbol::Warnung,
                    {}, this);
}
