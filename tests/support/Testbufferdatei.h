#pragma once

#include "core/Bufferdatei.h"
#include "devices/Messpuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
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

/// The sample values of channel k of a stored buffer file, as read back.
inline std::vector<float> Kanalwerte(const QByteArray& datei, size_t k)
{
    const auto r = Bufferdatei::lesen(std::span(reinterpret_cast<const uint8_t*>(datei.constData()), datei.size()));
    std::vector<float> werte;
    if (!r.inhalt || r.inhalt->kanaele.size() <= k)
        return werte;
    const Bufferdatei::Kanal& kanal = r.inhalt->kanaele[k];
    const float schritt = Bufferdatei::Schritt_lesen(kanal.kopf);
    for (size_t i = 0; i < static_cast<size_t>(r.inhalt->kopf.Punktzahl); ++i)
        werte.push_back(Bufferdatei::Wert(kanal.kopf.Wertminimum, schritt, Bufferdatei::Rohwert(kanal, i)));
    return werte;
}

/// Success when the stored buffer file holds the recording's samples 1 .. proben of the
/// breathing and the middle pressure (channels a and b), to the file's 16-bit steps.
inline ::testing::AssertionResult Haelt_Aufnahme(const QByteArray& datei, const Messpuffer& aufnahme, int32_t proben)
{
    for (size_t k : {0u, 1u}) {
        const std::vector<float> werte = Kanalwerte(datei, k);
        if (werte.size() != static_cast<size_t>(proben))
            return ::testing::AssertionFailure() << "channel " << k << ": " << werte.size() << " samples, not " << proben;
        const auto& soll = k == 0 ? aufnahme.a : aufnahme.b;
        const auto [kleinst, groesst] = std::minmax_element(soll.begin() + 1, soll.begin() + 1 + proben);
        // The file holds 16-bit steps of the channel's range.
        const float aufloesung = 2 * (*groesst - *kleinst) / 65535.f + 1e-6f;
        for (size_t i = 0; i < werte.size(); ++i)
            if (std::abs(werte[i] - soll[i + 1]) > aufloesung)
                return ::testing::AssertionFailure() << "channel " << k << ", sample " << i + 1 << ": " << werte[i]
                                                     << " stored, " << soll[i + 1] << " recorded";
    }
    return ::testing::AssertionSuccess();
}
