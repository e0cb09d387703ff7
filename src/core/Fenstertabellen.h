#pragma once

#include <QAbstractButton>
#include <QObject>

#include <initializer_list>
#include <type_traits>
#include <utility>

class QWidget;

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
void texte(std::initializer_list<Text> liste);

/// Connects the click of each button to a procedure of the window.
template <class W>
void klicks(W* fenster, std::initializer_list<std::pair<QAbstractButton*, void (std::type_identity_t<W>::*)()>> liste)
{
    for (const auto& [knopf, aufruf] : liste)
        QObject::connect(knopf, &QAbstractButton::clicked, fenster, aufruf);
}

} // namespace Fensterbau
