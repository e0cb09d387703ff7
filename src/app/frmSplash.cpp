/*
 * Builds a frameless splash window whose content is one gradient frame as large as the window,
 * holding the title, the version text, an optional picture read from the program directory, two
 * texts in the chosen language and the operating system's name, and then centres it. Any key or
 * mouse press closes it, whether it reaches the window directly or the frame through the event
 * filter. Because the window deletes itself on close, closeEvent is the one place that records in
 * the shared run state that the splash has gone.
 */
#include "app/frmSplash.h"

#include "app/Start.h"
#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "core/Twips.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QSysInfo>

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    // Every way of closing also deletes the window, so a pointer to it must not be used once it
    // has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(Twips::px(6000), Twips::px(3675));
    setStyleSheet(QStringLiteral("#Frame1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                 " stop:0 #f4f8fb, stop:1 #c9dbe8); border: 1px solid #406080; }"));

    auto* frame = Fensterbau::element<QFrame>(this, "Frame1");
    frame->setGeometry(rect());
    // The frame covers the whole window, so it receives the clicks first; the filter sends them to
    // close() as well.
    frame->installEventFilter(this);

    auto* titel = new QLabel(QStringLiteral("Zembra-Control"), frame);
    titel->setStyleSheet(QStringLiteral("font: bold 22pt 'DejaVu Sans'; color: #204060;"));
    titel->move(Twips::px(300), Twips::px(300));
    titel->adjustSize();

    lblVersion = Fensterbau::label(frame, "lblVersion", QStringLiteral("Version ") + Versionstext());
    lblVersion->setStyleSheet(QStringLiteral("font: bold 12pt 'DejaVu Sans';"));
    lblVersion->move(Twips::px(300), Twips::px(900));
    lblVersion->adjustSize();

    imgOEM = Fensterbau::element<QLabel>(frame, "imgOEM");
    imgOEM->setGeometry(Twips::px(3200), Twips::px(700), Twips::px(2505), Twips::px(1500));
    const QPixmap oem(G().Programmpfad + QStringLiteral("OEM.gif"));
    // A missing or unreadable file gives a null pixmap and leaves the label empty; otherwise the
    // picture is fitted into the label's box with its proportions kept.
    if (!oem.isNull())
        imgOEM->setPixmap(oem.scaled(imgOEM->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    // The two small texts at the lower left, in the chosen language.
    info1 = Fensterbau::label(frame, "info1", Sprachtext(QStringLiteral("Splash_Info1")));
    info1->move(Twips::px(300), Twips::px(2800));
    info1->adjustSize();
    info2 = Fensterbau::label(frame, "info2", Sprachtext(QStringLiteral("Splash_Info2")));
    info2->setStyleSheet(QStringLiteral("font-size: 8pt; color: #406080;"));
    info2->move(Twips::px(300), Twips::px(3060));
    info2->adjustSize();

    OS = Fensterbau::label(frame, "OS", QSysInfo::prettyProductName());
    OS->setAlignment(Qt::AlignRight);
    OS->setGeometry(Twips::px(2000), Twips::px(3300), Twips::px(3800), Twips::px(250));

    Einzelfenster::bildschirmmitte(this);
}

void frmSplash::keyPressEvent(QKeyEvent*)
{
    close();
}

void frmSplash::mousePressEvent(QMouseEvent*)
{
    close();
}

bool frmSplash::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress) {
        close();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void frmSplash::closeEvent(QCloseEvent* e)
{
    // Each close path passes through here: key, click, filter or an outside close().
    G().ablauf.Splash_geschlossen = true;
    e->accept();
}
