#include "ppe/frmDynBeat.h"

#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Zahlen.h"
#include "measure/Messfensterregister.h"
#include "ppe/Atemschutzpruefung.h"
#include "ppe/Fensterhilfe.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <exception>

frmDynBeat::frmDynBeat(QWidget* parent)
    : QWidget(parent)
{
    Fensterbau::festesFenster(this, QStringLiteral("frmDynBeat"), QStringLiteral("Dynamische Beatmung"), 4170, 2655);

    // Four lines of label, field and unit.
    const auto zeile = [this](int n, const QString& beschriftung, QWidget* feld, const QString& einheit) {
        const int y = 120 + n * 420;
        Fensterbau::platzieren(new QLabel(beschriftung, this), 120, y + 30, 1300, 315);
        Fensterbau::platzieren(feld, 1440, y, 1080, 345);
        Fensterbau::platzieren(new QLabel(einheit, this), 2640, y + 30, 1500, 315);
    };
    const auto liste = [this](const char* name, const QString& text) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setEditText(text);
        // Enter in a field presses OK, as everywhere else in the dialog.
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
        return c;
    };
    HubVol = liste("HubVol", QStringLiteral("2000"));
    Hubfreq = liste("Hubfreq", QStringLiteral("25"));
    Messdauer = liste("Messdauer", QString());
    Zyklus = new QLabel(this);
    Zyklus->setObjectName(QStringLiteral("Zyklus"));
    Zyklus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Zyklus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zeile(0, QStringLiteral("Hubvolumen"), HubVol, QStringLiteral("ml"));
    zeile(1, QStringLiteral("Hubfrequenz"), Hubfreq, QStringLiteral("Atmungen/min"));
    zeile(2, QStringLiteral("Messdauer"), Messdauer, QStringLiteral("s"));
    zeile(3, QStringLiteral("Zykluslänge"), Zyklus, QStringLiteral("ms"));

    Command1 = Fensterbau::knopf(this, "Command1", QStringLiteral("OK"));
    Command1->setDefault(true);
    Fensterbau::platzieren(Command1, 2760, 1860, 1215, 375);
    connect(Command1, &QPushButton::clicked, this, &frmDynBeat::Command1_Click);

    // Load: the lists, then the cycle of the default frequency. Only a frequency chosen from
    // the list (mouse or arrow keys) applies; typing one changes nothing.
    for (int v = 1000; v <= 5000; v += 500)
        HubVol->addItem(QString::number(v));
    for (int f = 1; f <= 50; ++f)
        Hubfreq->addItem(QString::number(f));
    HubVol->setCurrentIndex(HubVol->findText(QStringLiteral("2000")));
    Hubfreq->setCurrentIndex(Hubfreq->findText(QStringLiteral("25")));
    connect(Hubfreq, &QComboBox::activated, this, [this] { Hubfreq_Click(); });
    Hubfreq_Click();
}

void frmDynBeat::Hubfreq_Click()
{
    const double f = Atemschutzpruefung::Zahl_am_Anfang(Hubfreq->currentText());
    const int z = Atemschutzpruefung::Zykluslaenge(f);
    Zyklus->setText(QString::number(z));
    const QStringList dauern = Atemschutzpruefung::Messdauern(z);
    Messdauer->clear();
    Messdauer->addItems(dauern);
    Messdauer->setCurrentIndex(0);
    Messdauer->setEditText(dauern.value(0));
}

void frmDynBeat::Command1_Click()
{
    // The duration only has to be a number; it goes no further than this dialog.
    // An unsaved recording in window 1 is offered for saving first; one the user wanted saved
    // and that could not be stays, and no new measurement starts over it.
    if (Zahlen::parse(Messdauer->currentText()) && Aufnahme_vor_Neustart_sichern()) {
        try {
            G().ablauf.AS_Volumen = static_cast<float>(Atemschutzpruefung::Zahl_am_Anfang(HubVol->currentText()));
            G().ablauf.AS_Periode = static_cast<float>(Atemschutzpruefung::Zahl_am_Anfang(Zyklus->text()));
            Neue_Messung_starten(0, 0);
        } catch (const std::exception& e) {
            Log_schreiben(QStringLiteral("frmDynBeat: ") + QString::fromLocal8Bit(e.what()));
        }
    }
    Fenster_entladen(this);
}

bool frmDynBeat::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Command1->click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

frmDynBeat& frmDynBeat_zeigen()
{
    return Fensterhilfe::einziges_zeigen<frmDynBeat>();
}

frmDynBeat* frmDynBeat_offen()
{
    return Fensterhilfe::offen<frmDynBeat>();
}
