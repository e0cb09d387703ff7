#include "exchange/frmVerzDialog.h"

#include "core/Dialoge.h"
#include "core/Fensterbau.h"
#include "core/Texttabelle.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "platform/Files.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

using Sprache::t;

namespace {

// Design sizes in twips: the window with and without a question, the panel of the lists and
// buttons at its foot, and the width.
constexpr int kHoeheMitFrage = 4845;
constexpr int kHoeheOhneFrage = 4140;
constexpr int kPanelHoehe = 3735;
constexpr int kVerzDialogBreite = 5400;

QString absolut(const QString& pfad)
{
    return QDir::cleanPath(QFileInfo(pfad).absoluteFilePath());
}

/// Whether the folder can be listed; otherwise the system's reason.
bool lesbar(const QString& pfad, QString* fehler)
{
    errno = 0;
    DIR* d = ::opendir(QFile::encodeName(pfad).constData());
    if (!d) {
        if (fehler)
            *fehler = Files::letzterFehler();
        return false;
    }
    ::closedir(d);
    return true;
}

/// The root paths of the mounted volumes that are folders (a single file can be mounted too),
/// sorted, so that a path finds the volume that holds it by the last root it starts with.
QStringList laufwerke()
{
    QStringList wurzeln;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && QFileInfo(v.rootPath()).isDir() && !wurzeln.contains(v.rootPath()))
            wurzeln << v.rootPath();
    wurzeln.sort();
    return wurzeln;
}

/// Whether the folder lies on the volume with the root path.
bool liegtAuf(const QString& pfad, const QString& wurzel)
{
    return wurzel == QLatin1String("/") || pfad == wurzel || pfad.startsWith(wurzel + u'/');
}

} // namespace

// --- directory list ---

Verzeichnisliste::Verzeichnisliste(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(12);
    setUniformRowHeights(true);
    // Not itemActivated: some styles activate on a single click, and a selection alone must
    // not move the list.
    // The list is rebuilt after the click has been handled: its entries go with the rebuild.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* eintrag) {
        QTimer::singleShot(0, this, [this, pfad = pfadVon(eintrag)] { oeffnen(pfad); });
    });
}

void Verzeichnisliste::oeffnen(const QString& pfad)
{
    QString fehler;
    if (!pfad.isEmpty() && !setPath(pfad, &fehler))
        Dialoge::MsgBox(fehler, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
}

void Verzeichnisliste::drawBranches(QPainter*, const QRect&, const QModelIndex&) const
{
    // Every level is open and stays so: no branch arrows, only the indentation.
}

void Verzeichnisliste::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        oeffnen(pfadVon(currentItem()));
        return;
    }
    QTreeWidget::keyPressEvent(e);
}

QString Verzeichnisliste::pfadVon(const QTreeWidgetItem* eintrag)
{
    return eintrag ? eintrag->data(0, Qt::UserRole).toString() : QString();
}

bool Verzeichnisliste::setPath(const QString& pfad, QString* fehler)
{
    const QString neu = absolut(pfad);
    if (!lesbar(neu, fehler))
        return false;
    m_pfad = neu;
    aktualisieren();
    return true;
}

void Verzeichnisliste::aktualisieren()
{
    clear();
    if (m_pfad.isEmpty())
        return;
    const QIcon offen = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon zu = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // The chain from the root down to the current folder, each one opened below the last.
    auto* eintrag = new QTreeWidgetItem(this, {QStringLiteral("/")});
    eintrag->setIcon(0, offen);
    eintrag->setData(0, Qt::UserRole, QStringLiteral("/"));
    QString bisher;
    for (const QString& teil : m_pfad.split(u'/', Qt::SkipEmptyParts)) {
        bisher += u'/' + teil;
        eintrag = new QTreeWidgetItem(eintrag, {teil});
        eintrag->setIcon(0, offen);
        eintrag->setData(0, Qt::UserRole, bisher);
    }
    QTreeWidgetItem* aktuell = eintrag;
    const QDir dir(m_pfad);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* kind = new QTreeWidgetItem(aktuell, {name});
        kind->setIcon(0, zu);
        kind->setData(0, Qt::UserRole, dir.filePath(name));
    }
    expandAll();
    setCurrentItem(aktuell);
    scrollToItem(aktuell);
}

// --- picker ---

frmVerzDialog::frmVerzDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmVerzDialog"));

    lblFrage = Fensterbau::element<QLabel>(this, "lblFrage");
    lblFrage->setWordWrap(true);
    lblFrage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont fett = lblFrage->font();
    fett.setBold(true);
    lblFrage->setFont(fett);

    m_panel = Fensterbau::element<QWidget>(this, "Frame1");
    Drive1 = Fensterbau::element<QComboBox>(m_panel, "Drive1");
    Drive1->addItems(laufwerke());
    Dir1 = Fensterbau::element<Verzeichnisliste>(m_panel, "Dir1");
    CmdVerzerstellen = Fensterbau::element<QPushButton>(m_panel, "CmdVerzerstellen");
    CmdAbbrechen = Fensterbau::element<QPushButton>(m_panel, "CmdAbbrechen");
    CmdOk = Fensterbau::knopf(m_panel, "CmdOk", QStringLiteral("OK"));
    CmdOk->setDefault(true);
    for (QPushButton* b : {CmdVerzerstellen, CmdAbbrechen})
        b->setAutoDefault(false);

    auto* panel = new QVBoxLayout(m_panel);
    panel->setContentsMargins(8, 8, 8, 8);
    panel->addWidget(Drive1);
    panel->addWidget(Dir1, 1);
    panel->addLayout(Fensterbau::knopfleiste({CmdVerzerstellen}, {CmdAbbrechen, CmdOk}));
    m_panel->setFixedHeight(Twips::px(kPanelHoehe));

    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    aussen->setSpacing(0);
    aussen->addWidget(lblFrage, 1);
    aussen->addWidget(m_panel);
    lblFrage->setContentsMargins(8, 8, 8, 0);

    Fensterbau::texte({{this, "VerzDialog_Verzwaehlen"}, {CmdVerzerstellen, "VerzDialog_Erstellen"},
                       {CmdAbbrechen, "VerzDialog_Abbrechen"}});

    // The list starts where the process stands, as a directory list does on its own.
    Dir1->setPath(QDir::currentPath());
    laufwerkWaehlen(Dir1->path());

    connect(Drive1, &QComboBox::currentIndexChanged, this, &frmVerzDialog::Drive1_Change);
    connect(Dir1, &QTreeWidget::currentItemChanged, this, [this] { laufwerkWaehlen(Dir1->path()); });
    Fensterbau::klicks(this, {{CmdVerzerstellen, &frmVerzDialog::CmdVerzerstellen_Click},
                              {CmdOk, &frmVerzDialog::CmdOk_Click},
                              {CmdAbbrechen, &frmVerzDialog::CmdAbbrechen_Click}});
}

QString frmVerzDialog::pfad() const
{
    return Dir1->path();
}

bool frmVerzDialog::laufwerkWaehlen(const QString& pfad)
{
    const QStringList wurzeln = laufwerke();
    for (qsizetype i = wurzeln.size() - 1; i >= 0; --i) {
        if (!liegtAuf(pfad, wurzeln[i]))
            continue;
        const int index = Drive1->findText(wurzeln[i]);
        if (index < 0)
            return false;
        const QSignalBlocker sperre(Drive1);
        Drive1->setCurrentIndex(index);
        m_laufwerk = index;
        return true;
    }
    return false;
}

void frmVerzDialog::laden()
{
    const QString start = G().ablauf.VerzStart;
    if (!start.isEmpty()) {
        const QString ziel = absolut(start);
        QString fehler;
        if (lesbar(ziel, &fehler) && !laufwerkWaehlen(ziel))
            fehler = QString::fromLocal8Bit(std::strerror(ENODEV));
        if (!fehler.isEmpty())
            Dialoge::MsgBox(fehler, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
        else
            Dir1->setPath(ziel);
    }

    // Without a question the window shows the panel only; a question longer than the design
    // room makes the window as much higher as it needs.
    const int breite = std::max(Twips::px(kVerzDialogBreite), m_panel->minimumSizeHint().width());
    int hoehe = Twips::px(kPanelHoehe);
    const bool frage = !lblFrage->text().isEmpty();
    lblFrage->setVisible(frage);
    if (frage)
        hoehe += std::max(Twips::px(kHoeheMitFrage - kHoeheOhneFrage), lblFrage->heightForWidth(breite) + 8);
    setFixedSize(breite, hoehe);

    if (const QScreen* s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void frmVerzDialog::Drive1_Change(int index)
{
    QString fehler;
    if (index >= 0 && Dir1->setPath(Drive1->itemText(index), &fehler)) {
        m_laufwerk = index;
        return;
    }
    Dialoge::MsgBox(fehler, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
    const QSignalBlocker sperre(Drive1);
    Drive1->setCurrentIndex(m_laufwerk);
}

void frmVerzDialog::CmdVerzerstellen_Click()
{
    const auto name = Dialoge::InputBox(QString(), t("VerzDialog_Name"), {}, this);
    if (!name || name->isEmpty())
        return;
    const QString neu = Dir1->path() + u'/' + *name;
    errno = 0;
    if (::mkdir(QFile::encodeName(neu).constData(), 0777) != 0) {
        Dialoge::MsgBox(Files::letzterFehler(), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
        return;
    }
    Dir1->aktualisieren();
}

void frmVerzDialog::CmdOk_Click()
{
    G().ablauf.VerzAuswahl = Dir1->path();
    accept();
}

void frmVerzDialog::CmdAbbrechen_Click()
{
    G().ablauf.VerzAuswahl.clear();
    accept();
}

void frmVerzDialog_zeigen(const QString& frage, QWidget* parent)
{
    frmVerzDialog d(parent);
    d.lblFrage->setText(frage);
    d.laden();
    d.exec();
}
