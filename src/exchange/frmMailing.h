#pragma once

#include <QString>
#include <QWidget>

class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The maintenance mailing: lists the regulators due in a date range with their owners, lets the
// user tick whom to write to, and makes one merged letter per ticked row, saved as a mail draft
// or sent at once. A child window of the main window.
class frmMailing : public QWidget
{
    Q_OBJECT
public:
    explicit frmMailing(QWidget* parent = nullptr);
    ~frmMailing() override;

    /// The folder of the mail drafts in the data directory.
    static QString Entwurfsordner();

    QGroupBox* frmSettings = nullptr;
    QLabel* lblFrom = nullptr;
    QLabel* lblUntil = nullptr;
    QDateTimeEdit* dtpFrom = nullptr;
    QDateTimeEdit* dtpUntil = nullptr;
    QRadioButton* optSave = nullptr;
    QRadioButton* optSend = nullptr;
    QPushButton* cmdChooseAll = nullptr;
    QString cmdChooseAllTag; // "Selected" while the button offers to clear all rows
    QTableWidget* Grid = nullptr;
    QPushButton* cmdAct = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdStart = nullptr;

    /// Rebuilds the list for the date range (the Refresh button).
    void aktualisieren();

private:
    void cmdChooseAll_Click();
    void cmdStart_Click();
    void zelleGeaendert(int zeile, int spalte);

    QString m_verbindung;
    bool m_flag = true; // false while rows are rewritten by the program
};

/// Shows the mailing window, bringing it to the front when it is open.
void frmMailing_zeigen();
