#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <gtest/gtest.h>

// Small helpers for tests that fill or read a database directly.

/// Runs the statement with its bound values; a failure names the statement and the database's error.
::testing::AssertionResult sqlAusfuehren(QSqlDatabase& db, const QString& sql, const QVariantList& werte = {});

/// The first column of the first row of the query; invalid when it fails or finds no row.
QVariant sqlWert(QSqlDatabase& db, const QString& sql, const QVariantList& werte = {});

/// The files below `ordner`, as paths relative to it, sorted.
QStringList dateienUnter(const QString& ordner);
