/*
 * Runs the upload: it reads the stored cut-off from the settings file, asks for a cut-off no later
 * than that, stores it, and writes the export file through its own database connection while a
 * status window shows progress per table. Only after the export file is written does the transfer
 * window open. A failed export shows an error box and stops there. The stored cut-off moves to the
 * present moment only when the export arrived with every picture.
 */
#include "exchange/Webupload.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Sprache.h"
#include "core/Status.h"
#include "exchange/Uploadexport.h"
#include "exchange/frmFTPtransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>

using Sprache::t;

namespace {

// Section and key of the settings file that hold the cut-off, always written through
// Upload_Schluesseltext.
const QString kUpload = QStringLiteral("Upload");
const QString kDatum = QStringLiteral("Datum");

void fehler(const QString& text)
{
    Dialoge::MsgBox(text, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler);
}

// Writes the export file; false (after telling why) when it could not be written.
bool exportieren(const QDateTime& stichtag)
{
    // QSaveFile keeps any earlier zembraexp.txt until commit; cancelWriting drops the new bytes
    // when the export fails.
    const QString datei = QDir(G().cfg.Pufferverzeichnis).filePath(QStringLiteral("zembraexp.txt"));
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly)) {
        fehler(f.errorString());
        return false;
    }

    // A name unique to each call, so this export opens a connection of its own.
    const QString verbindung = QStringLiteral("Webupload_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Uploadexport e;
    {
        QSqlDatabase db = DB_oeffnen(verbindung);
        // QPointer because the status window may close and be deleted while events are processed;
        // each use checks it first.
        QPointer<Status> status = new Status(Messhauptfenster_widget());
        status->setWindowTitle(t("Upload_StatusTitel"));
        status->Gauge1->hide();
        status->Label->setText(t("Upload_StatusText"));
        status->Label->show();
        // The line of description is longer than the window's usual width: the window grows
        // with it, staying centred.
        const int mehr = std::max(0, status->Label->sizeHint().width() - status->Label->width());
        // Example: a label wanting 500 px in a 400 px label gives mehr = 100, so the window, the
        // label and Gauge2 each grow by 100 and the window is centred on its old middle.
        if (mehr > 0) {
            const QPoint mitte = status->geometry().center();
            status->setFixedWidth(status->width() + mehr);
            for (QWidget* w : {static_cast<QWidget*>(status->Label), static_cast<QWidget*>(status->Gauge2)})
                w->resize(w->width() + mehr, w->height());
            status->move(mitte - status->rect().center());
        }
        status->Gauge2->setRange(0, 100);
        status->Gauge2->setValue(0);
        status->show();
        QCoreApplication::processEvents();
        if (db.isOpen()) {
            e = Uploadexport_schreiben(db, stichtag, G().ident.Stationsnummer, QDateTime::currentDateTime(),
                                       [&](int tabelle) {
                                           if (status)
                                               status->Gauge2->setValue(tabelle * 100 / 6);
                                           QCoreApplication::processEvents();
                                       });
        } else {
            e.fehler = db.lastError().text();
        }
        if (status)
            status->close();
    }
    // The block has ended, so the local QSqlDatabase handle no longer exists when the connection
    // is closed.
    DB_schliessen(verbindung);
    if (!e.ok()) {
        f.cancelWriting();
        fehler(e.fehler);
        return false;
    }
    if (f.write(e.daten) != e.daten.size() || !f.commit()) {
        fehler(f.errorString());
        return false;
    }
    return true;
}

} // namespace

void Webupload_erstellen()
{
    const QString gespeichert = INI_lesen(kUpload, kDatum, {});
    // Without a readable stored date, the bound is 1.1.2000 0:00 and that text is proposed.
    QDateTime letzter = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    QString vorschlag = QStringLiteral("1.1.2000 0:00");
    if (const auto d = Upload_Datum_lesen(gespeichert)) {
        letzter = *d;
        vorschlag = Upload_Vorschlag(gespeichert, *d);
    }

    // A later date than the last upload would leave out records changed in between.
    QDateTime stichtag;
    for (;;) {
        const auto antwort = Dialoge::InputBox(t("Upload_Msgbox1") + u' ' + t("Upload_Msgbox2"), t("Upload_Titel"),
                                               vorschlag, Messhauptfenster_widget());
        const auto d = antwort ? Upload_Datum_lesen(*antwort) : std::nullopt;
        // Cancel or a text that is no date ends the upload before anything is stored or written.
        if (!d)
            return;
        if (*d > letzter) {
            Dialoge::MsgBox(t("Upload_DatumZuSpaet"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung);
            continue;
        }
        stichtag = *d;
        break;
    }
    // Stored before the export, so a failed export or transfer still leaves this date as the next
    // proposal.
    INI_schreiben(kUpload, kDatum, Upload_Schluesseltext(stichtag));

    if (!exportieren(stichtag))
        return;

    bool angekommen = false;
    bool bilderVollstaendig = false;
    {
        frmFTPtransfer w(Messhauptfenster_widget());
        w.exec();
        // Any outcome of the transfer other than a sent export keeps the cut-off stored above.
        angekommen = w.exportGesendet();
        bilderVollstaendig = w.bilderVollstaendig();
    }
    // Only an export that the server took, with every picture, moves the cut-off: otherwise the
    // next upload starts again from the confirmed date and nothing since then is left behind.
    // The transfer window has already told which pictures are missing.
    if (angekommen && bilderVollstaendig)
        INI_schreiben(kUpload, kDatum, Upload_Schluesseltext(QDateTime::currentDateTime()));
    else if (!angekommen)
        Dialoge::MsgBox(t("Upload_keinFTP"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung);
}
