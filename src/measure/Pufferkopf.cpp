/*
 * Opens a buffer file read-only and reads only its file header and first channel header. It checks
 * them against the file's size through Bufferdatei and returns the point count and time step, with
 * a refusal's text in fehler.
 */
#include "measure/Pufferkopf.h"

#include "core/Bufferdatei.h"

#include <QFile>

std::optional<Pufferkopf> Pufferkopf_lesen(const QString& pfad, QString* fehler)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        if (fehler)
            *fehler = f.errorString();
        return std::nullopt;
    }
    // A file shorter than both headers gives a shorter array. Kopf_pruefen receives both these
    // bytes and the file's full size.
    const QByteArray b = f.read(Bufferdatei::kDateikopf + Bufferdatei::kKanalkopf);
    const std::span<const uint8_t> d(reinterpret_cast<const uint8_t*>(b.constData()), static_cast<size_t>(b.size()));
    // The headers are checked against the file before anything is sized by their point count.
    if (const auto f2 = Bufferdatei::Kopf_pruefen(d, f.size())) {
        if (fehler)
            *fehler = Lesefehler_text(*f2);
        return std::nullopt;
    }
    const auto datei = Bufferdatei::Dateikopf_lesen(d);
    const auto kanal = Bufferdatei::Kanalkopf_lesen(d.subspan(Bufferdatei::kDateikopf));
    Pufferkopf k;
    k.punkte = datei->Punktzahl;
    k.xSchritt = kanal->xSchritt;
    return k;
}
