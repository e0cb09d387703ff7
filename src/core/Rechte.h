#pragma once

#include <QString>

#include <vector>

// Rights of the logged-in user: the rights text "#n#m#" of G().benutzer.Rechte.

/// The rights text of a profile's right numbers in the given order: "#" & n & "#" ...;
/// "#" for none. Numbers below 1 grant nothing and are left out.
QString Rechte_bilden(const std::vector<long long>& reids);

/// Whether the rights text holds that right number (matched whole: #1# is not in #13#).
/// Right numbers below 1 (0 marks an unused position) are never held.
bool Recht_enthalten(const QString& Rechte, double recht);

/// Whether the logged-in user holds the right.
bool IstRecht(double recht);

/// Whether the logged-in user holds at least one of the three rights (0 where unused); otherwise,
/// unless silent, the user is told that access is refused ("NoAccess").
bool ZutrittCheck(double recht1, double recht2, double recht3, bool silent);
