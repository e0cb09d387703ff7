/*
 * Converts database values to text, ids and numbers, and provides small database, file and window
 * tests. Feldtext, Feldid and Feldzahl share zahlart to tell whole from real values, so a number
 * column reads alike whether the driver gives it as a number or as text. Komma_zu_Punkt builds on
 * Feldtext. Adresse_anlegen and Eigentuemer_Name each open a connection of their own through
 * EigeneVerbindung and report a failed open or query as a QSqlError.
 */
#include "core/Hilfsfunktionen.h"

#include "core/Datenbank.h"
#include "core/Format.h"
#include "core/Zahlen.h"
#include "platform/Files.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QWidget>

#include <cmath>

namespace {

/// How a database value holds a number: not at all, as a whole number or as a real one.
enum class Zahlart { Keine, Ganz, Reell };

// Sorts by the stored type only: a numeric text such as "3,5" counts as Keine here and is left to
// the callers' text paths.
Zahlart zahlart(const QVariant& wert)
{
    if (!wert.isValid() || wert.isNull())
        return Zahlart::Keine;
    switch (wert.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Zahlart::Reell;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Zahlart::Ganz;
    default:
        return Zahlart::Keine;
    }
}

} // namespace

QString Feldtext(const QVariant& wert, int16_t mark)
{
    if (!wert.isValid())
        return mark != 0 ? QStringLiteral("Empty") : QString();
    if (wert.isNull())
        return mark != 0 ? QStringLiteral("Null") : QString();
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (zahlart(wert)) {
    case Zahlart::Reell:
        // Fifteen significant digits in general form, so 0.1 gives "0,1" under a German locale
        // rather than a long binary expansion.
        return loc.toString(wert.toDouble(), 'g', 15);
    case Zahlart::Ganz:
        return loc.toString(wert.toLongLong());
    case Zahlart::Keine:
        break;
    }
    switch (wert.metaType().id()) {
    case QMetaType::Bool:
        return wert.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime:
        return Format(wert.toDateTime(), QStringLiteral("General Date"));
    case QMetaType::QDate:
        return Format(wert.toDate(), QStringLiteral("Short Date"));
    default:
        return wert.toString();
    }
}

QString Feldid(const QVariant& wert)
{
    // ULongLong takes the double path below, because toLongLong would wrap a value above the
    // qint64 range.
    if (zahlart(wert) == Zahlart::Ganz && wert.metaType().id() != QMetaType::ULongLong)
        return QString::number(wert.toLongLong());
    const auto z = Feldzahl(wert);
    // 9e15 stays under 2^53, the range in which a double holds every whole number exactly; 2.5 or
    // a text such as "abc" gives "".
    if (!z || std::trunc(*z) != *z || std::abs(*z) > 9.0e15)
        return {};
    return QString::number(static_cast<qint64>(*z));
}

std::optional<double> Feldzahl(const QVariant& wert)
{
    if (!wert.isValid() || wert.isNull())
        return std::nullopt;
    if (zahlart(wert) != Zahlart::Keine)
        return wert.toDouble();
    return Zahlen::parse(wert.toString());
}

QVariant Komma_zu_Punkt(const QVariant& wert)
{
    const QString t = Feldtext(wert);
    // Feldtext writes the locale form, so 3.5 becomes "3,5" on a German system and comes back as
    // the text "3.5"; on a point locale the value is returned unchanged.
    if (t.isEmpty() || !t.contains(u','))
        return wert;
    return Komma_zu_Punkt(t);
}

QString Punkt_statt_Komma(const QString& text)
{
    QString t = text;
    const qsizetype p = t.indexOf(u',');
    if (p >= 0)
        t[p] = u'.';
    return t;
}

QSqlError Adresse_anlegen(const QString& name, double adressID)
{
    EigeneVerbindung v;
    if (!v.offen())
        return v.db().lastError();
    const QString jetzt = DB_Jetzt();
    QSqlError f;
    QSqlQuery q(v.db());
    DB_ausfuehren(q, QStringLiteral("insert into Adresse (adressid, Name, updated_date, created_date) values (?, ?, ?, ?)"),
                  {static_cast<qint64>(adressID), name, jetzt, jetzt}, &f);
    return f;
}

QString Eigentuemer_Name(const QVariant& geraeteID, const QString& text1, const QString& text2, QSqlError* fehler)
{
    if (!text2.isEmpty())
        return text2;
    if (!text1.isEmpty())
        return text1;
    const auto id = Feldzahl(geraeteID);
    if (!id)
        return {};
    EigeneVerbindung v;
    if (!v.offen()) {
        if (fehler)
            *fehler = v.db().lastError();
        return {};
    }
    QSqlQuery q(v.db());
    if (!DB_ausfuehren(q,
                       QStringLiteral("select Firma, Vorname, Name from adresse inner join geraete "
                                      "on adresse.adressid = geraete.eigentuemerid where geraeteid=?"),
                       {*id}, fehler))
        return {};
    if (!q.next())
        return {};
    // Columns are Firma, Vorname, Name in that order; a Null or empty Name falls back to Firma,
    // and a Null Firma then gives "".
    const QVariant name = q.value(2);
    if (name.isNull() || name.toString().isEmpty())
        return q.value(0).isNull() ? QString() : q.value(0).toString();
    return q.value(1).toString() + u' ' + name.toString();
}

bool Datei_existiert(const QString& pfad)
{
    if (pfad.isEmpty())
        return false;
    // findNoCase matches the path without regard to letter case first, so isFile sees the stored
    // spelling.
    return QFileInfo(Files::findNoCase(pfad)).isFile();
}

bool Form_geladen(const QString& name)
{
    if (name.isEmpty())
        return false;
    const auto alle = QApplication::allWidgets();
    for (const QWidget* w : alle) {
        if (w->objectName() != name)
            continue;
        // A widget inside a form with the same object name does not count: only a top-level window
        // or the widget an MDI frame holds directly.
        if (w->isWindow() || qobject_cast<const QMdiSubWindow*>(w->parentWidget()))
            return true;
    }
    return false;
}
