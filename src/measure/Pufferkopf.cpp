#include "measure/Pufferkopf.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

std::optional<Pufferkopf> Pufferkopf_lesen(const QString& pfad, QString* fehler)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        if (fehler)
            *fehler = f.errorString();
        return std::nullopt;
    }
    constexpr int kDateikopf = 10;
    constexpr int kKanalkopf = 97;
    const QByteArray b = f.read(kDateikopf + kKanalkopf);
    if (b.size() < kDateikopf + 31) {
        if (fehler)
            *fehler = QStringLiteral("%1: file too short").arg(pfad);
        return std::nullopt;
    }
    Pufferkopf k;
    k.punkte = qFromBigEndian<qint32>(b.constData() + 6);
    const quint32 roh = qFromBigEndian<quint32>(b.constData() + kDateikopf + 27);
    std::memcpy(&k.xSchritt, &roh, sizeof roh);
    return k;
}
