#pragma once

#include "core/Sprache.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QObject>

#include <initializer_list>
#include <type_traits>
#include <utility>

// Tables a window walks when it labels, wires and lines up its controls, in place of one line per
// control.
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

/// A row of buttons (or other controls): `links` from the left end, room, then `rechts` at the
/// right end.
inline QHBoxLayout* knopfreihe(std::initializer_list<QWidget*> links, std::initializer_list<QWidget*> rechts)
{
    auto* reihe = new QHBoxLayout;
    for (QWidget* w : links)
        reihe->addWidget(w);
    reihe->addStretch(1);
    for (QWidget* w : rechts)
        reihe->addWidget(w);
    return reihe;
}

/// A row with the controls in its middle.
inline QHBoxLayout* mittig(std::initializer_list<QWidget*> elemente)
{
    auto* reihe = new QHBoxLayout;
    reihe->addStretch();
    for (QWidget* w : elemente)
        reihe->addWidget(w);
    reihe->addStretch();
    return reihe;
}

} // namespace Fensterbau
