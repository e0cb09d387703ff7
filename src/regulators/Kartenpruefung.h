#pragma once

#include <QByteArray>

class QWidget;

// The check of a record read from the card in the reader, as the chip card window and the
// regulator window's import make it.
namespace Kartenpruefung {

/// True when `d` holds a record whose check number fits. Otherwise the user is told why not,
/// once: an empty card is called empty; the card of a write that did not finish (pulled during
/// the write) is named as such with the question whether to write that record again, and Yes
/// leaves that record in `d` and gives true; any other card has a wrong check number. Yes writes
/// the record at once, unless `spaeter` is given: then *spaeter becomes true and the caller
/// writes the card once, with the record it saves.
bool Satz_pruefen(QByteArray& d, QWidget* eltern = nullptr, bool* spaeter = nullptr);

} // namespace Kartenpruefung
