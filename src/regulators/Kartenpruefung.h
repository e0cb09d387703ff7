#pragma once

#include <QByteArray>

class QWidget;

// The check of a record read from the card in the reader, as the chip card window and the
// regulator window's import make it.
namespace Kartenpruefung {

/// True when `d` holds a record whose check number fits. Otherwise the user is told why not,
/// once: an empty card is called empty; the card of a write that did not finish (pulled during
/// the write) is named as such with the question whether to write that record again, and Yes
/// writes it, leaves it in `d` and gives true; any other card has a wrong check number.
bool Satz_pruefen(QByteArray& d, QWidget* eltern = nullptr);

} // namespace Kartenpruefung
