#pragma once

#include "exchange/Uebertragungstakt.h"

#include <QDialog>
#include <QString>

#include <array>

class QDateTime;
class QLabel;
class QProgressBar;
class QPushButton;
class QSqlDatabase;
class QTimer;
class Uhr;

namespace Curl {
struct Ergebnis;
}

// The transfer window of the upload: sends the export file under the station's name to the
// supplier's FTP server, then the pictures of the measurements since the cut-off. While the
// export cannot be sent it shows a waiting display and tries again every tick. The worker
// ticks every 1000 ms; connecting and each answer of the server time out after 15000 ms.
class frmFTPtransfer : public QDialog, public Uebertragungstakt<frmFTPtransfer, 1000, 15000>
{
    Q_OBJECT
public:
    explicit frmFTPtransfer(QWidget* parent = nullptr);
    ~frmFTPtransfer() override;

    /// 1 once the file being sent has reported progress, 0 on loading and before each
    /// measurement's pictures; the upload may read it after the window has closed.
    static int FTP_gestartet;

    /// True once the server took the export file: only then has the upload arrived.
    bool exportGesendet() const { return m_exportGesendet; }
    /// Pictures of the measurements since the cut-off that did not reach the server: refused,
    /// lost with the connection, or left out by a close during the pictures.
    int fehlendeBilder() const { return m_fehlendeBilder; }
    /// True when every picture since the cut-off reached the server. False also when the
    /// measurements since the cut-off could not be listed: then nobody knows what is missing.
    bool bilderVollstaendig() const { return !m_bilderUngewiss && m_fehlendeBilder == 0; }

    /// Sends one file: `ordner` + `datei` under `entfernt`. "keine Verbindung" when no connection
    /// or login could be made, "Daten wurden nicht übertragen" when the server did not take it;
    /// with `still` the failure only comes back as false.
    bool ftpsenden(QString ordner, const QString& datei, const QString& entfernt, bool still = false);

    QLabel* LblTransfer = nullptr;
    Uhr* Zeiger = nullptr; // clock face (Shape1) and hand
    QLabel* LblAnmelden = nullptr;
    std::array<QLabel*, 3> lblInfo{};
    QProgressBar* gauge1 = nullptr;
    QPushButton* cmdClose = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void reject() override;
    void closeEvent(class QCloseEvent* e) override;

private:
    void Timer1_Timer();
    void cmdClose_Click();
    void fortschritt(qint64 gesamt, qint64 gesendet);
    void wartenAnzeigen();
    void fertigAnzeigen();
    void bilderSenden(QSqlDatabase& db, const QDateTime& stichtag);
    void schliessen();

    QString m_verbindung;
    QString m_server;
    int m_port = 21;
    QString m_pfad;
    QString m_benutzer;
    QString m_kennwort;
    bool m_beschaeftigt = false;
    bool m_schliessenAngefordert = false;
    bool m_exportGesendet = false;
    int m_fehlendeBilder = 0;
    bool m_bilderUngewiss = false; // the measurements since the cut-off could not be listed
    bool m_geschlossen = false;
    QString m_dateiname; // the file being sent, for LblTransfer
};
