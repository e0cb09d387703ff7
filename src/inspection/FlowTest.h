#pragma once

#include "inspection/Schrittdialog.h"

class QLabel;
class QPushButton;

// The flow-test step of an inspection (method 3): the operator releases the flow and clicks the
// red prompt; the dialog shows window 1's middle pressure every second and, once the step's
// seconds have passed, asks whether the flow reached the step's value.
class FlowTest final : public Schrittdialog
{
    Q_OBJECT
public:
    explicit FlowTest(QWidget* parent = nullptr);

    /// Loads the test: prompt shown, clock off, window 1's labels emptied.
    void laden();
    const Durchsatzpruefung& pruefung() const { return m_pruefung; }

    QLabel* dauer = nullptr;
    QLabel* druck = nullptr;
    QLabel* Label1 = nullptr; // the prompt; a click starts the clock
    QPushButton* Command1 = nullptr; // cancel

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Label1_Click();
    void Timer1_Timer();
    void Command1_Click();

    Durchsatzpruefung m_pruefung;
};

/// Shows the flow test for the running step (a new instance; an earlier one is closed).
FlowTest* FlowTest_zeigen();
