#pragma once

#include "core/Wandzeit.h"

#include <QVariant>

#include <optional>

/// A date the database keeps as text, with its time of day, on the wall clock: ISO with or
/// without a time, or a typed date such as "01.02.2020" or "01.02.2020 14:05" (the date as
/// Datensatzeditor::datumLesen reads it, the time "H:mm[:ss]" after a blank or "T"; midnight when
/// there is none). The date and the time are read apart, so that a time the clocks skip in
/// spring reads as written. nullopt when it holds no date.
std::optional<Wandzeit> Gespeicherter_Zeitpunkt(const QVariant& v);

/// The moment on the wall clock a regulator's maintenance falls due: its last inspection
/// `geprueft`, else its creation `erstellt`, with the time of day as stored, plus Checkintervall months of 30.5 days
/// (an odd interval adds half a day, which moves an afternoon inspection to the next date). The
/// dates are read as stored: ISO text with or without a time, or a typed date such as
/// "01.02.2020" or "01.02.2020 14:05"; the interval as a number or as a text the number reader
/// takes (an earlier version stored typed digits of any script as text). nullopt without a date
/// or an interval. The mailing's
/// maintenance list and the maintenance-list report both go by it.
std::optional<Wandzeit> Wartung_faellig(const QVariant& geprueft, const QVariant& erstellt, const QVariant& Checkintervall);
