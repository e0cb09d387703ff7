#pragma once

#include "core/Sprache.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QObject>

#include <initializer_list>
#include <type_traits>
#include <utility>

// Tables a window walks when it labels and wires its controls, in place of one line per control.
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

/// Connects the click of each button to a procedure of the window.
template <class W>
void klicks(W* fenster, std::initializer_list<std::pair<QAbstractButton*, void (std::type_identity_t<W>::*)()>> liste)
{
    for (const auto& [knopf, aufruf] : liste)
        QObject::connect(knopf, &QAbstractButton::clicked, fenster, aufruf);
}

} // namespace Fensterbau
