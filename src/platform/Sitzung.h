#pragma once

#include <QString>

namespace Sitzung {

/// Login name of the user of this session (at most 254 characters); empty when the system
/// gives none.
QString Benutzername();

} // namespace Sitzung
