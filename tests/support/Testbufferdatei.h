#pragma once

#include "core/Bufferdatei.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <vector>

/// A buffer file of three channels as the bench writes it (breathing, middle and high pressure),
/// m samples at 1 ms, recorded at `zeit`.
inline QByteArray Testbufferdatei(const Wandzeit& zeit, int m = 300)
{
    std::vector<std::vector<float>> k(3, std::vector<float>(static_cast<size_t>(m)));
    for (int i = 0; i < m; ++i) {
        const auto j = static_cast<size_t>(i);
        k[0][j] = 6.0f * std::sin(static_cast<float>(i) / 40.0f);
        k[1][j] = 9.0f + static_cast<float>(i % 7) * 0.01f;
        k[2][j] = 200.0f;
    }
    const std::vector<Bufferdatei::Schreibkanal> kanaele{{QStringLiteral("Atemwegsdruck"), QStringLiteral("mbar"), k[0]},
                                                         {QStringLiteral("Mitteldruck"), QStringLiteral("bar"), k[1]},
                                                         {QStringLiteral("Hochdruck"), QStringLiteral("bar"), k[2]}};
    return Bufferdatei::schreiben(kanaele, m, 0.001f, zeit);
}

/// Writes the bytes to the path, creating its folders; false when it could not.
inline bool Testdatei_ablegen(const QString& pfad, const QByteArray& daten)
{
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly) && f.write(daten) == daten.size();
}
