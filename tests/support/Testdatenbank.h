#pragma once

#include "core/Datenbank.h"
#include "support/TestHome.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <gtest/gtest.h>

#include <utility>

// Helpers for tests that fill or read a database directly.

/// Runs the statement with its bound values; a failure names the statement and the database's error.
::testing::AssertionResult sqlAusfuehren(QSqlDatabase& db, const QString& sql, const QVariantList& werte = {});

/// The first column of the first row of the query; invalid when it fails or finds no row.
QVariant sqlWert(QSqlDatabase& db, const QString& sql, const QVariantList& werte = {});

/// The files below `ordner`, as paths relative to it, sorted.
QStringList dateienUnter(const QString& ordner);

// A fresh program directory whose database has the real schema, open as `db` under the
// connection name given; the connection is closed again after the test.
class Datenbanktest : public ::testing::Test
{
protected:
    explicit Datenbanktest(QString verbindung)
        : m_verbindung(std::move(verbindung))
    {
    }

    void SetUp() override
    {
        db = DB_oeffnen(m_verbindung);
        ASSERT_TRUE(Datenbank_aktualisieren(db));
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        DB_schliessen(m_verbindung);
    }

    void sql(const QString& text, const QVariantList& werte = {}) { ASSERT_TRUE(sqlAusfuehren(db, text, werte)); }
    void sql(const char* text) { sql(QString::fromLatin1(text)); }
    QVariant wert(const QString& text, const QVariantList& werte = {}) { return sqlWert(db, text, werte); }

    TestHome home;
    QSqlDatabase db;

private:
    QString m_verbindung;
};
