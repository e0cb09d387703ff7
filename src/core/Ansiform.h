#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

/// How a file in the Windows code page (Windows-1252) for others to read (the upload export, the
/// mail-merge source, the table's data export) writes its regional dates and numbers. Chosen once
/// per file from the regional setting: where the setting's form cannot be written whole in the
/// code page (digits of another script, a decimal sign or AM/PM marker the code page lacks,
/// direction marks), every value of the file takes a plain form instead, so that no value becomes
/// "?" and every date of the file has one form. Under a setting whose forms are whole the file is
/// written in them, as always.
class Ansiform
{
public:
    /// The forms of the present regional setting: Format's dates (Regionalformat), the default
    /// locale's decimal sign.
    static Ansiform ausEinstellung();

    /// A date and time: Format's "General Date", or "yyyy-MM-dd HH:mm:ss" when the setting writes
    /// a morning or an afternoon moment with a character the code page lacks.
    QString datumZeit(const QDateTime& d) const;
    /// A date: Format's "Short Date", or "dd/MM/yyyy" in plain digits when the setting's short
    /// date is not whole in the code page.
    QString datum(const QDate& d) const;
    /// A number text written with "." as its decimal sign (QString::number, Zahlen::text), with
    /// the setting's decimal sign in its place, or as it stands when that sign is not whole.
    QString zahl(QString text) const;

    /// A text for the code page: the decimal digits of every script as 0 to 9, the Arabic decimal
    /// and group signs as "." and ",", the minus sign U+2212 (some settings write negative numbers
    /// with it) as "-", without the direction marks; every other character as it
    /// stands, so that a letter of another script is still the code page's "?". A text that is
    /// whole in the code page comes back unchanged.
    static QString ganz(const QString& text);
    /// ganz(text) in Windows-1252.
    static QByteArray kodieren(const QString& text);

private:
    bool m_datumZeit = true;
    bool m_datum = true;
    QString m_dezimal = QStringLiteral(".");
};
