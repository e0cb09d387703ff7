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
    const QByteArray b = f.read(Bufferdatei::kDateikopf + Bufferdatei::kKanalkopf);
    const std::span<const uint8_t> d(reinterpret_cast<const uint8_t*>(b.constData()), static_cast<size_t>(b.size()));
    const auto datei = Bufferdatei::Dateikopf_lesen(d);
    const auto kanal = datei ? Bufferdatei::Kanalkopf_lesen(d.subspan(Bufferdatei::kDateikopf)) : std::nullopt;
    if (!kanal) {
        if (fehler)
            *fehler = QStringLiteral("%1: no readable file and channel header").arg(pfad);
        return std::nullopt;
    }
    Pufferkopf k;
    k.punkte = datei->Punktzahl;
    k.xSchritt = kanal->xSchritt;
    return k;
}
