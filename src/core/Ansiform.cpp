#include "core/Ansiform.h"

#include "core/Format.h"
#include "core/Zahlen.h"
#include "platform/Ansi.h"

#include <QLocale>

#include <algorithm>

namespace {

const QString kDatumZeit = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kDatum = QStringLiteral("dd/MM/yyyy");

} // namespace

Ansiform Ansiform::ausEinstellung()
{
    Ansiform f;
    // A morning and an afternoon: some settings lack only the code of their afternoon marker.
    const QDate tag(2026, 12, 14);
    const QString allgemein = QStringLiteral("General Date");
    f.m_datumZeit = Ansi::darstellbar(Format(QDateTime(tag, QTime(5, 56), Qt::UTC), allgemein))
                    && Ansi::darstellbar(Format(QDateTime(tag, QTime(17, 56), Qt::UTC), allgemein));
    f.m_datum = Ansi::darstellbar(Format(tag, QStringLiteral("Short Date")));
    const QString zeichen = QLocale().decimalPoint();
    if (Ansi::darstellbar(zeichen))
        f.m_dezimal = zeichen;
    return f;
}

QString Ansiform::datumZeit(const QDateTime& d) const
{
    // QDateTime::toString writes plain digits whatever the setting.
    return m_datumZeit ? Format(d, QStringLiteral("General Date")) : d.toString(kDatumZeit);
}

QString Ansiform::datum(const QDate& d) const
{
    return m_datum ? Format(d, QStringLiteral("Short Date")) : d.toString(kDatum);
}

QString Ansiform::zahl(QString text) const
{
    if (m_dezimal != u".")
        text.replace(u'.', m_dezimal);
    return text;
}

QString Ansiform::ganz(const QString& text)
{
    // Every character that changes lies at or above the Arabic letter mark (U+061C): the digits
    // of other scripts, the Arabic signs, the direction marks, the minus sign U+2212. A long
    // export is passed over once.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x061C; }))
        return text;
    return Zahlen::lateinischeZeichen(text);
}

QByteArray Ansiform::kodieren(const QString& text)
{
    return Ansi::encode(ganz(text));
}
