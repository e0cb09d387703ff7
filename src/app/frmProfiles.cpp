/*
 * Shows user profiles one at a time, each with its description and comment in read-only fields and
 * its users in a grid, and lets users be added, renamed, given a password or deleted. The
 * constructor opens a database connection whose name is kept in m_db; every query later fetches it
 * by that name through a short-lived ProfilesRepository, and the destructor closes it after saving
 * column widths to the INI file. zeigen selects a profile and calls benutzerLesen, which rebuilds
 * the grid with one row per user plus an empty last row marked "*" for a new user. Edits to an
 * existing user's cell are written at once by zelleGeaendert, while a typed new row waits for
 * cmdUpdate and a password entered twice. The flag m_fuellen must be set around any change the
 * code itself makes to the grid, or itemChanged would treat it as a user's edit.
 */
#include "app/frmProfiles.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Fensterbau.h"
#include "core/Texttabelle.h"
#include "core/Globals.h"
#include "core/Kennwort.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "core/Zahlen.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// INI section under which the widths of the shown columns are kept.
const QString kAbschnitt = QStringLiteral("frmProfiles");
// The shown columns with the text keys of their captions; widths are kept by column number.
struct Sichtbar
{
    int spalte;
    const char* textKey;
};
// Only these three columns get a caption and a stored width; the other three are hidden by
// Datagrid_formatieren.
constexpr Sichtbar kSichtbar[] = {{frmProfiles::SpUserName, "Profiles_Spalte2"},
                                  {frmProfiles::SpSign, "Profiles_Spalte4"},
                                  {frmProfiles::SpComment, "Profiles_Spalte5"}};

// Gives an empty string when the cell has no item, so callers need no null check.
QString zelle(const QTableWidget* g, int zeile, int spalte)
{
    const QTableWidgetItem* i = g->item(zeile, spalte);
    return i ? i->text() : QString();
}

} // namespace

frmProfiles::frmProfiles(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmProfiles"));
    // Deleting on close makes the destructor run, which saves column widths and closes the
    // connection.
    setAttribute(Qt::WA_DeleteOnClose);

    lblap = Fensterbau::element<QLabel>(this, "lblap");
    lblbe = Fensterbau::element<QLabel>(this, "lblbe");
    lblListe = Fensterbau::element<QLabel>(this, "lblListe");
    // Field 0 holds the ProfileID and stays hidden; fields 1 and 2 show description and comment.
    for (int i = 0; i < 3; ++i) {
        txtFields[i] = new QPlainTextEdit(this);
        txtFields[i]->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        txtFields[i]->setReadOnly(true);
        txtFields[i]->setTabChangesFocus(true);
    }
    txtFields[0]->hide();
    // Height of one text line plus both frames and a margin; the comment field gets twice this.
    const int zeilenhoehe = txtFields[1]->fontMetrics().lineSpacing() + 2 * txtFields[1]->frameWidth() + 8;
    txtFields[1]->setFixedHeight(zeilenhoehe);
    txtFields[1]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtFields[1]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtFields[1]->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtFields[2]->setFixedHeight(zeilenhoehe * 2);
    txtFields[2]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lblap->setBuddy(txtFields[1]);
    lblbe->setBuddy(txtFields[2]);

    // Six columns, in the order of the werte array in benutzerLesen.
    grdDataGrid = new QTableWidget(0, 6, this);
    grdDataGrid->setObjectName(QStringLiteral("grdDataGrid"));
    grdDataGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdDataGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing into a cell starts editing it, and the finished edit reaches zelleGeaendert through
    // itemChanged.
    grdDataGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed);
    grdDataGrid->horizontalHeader()->setStretchLastSection(true);
    grdDataGrid->verticalHeader()->setDefaultSectionSize(grdDataGrid->fontMetrics().height() + 6);
    lblListe->setBuddy(grdDataGrid);

    cmdUpdate = Fensterbau::knopf(this, "cmdUpdate");
    // Shown only once the new-user row has been typed into.
    cmdUpdate->hide();
    cmdKennwort = Fensterbau::knopf(this, "cmdKennwort");
    cmdDelete = Fensterbau::knopf(this, "cmdDelete");
    cmdClose = Fensterbau::knopf(this, "cmdClose");
    cmdFirst = Fensterbau::knopf(this, "cmdFirst");
    cmdPrevious = Fensterbau::knopf(this, "cmdPrevious");
    cmdNext = Fensterbau::knopf(this, "cmdNext");
    cmdLast = Fensterbau::knopf(this, "cmdLast");
    // No button becomes the default, so Enter in a field or cell presses nothing.
    for (QPushButton* b : {cmdUpdate, cmdKennwort, cmdDelete, cmdClose, cmdFirst, cmdPrevious, cmdNext, cmdLast})
        b->setAutoDefault(false);
    cmdFirst->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    cmdPrevious->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    cmdNext->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    cmdLast->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    lblStatus = Fensterbau::element<QLabel>(this, "lblStatus");
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setFrameShape(QFrame::StyledPanel);

    auto* kopf = new QGridLayout;
    kopf->addWidget(lblap, 0, 0);
    kopf->addWidget(txtFields[1], 0, 1);
    kopf->addWidget(lblbe, 1, 0, Qt::AlignTop);
    kopf->addWidget(txtFields[2], 1, 1);
    kopf->setColumnStretch(1, 1);

    QHBoxLayout* picButtons = Fensterbau::knopfleiste({cmdUpdate, cmdKennwort, cmdDelete}, {cmdClose});

    auto* picStatBox = new QHBoxLayout;
    picStatBox->setSpacing(2);
    picStatBox->addWidget(cmdFirst);
    picStatBox->addWidget(cmdPrevious);
    picStatBox->addWidget(lblStatus, 1);
    picStatBox->addWidget(cmdNext);
    picStatBox->addWidget(cmdLast);

    auto* aussen = new QVBoxLayout(this);
    aussen->addLayout(kopf);
    aussen->addWidget(lblListe);
    aussen->addWidget(grdDataGrid, 1);
    aussen->addLayout(picButtons);
    aussen->addLayout(picStatBox);

    // Size is given in twips and converted to pixels; the minimum equals the starting size, so the
    // window can only grow.
    resize(Twips::px(7470), Twips::px(3975));
    setMinimumSize(Twips::px(7470), Twips::px(3975));

    Fensterbau::texte({{this, "Profiles"}, {lblap, "Profiles_Ap"}, {lblbe, "Profiles_Be"}, {cmdClose, "Profiles_Abbruch"},
                       {lblListe, "Profiles_Liste"}, {cmdUpdate, "Profiles_Speichern"}, {cmdDelete, "Profiles_Loeschen"},
                       {cmdKennwort, "Profiles_KennwortSetzen"}});

    // When opening fails the window still comes up; each later query then reports its own error.
    QSqlDatabase db = DB_oeffnen();
    m_db = db.connectionName();
    if (!db.isOpen())
        fehler(QStringLiteral("open"), db.lastError().text());
    profileLesen();
    Datagrid_formatieren();
    // Index -1 stands for "no profile": empty fields, an empty and disabled grid, and "0/0".
    zeigen(m_profile.empty() ? -1 : 0);

    connect(grdDataGrid, &QTableWidget::itemChanged, this, &frmProfiles::zelleGeaendert);
    Fensterbau::klicks(this, {{cmdUpdate, &frmProfiles::cmdUpdate_Click}, {cmdKennwort, &frmProfiles::cmdKennwort_Click},
                              {cmdFirst, &frmProfiles::cmdFirst_Click}, {cmdPrevious, &frmProfiles::cmdPrevious_Click},
                              {cmdNext, &frmProfiles::cmdNext_Click}, {cmdLast, &frmProfiles::cmdLast_Click}});
    connect(cmdDelete, &QPushButton::clicked, this, [this] { loeschen(false); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // The window sees key presses before its controls.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

frmProfiles::~frmProfiles()
{
    // Also when the window goes with the main window at the end of the program.
    spaltenbreitenSchreiben();
    // Runs after the widths are written, which need no database.
    DB_schliessen(m_db);
}

void frmProfiles::fehler(const QString& was, const QString& text)
{
    Log_schreiben(QStringLiteral("frmProfiles: %1: %2").arg(was, text));
    Dialoge::MsgBox(Sprachtext(QStringLiteral("Profiles_Fehler")) + u' ' + text, Dialoge::Knoepfe::Ok,
                    Dialoge::Symbol::Fehler, {}, this);
}

void frmProfiles::profileLesen()
{
    QString f;
    // Profiles are read in the configured language; the connection is fetched by name without
    // opening it again.
    const auto p = ProfilesRepository(QSqlDatabase::database(m_db, false)).profile(G().cfg.SprachID, &f);
    if (!p)
        fehler(QStringLiteral("profiles"), f);
    // On failure the list becomes empty after the error is shown.
    m_profile = p.value_or(std::vector<ProfilesRepository::Profil>{});
}

void frmProfiles::Datagrid_formatieren()
{
    // Six empty captions; only the shown columns get text, the hidden ones keep theirs empty.
    QStringList koepfe(6);
    for (const Sichtbar& s : kSichtbar)
        koepfe[s.spalte] = Sprachtext(QLatin1String(s.textKey));
    grdDataGrid->setHorizontalHeaderLabels(koepfe);
    grdDataGrid->setColumnHidden(SpUserID, true);
    grdDataGrid->setColumnHidden(SpProfileID, true);
    grdDataGrid->setColumnHidden(SpPassword, true);
    for (const Sichtbar& s : kSichtbar) {
        const int n = s.spalte;
        // The stored width is in twips; a missing, unreadable, zero, negative or enormous value
        // leaves Qt's default width.
        const QString t = INI_lesen(kAbschnitt, QStringLiteral("Spbreite%1").arg(n), {}).trimmed();
        const auto v = Zahlen::parse(t);
        if (v && *v > 0 && *v < 1e6)
            grdDataGrid->setColumnWidth(n, Twips::px(static_cast<int>(*v)));
    }
}

void frmProfiles::zeigen(int pos)
{
    m_pos = pos;
    const ProfilesRepository::Profil leer;
    // For pos -1 an empty profile supplies the blank texts, so m_profile is never indexed with -1.
    const ProfilesRepository::Profil& p = pos >= 0 ? m_profile[pos] : leer;
    txtFields[0]->setPlainText(pos >= 0 ? QString::number(p.ProfileID) : QString());
    txtFields[1]->setPlainText(p.Description);
    txtFields[2]->setPlainText(p.Comment);
    // Example: the first of three profiles gives "1/3".
    lblStatus->setText(QStringLiteral("%1/%2").arg(pos + 1).arg(m_profile.size()));
    benutzerLesen();
}

void frmProfiles::benutzerLesen()
{
    // Reloading drops any typed but unsaved new-user row, so its flag and save button go too.
    m_neueZeile = false;
    cmdUpdate->hide();
    m_benutzer.clear();
    if (m_pos >= 0) {
        QString f;
        const auto b = ProfilesRepository(QSqlDatabase::database(m_db, false)).benutzer(m_profile[m_pos].ProfileID, &f);
        if (!b)
            fehler(QStringLiteral("users"), f);
        m_benutzer = b.value_or(std::vector<ProfilesRepository::Benutzer>{});
    }
    // Blocks zelleGeaendert while the grid is rebuilt, so filling writes nothing to the database.
    m_fuellen = true;
    grdDataGrid->setRowCount(0);
    // Example: a profile with 3 users gives 4 rows, row 3 being the new-user row; with no profile
    // there are no rows and m_profile is never read below.
    const int zeilen = static_cast<int>(m_benutzer.size()) + (m_pos >= 0 ? 1 : 0);
    grdDataGrid->setRowCount(zeilen);
    QStringList kennung;
    for (int r = 0; r < zeilen; ++r) {
        const bool neu = r == static_cast<int>(m_benutzer.size());
        const ProfilesRepository::Benutzer b = neu ? ProfilesRepository::Benutzer{} : m_benutzer[r];
        const QString werte[6] = {neu ? QString() : QString::number(b.UserID),
                                  QString::number(m_profile[m_pos].ProfileID),
                                  b.UserName,
                                  QString(),
                                  b.Sign,
                                  b.Comment};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(werte[c]);
            // IDs and the password column cannot be edited; passwords are only set through
            // cmdKennwort or cmdUpdate.
            if (c == SpUserID || c == SpProfileID || c == SpPassword)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grdDataGrid->setItem(r, c, item);
        }
        // The vertical header marks the new-user row with "*" and leaves the others blank.
        kennung << (neu ? QStringLiteral("*") : QString());
    }
    grdDataGrid->setVerticalHeaderLabels(kennung);
    m_fuellen = false;
    // Deleting and setting a password need at least one stored user.
    cmdDelete->setEnabled(!m_benutzer.empty());
    cmdKennwort->setEnabled(!m_benutzer.empty());
    grdDataGrid->setEnabled(m_pos >= 0);
}

int frmProfiles::neueZeile() const
{
    // The new-user row is the one after the last stored user; -1 when no profile is shown, so no
    // row matches.
    return m_pos >= 0 ? static_cast<int>(m_benutzer.size()) : -1;
}

long long frmProfiles::userIdDerZeile(int zeile) const
{
    // Gives 0 for the new-user row and for -1 when no cell is current; callers take 0 as "no
    // stored user".
    if (zeile < 0 || zeile >= static_cast<int>(m_benutzer.size()))
        return 0;
    return m_benutzer[zeile].UserID;
}

void frmProfiles::zelleGeaendert(QTableWidgetItem* item)
{
    if (m_fuellen || !item)
        return;
    const int r = item->row();
    // Nothing is saved for the new row yet, since a user cannot be created without a password.
    if (r == neueZeile()) {
        // A new user begins: it is saved with its password by cmdUpdate.
        m_neueZeile = true;
        cmdUpdate->show();
        return;
    }
    const long long id = userIdDerZeile(r);
    if (id == 0)
        return;
    ProfilesRepository::Benutzer& b = m_benutzer[r];
    const QString name = zelle(grdDataGrid, r, SpUserName).trimmed();
    // An empty name is refused and the cell gets back the last stored name, with m_fuellen set so
    // that restoring it does not come back here.
    if (name.isEmpty()) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Profiles_Msgbox1")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Keins, {}, this);
        m_fuellen = true;
        if (QTableWidgetItem* n = grdDataGrid->item(r, SpUserName))
            n->setText(b.UserName);
        m_fuellen = false;
        return;
    }
    // Sign and comment are taken from the grid as well, so a change to any of the three cells
    // writes all three.
    const QString sign = zelle(grdDataGrid, r, SpSign);
    const QString comment = zelle(grdDataGrid, r, SpComment);
    QString f;
    if (!ProfilesRepository(QSqlDatabase::database(m_db, false)).aendern(id, name, sign, comment, &f)) {
        fehler(QStringLiteral("update user %1").arg(id), f);
        return;
    }
    // The cached user is updated only after the database accepted the change, so it always holds
    // the last stored values.
    b.UserName = name;
    b.Sign = sign;
    b.Comment = comment;
}

// Gives a hash of the password, or nullopt when a dialog is cancelled (silently), the password is
// empty, the two entries differ, or hashing fails.
std::optional<QString> frmProfiles::kennwortZweimal()
{
    const auto eins = Dialoge::KennwortBox(Sprachtext(QStringLiteral("Profiles_KennwortEingeben")),
                                           Sprachtext(QStringLiteral("Profiles")), this);
    if (!eins)
        return std::nullopt;
    if (eins->isEmpty()) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Profiles_KennwortLeer")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Warnung, {}, this);
        return std::nullopt;
    }
    const auto zwei = Dialoge::KennwortBox(Sprachtext(QStringLiteral("Profiles_KennwortWiederholen")),
                                           Sprachtext(QStringLiteral("Profiles")), this);
    if (!zwei)
        return std::nullopt;
    if (*zwei != *eins) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Profiles_KennwortUngleich")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Warnung, {}, this);
        return std::nullopt;
    }
    // An empty hash means hashing failed.
    const QString h = Kennwort::hash(*eins);
    if (h.isEmpty())
        fehler(QStringLiteral("password"), QStringLiteral("no random bytes for the password salt"));
    if (h.isEmpty())
        return std::nullopt;
    return h;
}

void frmProfiles::cmdUpdate_Click()
{
    const int r = neueZeile();
    // Runs only when a profile is shown and its new-user row has been typed into.
    if (r < 0 || !m_neueZeile)
        return;
    const QString name = zelle(grdDataGrid, r, SpUserName).trimmed();
    if (name.isEmpty()) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Profiles_Msgbox1")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Keins, {}, this);
        return;
    }
    const auto hash = kennwortZweimal();
    if (!hash)
        return; // the typed row stays, so that it can be saved again
    QString f;
    // Only the name is trimmed; sign and comment are stored as typed.
    const auto id = ProfilesRepository(QSqlDatabase::database(m_db, false))
                        .anlegen(m_profile[m_pos].ProfileID, name, zelle(grdDataGrid, r, SpSign),
                                 zelle(grdDataGrid, r, SpComment), *hash, &f);
    if (!id) {
        fehler(QStringLiteral("new user"), f);
        return;
    }
    Log_schreiben(QStringLiteral("frmProfiles: user %1 (%2) created").arg(name).arg(*id));
    // Reloading moves the new user into the list and adds a fresh empty row; the loop then makes
    // its row current.
    benutzerLesen();
    for (int z = 0; z < static_cast<int>(m_benutzer.size()); ++z)
        if (m_benutzer[z].UserID == *id)
            grdDataGrid->setCurrentCell(z, SpUserName);
}

void frmProfiles::cmdKennwort_Click()
{
    // The current row decides; the new-user row or no current cell gives 0.
    const long long id = userIdDerZeile(grdDataGrid->currentRow());
    if (id == 0) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Profiles_KeinBenutzer")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Info, {}, this);
        return;
    }
    const auto hash = kennwortZweimal();
    if (!hash)
        return;
    QString f;
    if (!ProfilesRepository(QSqlDatabase::database(m_db, false)).kennwortSetzen(id, *hash, &f)) {
        fehler(QStringLiteral("password of user %1").arg(id), f);
        return;
    }
    Log_schreiben(QStringLiteral("frmProfiles: password of user %1 changed").arg(id));
    Dialoge::MsgBox(Sprachtext(QStringLiteral("Profiles_KennwortGesetzt")), Dialoge::Knoepfe::Ok,
                    Dialoge::Symbol::Info, {}, this);
}

// ausDemGrid is true for the Delete key in the grid and only changes the icon of the question.
void frmProfiles::loeschen(bool ausDemGrid)
{
    const int r = grdDataGrid->currentRow();
    const long long id = userIdDerZeile(r);
    if (id == 0) {
        QApplication::beep();
        return;
    }
    // The user logged in cannot remove itself: by its name as stored (letter case counts), and
    // by its UserID, so that renaming itself here first does not open the way.
    const bool angemeldet = m_benutzer[r].UserName == G().benutzer.Benutzername
        || (G().benutzer.BenutzerID > 0 && static_cast<double>(id) == G().benutzer.BenutzerID);
    if (angemeldet) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Profiles_Msgbox3")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Keins, {}, this);
        return;
    }
    if (Dialoge::MsgBox(Sprachtext(QStringLiteral("Profiles_Msgbox2")), Dialoge::Knoepfe::YesNo,
                        ausDemGrid ? Dialoge::Symbol::Frage : Dialoge::Symbol::Info, {}, this)
        != Dialoge::Antwort::Yes)
        return;
    QString f;
    if (!ProfilesRepository(QSqlDatabase::database(m_db, false)).loeschen(id, &f)) {
        fehler(QStringLiteral("delete user %1").arg(id), f);
        return;
    }
    Log_schreiben(QStringLiteral("frmProfiles: user %1 deleted").arg(id));
    // The profile is remembered by ID, so after reloading the same profile is shown again; when it
    // is gone the first one is, or none.
    const long long profil = m_profile[m_pos].ProfileID;
    profileLesen();
    int pos = m_profile.empty() ? -1 : 0;
    for (int i = 0; i < static_cast<int>(m_profile.size()); ++i)
        if (m_profile[i].ProfileID == profil)
            pos = i;
    Datagrid_formatieren();
    zeigen(pos);
}

void frmProfiles::cmdFirst_Click()
{
    if (!m_profile.empty())
        zeigen(0);
}

void frmProfiles::cmdLast_Click()
{
    if (!m_profile.empty())
        zeigen(static_cast<int>(m_profile.size()) - 1);
}

void frmProfiles::cmdNext_Click()
{
    if (m_profile.empty())
        return;
    // At the last profile the button beeps and shows that profile again, which also reloads its
    // users.
    if (m_pos + 1 >= static_cast<int>(m_profile.size())) {
        QApplication::beep();
        zeigen(static_cast<int>(m_profile.size()) - 1);
        return;
    }
    zeigen(m_pos + 1);
}

void frmProfiles::cmdPrevious_Click()
{
    if (m_profile.empty())
        return;
    // At the first profile the same happens with profile 0.
    if (m_pos <= 0) {
        QApplication::beep();
        zeigen(0);
        return;
    }
    zeigen(m_pos - 1);
}

bool frmProfiles::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // Keys for the grid can arrive at the grid itself or at its viewport.
    const bool imGrid = o == grdDataGrid || o == grdDataGrid->viewport();
    // A cell being edited has an editor of its own, which gets its keys without passing here.
    if (k->key() == Qt::Key_Escape) {
        // Escape closes the window from any control, the grid included.
        close();
        return true;
    }
    // In the grid the moving keys move between users; a deleted row goes as by cmdDelete.
    if (imGrid) {
        if (k->key() == Qt::Key_Delete) {
            loeschen(true);
            return true;
        }
        // Other keys in the grid are left to it.
        return false;
    }
    // Only Ctrl on its own counts; Ctrl with Shift moves by one profile.
    const bool strg = k->modifiers() == Qt::ControlModifier;
    switch (k->key()) {
    case Qt::Key_Home: cmdFirst_Click(); break;
    case Qt::Key_End: cmdLast_Click(); break;
    case Qt::Key_Up:
    case Qt::Key_PageUp: strg ? cmdFirst_Click() : cmdPrevious_Click(); break;
    case Qt::Key_Down:
    case Qt::Key_PageDown: strg ? cmdLast_Click() : cmdNext_Click(); break;
    default: break;
    }
    // The key is not consumed, so after the profile changes the focused control still gets it.
    return false;
}

// Widths are converted back to twips, the unit Datagrid_formatieren reads.
void frmProfiles::spaltenbreitenSchreiben()
{
    for (const Sichtbar& s : kSichtbar)
        INI_schreiben(kAbschnitt, QStringLiteral("Spbreite%1").arg(s.spalte),
                      QString::number(Twips::twips(grdDataGrid->columnWidth(s.spalte))));
}
