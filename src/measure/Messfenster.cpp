#include "measure/Messfenster.h"

#include "core/Hauptfenster.h"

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

QString Tag(const QObject* steuerelement)
{
    return steuerelement ? steuerelement->property("Tag").toString() : QString();
}

void Tag_setzen(QObject* steuerelement, const QString& wert)
{
    if (steuerelement)
        steuerelement->setProperty("Tag", wert);
}
