#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

// The breathing parameters of the dynamic breathing test: stroke volume and frequency of the
// breathing simulator. OK keeps the volume and the cycle length for the electronics' start-up
// and prepares live measurement window 1; the dialog then closes.
class frmDynBeat final : public QWidget
{
    Q_OBJECT
public:
    explicit frmDynBeat(QWidget* parent = nullptr);

    /// Applies the frequency text: cycle length and the list of measuring durations.
    void Hubfreq_Click();
    void Command1_Click();

    QComboBox* HubVol = nullptr;
    QComboBox* Hubfreq = nullptr;
    QComboBox* Messdauer = nullptr;
    QLabel* Zyklus = nullptr;
    QPushButton* Command1 = nullptr; // OK

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

/// Shows the dialog, creating it (with its defaults) when it is not open.
frmDynBeat& frmDynBeat_zeigen();
/// The open dialog, nullptr when none is.
frmDynBeat* frmDynBeat_offen();
