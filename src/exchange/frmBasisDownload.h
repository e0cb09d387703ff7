#pragma once

#include "exchange/Uebertragungstakt.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <functional>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QTimer;
class Uhr;

/// Lines of a file as the old line reader gave them: a line ends at CR LF or at a CR alone (an
/// LF alone stays inside the line); each line is followed by CR LF. nachZeilen is called after
/// every 500 lines and may stop the reading by returning false.
QString Zeilen_mit_CRLF(const QString& inhalt, const std::function<bool()>& nachZeilen = {});

/// True for a file name that the file mode takes: any folder, "ZCBasisDat", exactly six
/// characters and ".txt", in exactly this case.
bool Basisdatei_Name_passt(const QString& pfad);

// The basis-data window: brings the supplier's basis-data text into memory (from a chosen file,
// or from the supplier's web server) and imports it, then tells the result and closes itself.
// Its worker ticks every 2000 ms; a download request without data times out after 30000 ms.
class frmBasisDownload : public QDialog, public Uebertragungstakt<frmBasisDownload, 2000, 30000>
{
    Q_OBJECT
public:
    explicit frmBasisDownload(QWidget* parent = nullptr);
    ~frmBasisDownload() override;

    /// True: the user picks a file; false: the text is downloaded. Set before anzeigen().
    bool NurDateiEinlesen = false;

    /// Loads the window (the file dialog in file mode), starts the worker and shows the window
    /// modally until it has told its result and closed itself.
    void anzeigen();

    /// Whether a wrong answer of the server has been written to the log in this program run.
    static bool antwortProtokolliert();

    QLabel* lblStatus = nullptr;
    QLabel* lblAktVerz = nullptr;
    QProgressBar* pb1 = nullptr;
    Uhr* Zeiger = nullptr; // the clock: face and hand
    QPushButton* CmdCancel = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void laden();
    void Timer1_Timer();
    bool dateiLesen();
    void anfrageA();
    void antwortA(QNetworkReply* r);
    void antwortB(QNetworkReply* r);
    QNetworkReply* holen(const QString& pfad, void (frmBasisDownload::*weiter)(QNetworkReply*));
    void nochmal();
    void statusZeigen(const QString& text);
    void importAusfuehren();
    void beenden(bool abgebrochen);
    void ereignisse(bool sofort);

    QString m_verbindung;
    int m_hoehe = 0; // the design height, which the window never falls below
    QNetworkAccessManager* m_netz = nullptr;
    bool m_abbruch = false;
    bool m_fehler = false;
    bool m_fertig = false;
    QString m_datei;
    QString m_text; // the loaded text
    bool m_rohMitZeilenende = false; // file mode: the file's bytes end with a line end
    QElapsedTimer m_letzteEreignisse;
};
