/*
 * Builds the About dialog, together with the two text lines it shows for the program version and
 * the database version. The dialog is frameless and fixed in size, so a styled frame inside it
 * draws the border, and all widgets sit in nested layouts on that frame. It shows the station
 * number, the revisor, the database version and the manufacturer's address. OK closes it with
 * accept; either link first stores its address in gewaehlteAdresse for the caller to act on and
 * then accepts as well.
 */
#include "app/frmAbout.h"

#include "app/Hersteller.h"
#include "core/Datenbank.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "core/Twips.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// For 3, 2 and 17 this gives "Version 3.2 build 17".
QString About_Versionszeile(int major, int minor, int revision)
{
    return QStringLiteral("Version %1.%2 build %3").arg(major).arg(minor).arg(revision);
}

QString About_Datenbankzeile(const QVariant& version)
{
    // An invalid or null value leaves "Version " with nothing after it.
    return QStringLiteral("Version ") + (version.isValid() && !version.isNull() ? version.toString() : QString());
}

namespace {

// A label that acts as a link: underlined, a hand cursor, and a click reports the address.
QLabel* link(QWidget* eltern, const char* name, const QString& text, const QString& adresse)
{
    using Fensterbau::label;
    // Address and text are escaped so that characters such as "&" or quotes cannot break the
    // anchor markup.
    auto* l = label(eltern, name, QStringLiteral("<a href=\"%1\" style=\"color:#0645ad\">%2</a>")
                                      .arg(adresse.toHtmlEscaped(), text.toHtmlEscaped()));
    l->setTextFormat(Qt::RichText);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The label does not open the address itself; linkActivated reports it, so the dialog can hand
    // it to its caller.
    l->setOpenExternalLinks(false);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

} // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    using Fensterbau::label;
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);
    // The fixed size leaves the layouts no room to grow, so longer translated texts must fit
    // within it.
    setFixedSize(Twips::px(6000), Twips::px(3675));

    // The border the window has not: a frame drawn inside it, with the start picture's colours.
    auto* rahmen = Fensterbau::element<QFrame>(this, "rahmen");
    rahmen->setFrameShape(QFrame::Box);
    rahmen->setStyleSheet(QStringLiteral("QFrame#rahmen { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                                         "stop:0 #ffffff, stop:1 #dce6f2); border: 1px solid #5a6e8c; }"));
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    aussen->addWidget(rahmen);

    auto* bild = label(rahmen, "imgLogo", {});
    const QPixmap logo(G().Programmpfad + QStringLiteral("OEM.gif"));
    // Without a readable logo file, the picture label stays empty.
    if (!logo.isNull())
        bild->setPixmap(logo.scaledToHeight(Twips::px(900), Qt::SmoothTransformation));

    auto* titel = label(rahmen, "lblTitel", QStringLiteral("Zembra-Control"));
    titel->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: #1f3a60;"));
    lblVersion = label(rahmen, "lblVersion",
                       About_Versionszeile(ZEMBRA_VERSION_MAJOR, ZEMBRA_VERSION_MINOR, ZEMBRA_VERSION_REVISION));
    QFont fett = lblVersion->font();
    fett.setBold(true);
    lblVersion->setFont(fett);

    lblUserID = label(rahmen, "lblUserID", QStringLiteral("User-ID:"));
    lblUserID1 = label(rahmen, "lblUserID1", G().ident.Stationsnummer);
    lblFirma = label(rahmen, "lblFirma", Sprachtext(QStringLiteral("Searchadress_ListeSP1")) + u':');
    lblFirma1 = label(rahmen, "lblFirma1", G().ident.Revisor);
    LblDatenbank = label(rahmen, "LblDatenbank", Sprachtext(QStringLiteral("About_Datenbank")) + u':');
    lblDbVersion = label(rahmen, "lblDbVersion", About_Datenbankzeile(Systemmeldung_lesen(int16_t{100})));

    auto* kopf = new QVBoxLayout;
    kopf->addWidget(titel);
    kopf->addWidget(lblVersion);
    kopf->addStretch();
    auto* oben = new QHBoxLayout;
    // Stretch 1 gives the title column the spare width and keeps the logo at the right edge.
    oben->addLayout(kopf, 1);
    oben->addWidget(bild, 0, Qt::AlignTop | Qt::AlignRight);

    auto* werte = new QGridLayout;
    werte->setHorizontalSpacing(Twips::px(150));
    werte->addWidget(lblUserID, 0, 0);
    werte->addWidget(lblUserID1, 0, 1);
    werte->addWidget(lblFirma, 1, 0);
    werte->addWidget(lblFirma1, 1, 1);
    werte->addWidget(LblDatenbank, 2, 0);
    werte->addWidget(lblDbVersion, 2, 1);
    // Only the value column stretches, so the captions keep their natural width.
    werte->setColumnStretch(1, 1);

    auto* adresse = new QVBoxLayout;
    adresse->setSpacing(0);
    adresse->addWidget(label(rahmen, "lblHersteller", Hersteller::name));
    adresse->addWidget(label(rahmen, "lblStrasse", Hersteller::strasse));
    adresse->addWidget(label(rahmen, "lblOrt", Hersteller::ort + QStringLiteral(", ") + Hersteller::land));
    adresse->addWidget(label(rahmen, "lblTelefon", QStringLiteral("Tel. ") + Hersteller::telefon));
    adresse->addWidget(label(rahmen, "lblFax", QStringLiteral("Fax ") + Hersteller::fax));
    // The web address is both the shown text and the reported address.
    lblMorantek = link(rahmen, "lblMorantek", Hersteller::webadresse, Hersteller::webadresse);
    // The mailto prefix is reported along with the address, so the caller can tell the mail link
    // from the web link.
    lblEmail = link(rahmen, "lblEmail", QStringLiteral("E-Mail: ") + Hersteller::email,
                    QStringLiteral("mailto:") + Hersteller::email);
    adresse->addWidget(lblMorantek);
    adresse->addWidget(lblEmail);

    cmdOK = Fensterbau::knopf(rahmen, "cmdOK", Sprachtext(QStringLiteral("About_OK")));
    // As the default button, it is pressed by Enter unless another button has the focus.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    auto* unten = new QHBoxLayout;
    unten->addLayout(adresse, 1);
    unten->addWidget(cmdOK, 0, Qt::AlignBottom);

    auto* innen = new QVBoxLayout(rahmen);
    innen->setContentsMargins(Twips::px(240), Twips::px(150), Twips::px(240), Twips::px(150));
    innen->addLayout(oben);
    innen->addLayout(werte);
    innen->addSpacing(Twips::px(60));
    innen->addLayout(unten);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(lblMorantek, &QLabel::linkActivated, this, &frmAbout::linkGewaehlt);
    connect(lblEmail, &QLabel::linkActivated, this, &frmAbout::linkGewaehlt);
    cmdOK->setFocus();
}

void frmAbout::linkGewaehlt(const QString& adresse)
{
    // OK and a link both accept the dialog, so after it closes only the stored address tells the
    // two apart.
    gewaehlteAdresse = adresse;
    accept();
}
