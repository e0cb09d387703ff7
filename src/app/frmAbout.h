#pragma once

#include <QDialog>
#include <QString>
#include <QVariant>

class QLabel;
class QPushButton;

/// "Version <major>.<minor> build <revision>", the numbers without leading zeros.
QString About_Versionszeile(int major, int minor, int revision);
/// "Version " and the schema version as Systemmeldung_lesen gives it: "ERR" when it could not
/// be read, nothing after "Version " when there is no version row.
QString About_Datenbankzeile(const QVariant& version);

// The About box: program version, the installation's identity, the database's schema version and
// the maker's contact lines with two links. A click on a link closes the box; the caller then
// opens the link (gewaehlteAdresse).
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    /// The address of the link that closed the box (empty when it closed by OK, Enter or Escape).
    QString gewaehlteAdresse;

    QLabel* lblVersion = nullptr;
    QLabel* lblUserID = nullptr;
    QLabel* lblUserID1 = nullptr;
    QLabel* lblFirma = nullptr;
    QLabel* lblFirma1 = nullptr;
    QLabel* LblDatenbank = nullptr;
    QLabel* lblDbVersion = nullptr;
    QLabel* lblMorantek = nullptr;
    QLabel* lblEmail = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    void linkGewaehlt(const QString& adresse);
};
