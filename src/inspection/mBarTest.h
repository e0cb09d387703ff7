#pragma once

#include "inspection/Schrittdialog.h"

class QLabel;
class QPushButton;

// The leak-test step of an inspection (method 1): on the electronics bench the electronics run
// the test and the operator judges the volume; on the converter bench the dialog counts the
// step's seconds and judges window 1's breathing-pressure extremes against the step's limits.
class mBarTest final : public Schrittdialog
{
    Q_OBJECT
public:
    explicit mBarTest(QWidget* parent = nullptr);

    /// Loads the test for the running step; false when the dialog closed at once.
    bool laden();
    int DauerMax() const { return m_pruefung.DauerMax(); }
    const Dichtigkeitspruefung& pruefung() const { return m_pruefung; }

    QLabel* dauer = nullptr;
    QLabel* druck = nullptr;
    QLabel* hinweis = nullptr;
    QPushButton* Command1 = nullptr; // cancel

private:
    void Timer1_Timer();
    void Command1_Click();
    void anzeigen();

    Dichtigkeitspruefung m_pruefung;
};

/// Shows the leak test for the running step (a new instance; an earlier one is closed).
mBarTest* mBarTest_zeigen();
