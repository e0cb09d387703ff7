/*
 * Gives each listed control the text of its key in the current language, as the text of a label or
 * button, a frame's title, or otherwise the caption.
 */
#include "core/Fenstertabellen.h"

#include "core/Sprache.h"

#include <QGroupBox>
#include <QLabel>

namespace Fensterbau {

void texte(std::initializer_list<Text> liste)
{
    for (const Text& e : liste) {
        const QString text = Sprache::t(e.schluessel);
        // Each cast is tried in turn, and a widget of none of these types, such as the window
        // itself, gets the text as its window title.
        if (auto* l = qobject_cast<QLabel*>(e.element))
            l->setText(text);
        else if (auto* b = qobject_cast<QAbstractButton*>(e.element))
            b->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(e.element))
            g->setTitle(text);
        else
            e.element->setWindowTitle(text);
    }
}

} // namespace Fensterbau
