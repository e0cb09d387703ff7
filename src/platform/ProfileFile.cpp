#include "platform/ProfileFile.h"

#include "platform/Ansi.h"
#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace {

QString unquote(QString v)
{
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

ProfileDocument ProfileDocument::parse(const QByteArray& bytes)
{
    ProfileDocument doc;
    if (!bytes.contains("\r\n") && bytes.contains('\n'))
        doc.m_eol = "\n";
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', start);
        if (nl < 0)
            nl = bytes.size();
        QByteArray raw = bytes.mid(start, nl - start);
        QByteArray eol = nl < bytes.size() ? QByteArray("\n") : QByteArray();
        if (raw.endsWith('\r')) {
            raw.chop(1);
            eol.prepend('\r');
        }
        start = nl + 1;

        Line line;
        line.raw = raw;
        line.eol = eol;
        const QString text = Ansi::decode(raw).trimmed();
        if (text.startsWith(u'[')) {
            const qsizetype close = text.indexOf(u']');
            line.kind = Line::Section;
            line.name = (close < 0 ? text.mid(1) : text.mid(1, close - 1)).trimmed();
        } else if (const qsizetype eq = text.indexOf(u'='); eq > 0) {
            line.kind = Line::Key;
            line.name = text.left(eq).trimmed();
            line.value = unquote(text.mid(eq + 1).trimmed());
        }
        doc.m_lines.push_back(std::move(line));
    }
    return doc;
}

int ProfileDocument::sectionIndex(const QString& section) const
{
    const QString want = section.trimmed();
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i)
        if (m_lines[i].kind == Line::Section && sameName(m_lines[i].name, want))
            return i;
    return -1;
}

int ProfileDocument::sectionEnd(int sectionLine) const
{
    int i = sectionLine + 1;
    while (i < static_cast<int>(m_lines.size()) && m_lines[i].kind != Line::Section)
        ++i;
    return i;
}

int ProfileDocument::keyIndex(int sectionLine, const QString& key) const
{
    const QString want = key.trimmed();
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Key && sameName(m_lines[i].name, want))
            return i;
    return -1;
}

std::optional<QString> ProfileDocument::value(const QString& section, const QString& key) const
{
    const int s = sectionIndex(section);
    if (s < 0)
        return std::nullopt;
    const int k = keyIndex(s, key);
    if (k < 0)
        return std::nullopt;
    return m_lines[k].value;
}

void ProfileDocument::setValue(const QString& section, const QString& key, const QString& rawValue)
{
    // A line break in a value would start lines of its own in the file (other keys, even other
    // sections): it is written as the mark "\/" that the settings use for line breaks.
    QString value = rawValue;
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\\/"));
    value.replace(u'\r', QStringLiteral("\\/"));
    value.replace(u'\n', QStringLiteral("\\/"));

    Line line;
    line.kind = Line::Key;
    line.name = key.trimmed();
    line.value = value;
    line.raw = Ansi::encode(line.name + u'=' + value);
    line.eol = m_eol;

    int s = sectionIndex(section);
    if (s < 0) {
        if (!m_lines.empty() && !m_lines.back().raw.trimmed().isEmpty()) {
            Line blank;
            blank.eol = m_eol;
            m_lines.push_back(blank);
        }
        Line head;
        head.kind = Line::Section;
        head.name = section.trimmed();
        head.raw = Ansi::encode(u'[' + head.name + u']');
        head.eol = m_eol;
        m_lines.push_back(head);
        m_lines.push_back(line);
        return;
    }
    if (const int k = keyIndex(s, key); k >= 0) {
        line.name = m_lines[k].name; // keep the spelling the file already has
        line.raw = Ansi::encode(line.name + u'=' + value);
        line.eol = m_lines[k].eol;
        m_lines[k] = line;
        return;
    }
    // Insert after the last non-blank line of the section, so trailing blank lines stay between sections.
    int pos = sectionEnd(s);
    while (pos > s + 1 && m_lines[pos - 1].raw.trimmed().isEmpty())
        --pos;
    m_lines.insert(m_lines.begin() + pos, line);
}

bool ProfileDocument::removeKey(const QString& section, const QString& key)
{
    const int s = sectionIndex(section);
    if (s < 0)
        return false;
    const int k = keyIndex(s, key);
    if (k < 0)
        return false;
    m_lines.erase(m_lines.begin() + k);
    return true;
}

QStringList ProfileDocument::sections() const
{
    QStringList out;
    for (const Line& l : m_lines)
        if (l.kind == Line::Section)
            out << l.name;
    return out;
}

QStringList ProfileDocument::keys(const QString& section) const
{
    QStringList out;
    const int s = sectionIndex(section);
    if (s < 0)
        return out;
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Key)
            out << m_lines[i].name;
    return out;
}

QByteArray ProfileDocument::serialize() const
{
    QByteArray out;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        out += l.raw;
        // Lines keep their own break; a last line that had none and now has lines after it
        // takes the file's usual one.
        out += l.eol.isEmpty() && i + 1 < m_lines.size() ? m_eol : l.eol;
    }
    return out;
}

namespace ProfileFile {

namespace {

ProfileDocument load(const QString& path)
{
    QFile f(Files::findNoCase(path));
    if (!f.open(QIODevice::ReadOnly))
        return ProfileDocument::parse({});
    const QByteArray bytes = f.readAll();
    // Read as Windows-1252, a UTF-16 file yields no key: it gives none rather than garbled ones.
    if (!foreignEncoding(bytes).isEmpty())
        return ProfileDocument::parse({});
    return ProfileDocument::parse(bytes);
}

} // namespace

QString foreignEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.contains('\0'))
        return QStringLiteral("UTF-16");
    return {};
}

QString foreignEncodingOf(const QString& path)
{
    QFile f(Files::findNoCase(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return foreignEncoding(f.readAll());
}

QString readRaw(const QString& path, const QString& section, const QString& key, int bufferSize)
{
    const auto v = load(path).value(section, key);
    if (!v)
        return {};
    return v->left(std::max(0, bufferSize - 1));
}

QString read(const QString& path, const QString& section, const QString& key, const QString& def,
             int bufferSize)
{
    const QString v = readRaw(path, section, key, bufferSize);
    return v.isEmpty() ? def : v;
}

bool write(const QString& path, const QString& section, const QString& key, const QString& value,
           QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString target = Files::findNoCase(path);
    // The file is read whole before it is written anew: a file that exists but cannot be read
    // would otherwise be replaced by one that holds only this key.
    QByteArray bytes;
    if (QFileInfo::exists(target)) {
        QFile in(target);
        if (!in.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1 cannot be read: %2").arg(target, in.errorString()));
        bytes = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return fail(QStringLiteral("%1 cannot be read: %2").arg(target, in.errorString()));
    }
    // A file in another encoding would be rewritten as this key alone plus its bytes garbled:
    // it is left exactly as it is.
    if (const QString fremd = foreignEncoding(bytes); !fremd.isEmpty())
        return fail(QStringLiteral("%1 is a %2 file, not Windows-1252; it is left unchanged").arg(target, fremd));
    ProfileDocument doc = ProfileDocument::parse(bytes);
    doc.setValue(section, key, value);
    // The reason of a failure is the system's (a full disk says so), not the file class's.
    errno = 0;
    QSaveFile f(target);
    if (!f.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1 cannot be written: %2").arg(target, Files::letzterFehler()));
    const QByteArray out = doc.serialize();
    if (f.write(out) != out.size() || !f.flush()) {
        const QString why = Files::letzterFehler();
        f.cancelWriting();
        return fail(QStringLiteral("%1 cannot be written: %2").arg(target, why));
    }
    if (!f.commit())
        return fail(QStringLiteral("%1 cannot be written: %2").arg(target, Files::letzterFehler()));
    return true;
}

QStringList keys(const QString& path, const QString& section)
{
    return load(path).keys(section);
}

} // namespace ProfileFile
