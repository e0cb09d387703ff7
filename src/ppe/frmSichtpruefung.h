#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The visual inspection: are all parts there and without visible outer damage? The answer and
// its remark go into the first row of the respiratory-protection sheet; the dialog then hides
// and keeps its remark. Its close box discards it.
class frmSichtpruefung final : public QWidget
{
    Q_OBJECT
public:
    explicit frmSichtpruefung(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Bemerk = nullptr;
    QPushButton* Command1 = nullptr; // passed
    QPushButton* Command2 = nullptr; // failed

private:
    void melden(bool bestanden);
};

/// Shows the visual inspection as it was left, creating it when it is not open.
frmSichtpruefung& frmSichtpruefung_zeigen();
/// The open dialog (shown or hidden), nullptr when none is.
frmSichtpruefung* frmSichtpruefung_offen();
