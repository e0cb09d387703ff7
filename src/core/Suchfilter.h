#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The conditions of a search on typed text: "spalte LIKE ?" for each text that is not empty, the
// text bound as a substring pattern ("%" and "_" stay wildcards, a quote is just a character).
struct DB_Suchfilter
{
    QStringList bedingungen;
    QVariantList werte;

    /// Adds the condition of one column; an empty text adds none.
    void enthaelt(const QString& text, const char* spalte)
    {
        if (text.isEmpty())
            return;
        bedingungen << QStringLiteral("%1 LIKE ?").arg(QLatin1String(spalte));
        werte << muster(text);
    }
    /// " WHERE a AND b ..."; empty without conditions.
    QString where() const
    {
        return bedingungen.isEmpty() ? QString() : QStringLiteral(" WHERE ") + bedingungen.join(QStringLiteral(" AND "));
    }
    /// The pattern a typed text is bound as.
    static QString muster(const QString& text) { return u'%' + text + u'%'; }
};
