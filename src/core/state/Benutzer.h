#pragma once

#include <QString>

// The logged-in user; set once by the login, empty without one.
struct Benutzer
{
    QString Benutzername; // as stored in Users, not as typed
    double BenutzerID = 0; // UserID; 0 after the service login
    QString Rechte;       // "#3#6#13#": the profile's right numbers; "#" without rights; empty before a login
};
