#pragma once

#include "core/Wandzeit.h"

#include <QVariant>

#include <optional>

/// The moment on the wall clock a regulator's maintenance falls due: its last inspection
/// `geprueft`, else its creation `erstellt`, with the time of day as stored, plus Checkintervall months of 30.5 days
/// (an odd interval adds half a day, which moves an afternoon inspection to the next date). The
/// dates are read as stored: ISO text with or without a time, or a typed date such as
/// "01.02.2020" or "01.02.2020 14:05". nullopt without a date or an interval. The mailing's
/// maintenance list and the maintenance-list report both go by it.
std::optional<Wandzeit> Wartung_faellig(const QVariant& geprueft, const QVariant& erstellt, const QVariant& Checkintervall);
