#pragma once

#include "core/Sprache.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QObject>

#include <initializer_list>

// The texts of a window's controls as a table of controls and language keys, in place of one
// line per control.
namespace Fensterbau {

/// A control and the language key of its text.
struct Text
{
    QWidget* element;
    const char* schluessel;
};

/// Gives each control the text of its key in the current language: a label or a button its
/// text, a frame its title, any other widget (the window itself) its caption.
inline void texte(std::initializer_list<Text> liste)
{
    for (const Text& e : liste) {
        const QString text = Sprache::t(e.schluessel);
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
