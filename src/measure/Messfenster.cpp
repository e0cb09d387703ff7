#include "measure/Messfenster.h"

#include "core/Hauptfenster.h"
#include "core/Sprache.h"
#include "core/Zeichenflaeche.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <QPointer>
#include <QVariant>

Messfenster::Messfenster(QWidget* parent)
    : QWidget(parent)
{
}

Messfenster::~Messfenster() = default;

void Messfenster::verwerfen()
{
    QPointer<Messfenster> selbst(this);
    m_verwerfen = true;
    Fenster_entladen(this);
    if (selbst)
        m_verwerfen = false;
}

QString Messfenster::Sensor3Name() const
{
    return Frame3 ? Frame3->title() : QString();
}

QString Messfenster::Sensor3Einheit() const
{
    return Label2 ? Label2->text() : QString();
}

bool Messfenster::Sensor3Sichtbar() const
{
    return Frame3 && !Frame3->isHidden();
}

void Messfenster::Sensor3Setzen(const QString& name, const QString& einheit)
{
    if (Frame3)
        Frame3->setTitle(name);
    if (Label2)
        Label2->setText(einheit);
}

QImage Messfenster::Kurvenbild() const
{
    return Picture1 ? Picture1->bild() : QImage();
}

void Messfenster::Antrieb_sperren(bool gesperrt)
{
    if (!start || !pause)
        return;
    if (gesperrt) {
        m_antriebKnoepfe = {start->isEnabled(), pause->isEnabled()};
        start->setEnabled(false);
        pause->setEnabled(false);
    } else {
        start->setEnabled(m_antriebKnoepfe.first);
        pause->setEnabled(m_antriebKnoepfe.second);
    }
}

void Messfenster::Antrieb_gestoppt()
{
    if (!start || !pause)
        return;
    start->setText(Sprachtext(QStringLiteral("Mess_Beatmung")));
    pause->setEnabled(true);
}

void Messfenster::Rate_anzeigen(const QString&) {}

QString Tag(const QObject* steuerelement)
{
    return steuerelement ? steuerelement->property("Tag").toString() : QString();
}

void Tag_setzen(QObject* steuerelement, const QString& wert)
{
    if (steuerelement)
        steuerelement->setProperty("Tag", wert);
}

void Messfenster::Kalibrierwerte_einlesen()
{
}

void Messfenster::Reglerknopf_aktivieren(bool)
{
}
