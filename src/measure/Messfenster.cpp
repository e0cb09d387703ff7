#include "measure/Messfenster.h"

#include <QVariant>

Messfenster::Messfenster(QWidget* parent)
    : QWidget(parent)
{
}

Messfenster::~Messfenster() = default;

QString Tag(const QObject* steuerelement)
{
    return steuerelement ? steuerelement->property("Tag").toString() : QString();
}

void Tag_setzen(QObject* steuerelement, const QString& wert)
{
    if (steuerelement)
        steuerelement->setProperty("Tag", wert);
}
