#include "inspection/mBarTest.h"

#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Sprache.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using Sprache::t;

mBarTest::mBarTest(QWidget* parent)
    : Schrittdialog(parent), m_pruefung(G().cfg.Banktyp, G().cfg.Einheitenfaktor)
{
    setObjectName(QStringLiteral("mBarTest"));
    setWindowTitle(t("mBarTest_Titel"));

    hinweis = Fensterbau::label(this, "hinweis");
    hinweis->setWordWrap(true);
    hinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hinweis->setMinimumSize(217, 49);
    rahmenBauen(dauer, druck, Command1, t("mBarTest_Druck"), QStringLiteral("mbar"), hinweis, QSize(234, 172));

    connect(Timer1, &QTimer::timeout, this, &mBarTest::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &mBarTest::Command1_Click);
}

bool mBarTest::laden()
{
    // Preparing window 1 (mess_init) lets it sample again, so the bench is borrowed after it.
    ladenBeginnen();
    // The electronics' replies are the dialog's alone while it runs. On the converter bench the
    // live loop goes on: it is what moves the extremes the test judges.
    if (G().cfg.Banktyp == 1)
        bankAusleihen();
    zentrieren();
    const Schrittaktion a = m_pruefung.laden(Pruefung::laufend());
    dauer->setText(QStringLiteral("0"));
    druck->setText(Fenster1_werte().Atem);
    ausfuehren(a);
    if (geschlossen())
        return false;
    taktSetzen(m_pruefung.taktLaeuft());
    return true;
}

void mBarTest::Timer1_Timer()
{
    Timer1->stop();
    const Fensterwerte w = Fenster1_werte();
    if (G().cfg.Banktyp != 1)
        druck->setText(w.Atem);
    const Schrittaktion a = m_pruefung.takt(empfangen(), w, Pruefung::laufend());
    anzeigen();
    ausfuehren(a, [this](bool ja) { return m_pruefung.antwort(ja, Pruefung::laufend()); });
    taktSetzen(m_pruefung.taktLaeuft());
}

void mBarTest::Command1_Click()
{
    ausfuehren(m_pruefung.abbrechen(Pruefung::laufend()));
}

void mBarTest::anzeigen()
{
    dauer->setText(QString::number(m_pruefung.dauer()));
    hinweis->setText(m_pruefung.hinweis());
}

mBarTest* mBarTest_zeigen()
{
    mBarTest* d = Schrittdialog_neu<mBarTest>();
    if (!d->laden())
        return nullptr;
    d->show();
    return d;
}
