#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The rules of the respiratory-protection work sheet that need no window: which single tests a
// product type offers, and the breathing parameters of the dynamic breathing test.
namespace Atemschutzpruefung {

/// Rows of single tests on the sheet and product types to choose from.
constexpr int kZeilen = 15;
constexpr int kProduktarten = 6;

/// The row each test dialog reports into.
constexpr int kZeileSichtpruefung = 0;
constexpr int kZeileUnterdruck = 1;
constexpr int kZeileHDDichtpr = 2;
constexpr int kZeileDynBeat = 7;
constexpr int kZeileHDMano = 8;

/// How a test dialog's result reaches its row of the sheet; the sheet sets it when it is built.
using Meldung = std::function<void(int zeile, const QString& text, bool bestanden)>;
void Meldung_setzen(Meldung m);
/// Reports a test dialog's result into row `zeile` of the sheet (nothing before a sheet was built).
void melden(int zeile, const QString& text, bool bestanden);

/// Product type whose tests a fresh sheet offers ("Sonstiges": all of them).
constexpr int kProduktartStandard = 5;

/// True when product type `art` (0..5) offers the test of `zeile` (0..14).
bool angeboten(int art, int zeile);

/// The number a text begins with, a point being the only decimal sign ("1,5" gives 1); 0 when
/// the text does not begin with a number.
double Zahl_am_Anfang(const QString& text);

/// Breathing cycle length in ms of `frequenz` breaths per minute: the whole part of
/// 60000 / frequenz; 0 for a frequency that is not above 0.
int Zykluslaenge(double frequenz);

/// The measuring durations offered for a cycle length: 5 to 50 cycles, in seconds, written with
/// the locale's decimal sign.
QStringList Messdauern(int zyklusMs);

} // namespace Atemschutzpruefung
