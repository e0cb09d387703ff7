/*
 * Returns the effective user's login name from the password database, falling back to the USER
 * variable, cut to 254 characters.
 */
#include "platform/Sitzung.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace Sitzung {

QString Benutzername()
{
    QString name;
    std::vector<char> puffer(4096);
    passwd pw{};
    passwd* ergebnis = nullptr;
    // Any lookup failure, such as no entry or a buffer that is too small, leaves name empty for
    // the fallback.
    if (getpwuid_r(geteuid(), &pw, puffer.data(), puffer.size(), &ergebnis) == 0 && ergebnis && pw.pw_name)
        name = QString::fromLocal8Bit(pw.pw_name);
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    return name.left(254);
}

} // namespace Sitzung
