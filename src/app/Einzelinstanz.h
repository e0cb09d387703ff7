#pragma once

#include <QString>

#include <functional>

// One running program per program directory: a lock file in the directory, and a local socket
// through which a later start asks the running one to come to the front.
namespace Einzelinstanz {

/// The local socket name of a program directory (the same for every spelling of the path).
QString servername(const QString& verzeichnis);

/// Takes the directory's lock and listens for later starts, which call `nachVorne`. False when
/// another program holds the lock: that one has then been asked to come to the front; or when
/// the lock file cannot be created (the directory cannot be made or written): then *fehler says
/// why (it stays empty for a running program). Touches no file of the directory but the lock file.
bool beanspruchen(const QString& verzeichnis, std::function<void()> nachVorne, QString* fehler = nullptr);

/// Stops listening and gives the lock back (nothing happens when none is held).
void freigeben();

/// True while this process holds a lock.
bool gehalten();

} // namespace Einzelinstanz
