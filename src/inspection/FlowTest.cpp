#include "inspection/FlowTest.h"

#include "core/Sprache.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

QString t(const char* k)
{
    return Sprachtext(QLatin1String(k));
}

QLabel* zahlfeld(QWidget* eltern, const char* name)
{
    auto* l = new QLabel(eltern);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(70);
    return l;
}

} // namespace

FlowTest::FlowTest(QWidget* parent)
    : Schrittdialog(parent)
{
    setObjectName(QStringLiteral("FlowTest"));
    setWindowTitle(t("FlowTest_Titel"));

    dauer = zahlfeld(this, "dauer");
    druck = zahlfeld(this, "druck");
    Label1 = new QLabel(t("FlowTest_Hinweis"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setCursor(Qt::PointingHandCursor);
    QPalette p = Label1->palette();
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label1->setPalette(p);
    Label1->installEventFilter(this);
    Command1 = new QPushButton(t("Schritt_Abbruch"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(t("Schritt_Dauer"), this), 0, 0);
    g->addWidget(dauer, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("s"), this), 0, 2);
    g->addWidget(new QLabel(t("FlowTest_Hochdruck"), this), 1, 0);
    g->addWidget(druck, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("bar"), this), 1, 2);
    g->addWidget(Label1, 2, 0, 1, 3);
    g->addWidget(Command1, 3, 1, 1, 2);
    g->setColumnStretch(1, 1);
    setFixedSize(sizeHint().expandedTo(QSize(234, 152)));

    connect(Timer1, &QTimer::timeout, this, &FlowTest::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &FlowTest::Command1_Click);
}

void FlowTest::laden()
{
    taktSetzen(false);
    Fenster1_holen();
    Fenster1_vorbereiten();
    dauer->setText(QStringLiteral("0"));
    Label1->show();
    zentrieren();
    druck->setText(Fenster1_werte().Mittel);
}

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
    static QPointer<FlowTest> einziger;
    if (einziger) {
        einziger->close();
        delete einziger.data();
    }
    auto* d = new FlowTest;
    einziger = d;
    d->laden();
    d->show();
    return d;
}
