#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Windows profile-file ("INI") syntax and semantics: sections in brackets, key=value lines,
// case-insensitive section and key names, blanks around names and values ignored, the first
// occurrence of a section or key wins, writing a key keeps every other line of the file byte for
// byte, its line break included.
// Text is Windows-1252.
class ProfileDocument
{
public:
    /// Parses file bytes; never fails (anything that is not a section or key line is kept as is).
    static ProfileDocument parse(const QByteArray& bytes);

    /// The value of the key, or nullopt when the section or key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    /// Replaces the value of an existing key or adds the key (and the section) as needed.
    /// Line breaks in the value are written as "\/".
    void setValue(const QString& section, const QString& key, const QString& value);
    /// Removes the key; true when it was there.
    bool removeKey(const QString& section, const QString& key);

    QStringList sections() const;
    /// Keys of the first section of that name, in file order.
    QStringList keys(const QString& section) const;

    QByteArray serialize() const;

private:
    struct Line
    {
        enum Kind { Other, Section, Key } kind = Other;
        QByteArray raw;     // the line as it stood, without its line break
        QByteArray eol;     // its own line break as it stood ("" for a last line without one)
        QString name;       // section or key name, trimmed
        QString value;      // key value, trimmed and unquoted
    };
    int sectionIndex(const QString& section) const;
    int keyIndex(int sectionLine, const QString& key) const;
    int sectionEnd(int sectionLine) const;

    std::vector<Line> m_lines;
    QByteArray m_eol = "\r\n";
};

namespace ProfileFile {

/// Reads a value with the profile API's rules: at most bufferSize-1 characters come back;
/// a missing key or an empty value yields `def`. A missing file behaves like an empty one.
QString read(const QString& path, const QString& section, const QString& key, const QString& def,
             int bufferSize = 512);
/// Like read(), but reports the characters read (0 for missing or empty) instead of a default.
QString readRaw(const QString& path, const QString& section, const QString& key, int bufferSize);
/// Writes the key, creating file and section as needed; false when the file cannot be written.
/// A file that exists but cannot be read is never replaced: the write fails. `error` (when
/// given) receives the reason of a failure.
bool write(const QString& path, const QString& section, const QString& key, const QString& value,
           QString* error = nullptr);
/// Keys of a section in file order (empty when the file or section is missing).
QStringList keys(const QString& path, const QString& section);

/// The name of the encoding when the bytes are plainly not Windows-1252 text ("UTF-16": a
/// byte-order mark or NUL bytes), else empty. Such a file reads as empty and is never written.
QString foreignEncoding(const QByteArray& bytes);
/// foreignEncoding() of a file's bytes; empty when the file is missing or unreadable.
QString foreignEncodingOf(const QString& path);

} // namespace ProfileFile
