/*
 * Runs the flow-test step on Schrittdialog: the constructor builds the red prompt and the frame of
 * seconds, pressure and cancel button. A release on the prompt starts the test's clock in
 * m_pruefung. Each Timer1 tick advances the test, refreshes the seconds and window 1's middle
 * pressure, and runs the action the test returns. Command1 runs the test's abort action.
 */
#include "inspection/FlowTest.h"

#include "core/Fensterbau.h"
#include "core/Sprache.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using Sprache::t;

FlowTest::FlowTest(QWidget* parent)
    : Schrittdialog(parent)
{
    setObjectName(QStringLiteral("FlowTest"));
    setWindowTitle(t("FlowTest_Titel"));

    Label1 = Fensterbau::label(this, "Label1", t("FlowTest_Hinweis"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setCursor(Qt::PointingHandCursor);
    Fensterbau::farbe(Label1, QColor(255, 0, 0));
    Label1->installEventFilter(this);
    rahmenBauen(dauer, druck, Command1, t("FlowTest_Hochdruck"), QStringLiteral("bar"), Label1, QSize(234, 152));

    connect(Timer1, &QTimer::timeout, this, &FlowTest::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &FlowTest::Command1_Click);
}

void FlowTest::laden()
{
    ladenBeginnen();
    dauer->setText(QStringLiteral("0"));
    Label1->show();
    zentrieren();
    druck->setText(Fenster1_werte().Mittel);
}

// QLabel has no click signal, so a mouse release on the prompt becomes Label1_Click, and the event
// still reaches the base filter.
bool FlowTest::eventFilter(QObject* o, QEvent* e)
{
    if (o == Label1 && e->type() == QEvent::MouseButtonRelease)
        Label1_Click();
    return Schrittdialog::eventFilter(o, e);
}

void FlowTest::Label1_Click()
{
    m_pruefung.startKlick();
    Label1->hide();
    taktSetzen(m_pruefung.taktLaeuft());
}

void FlowTest::Timer1_Timer()
{
    // The timer stays stopped while the tick's action runs; taktSetzen starts it again only when
    // the test's clock still runs.
    Timer1->stop();
    const Schrittaktion a = m_pruefung.takt(Pruefung::laufend());
    dauer->setText(QString::number(m_pruefung.dauer()));
    druck->setText(Fenster1_werte().Mittel);
    ausfuehren(a, [this](bool ja) { return m_pruefung.antwort(ja); });
    taktSetzen(m_pruefung.taktLaeuft());
}

void FlowTest::Command1_Click()
{
    ausfuehren(m_pruefung.abbrechen());
}

FlowTest* FlowTest_zeigen()
{
    FlowTest* d = Schrittdialog_neu<FlowTest>();
    d->laden();
    d->show();
    return d;
}
