#pragma once

#include <QString>

namespace Files {

/// The path as given when it exists; otherwise a file of the same name in another letter case
/// in the same folder; otherwise the path as given. Stored names come from a file system that
/// ignores case (".BFS" written, ".bfs" read).
QString findNoCase(const QString& path);

/// Turns a stored path with "\" separators into a native one.
QString nativePath(const QString& stored);

/// A stored path as a native absolute path: "\" becomes "/", a Windows drive letter ("C:") is
/// dropped, and a path that is then relative is taken inside `basis`.
QString aufloesen(const QString& stored, const QString& basis);

/// The system's reason for the last failed file operation of this thread (errno), in words
/// ("No space left on device"); "unknown reason" when none was recorded.
QString letzterFehler();

} // namespace Files
