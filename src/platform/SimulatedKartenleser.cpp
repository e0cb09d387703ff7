/*
 * Simulates a card reader over a folder. suchen binds the reader when the port is not negative and
 * the folder exists, and until then every other call answers KeinLeser. status, lesen and
 * schreiben each find the card afresh through karte() and treat a file not exactly kGroesse bytes
 * long as no usable card. Each call reads the clock first and turns its code into Fristablauf when
 * the work took longer than fristMs.
 */
#include "platform/SimulatedKartenleser.h"

#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

SimulatedKartenleser::SimulatedKartenleser(const QString& ordner, const Clock& clock, std::shared_ptr<Abbruch> abbruch)
    : m_ordner(ordner)
    , m_clock(clock)
    , m_abbruch(std::move(abbruch))
{
}

QString SimulatedKartenleser::karte() const
{
    if (m_ordner.isEmpty())
        return {};
    const QDir d(m_ordner);
    // Only files count, sorted by name, so a subfolder in the slot is never taken for a card.
    const QFileInfoList dateien = d.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    return dateien.isEmpty() ? QString() : dateien.first().absoluteFilePath();
}

int32_t SimulatedKartenleser::innerhalbFrist(int64_t beginn, int fristMs, int32_t code) const
{
    // The comparison is strict: with beginn 1000 and fristMs 500, the code survives at 1500 and
    // becomes Fristablauf at 1501.
    return m_clock.ms() - beginn > fristMs ? Fristablauf : code;
}

int32_t SimulatedKartenleser::suchen(int port, int fristMs)
{
    const int64_t beginn = m_clock.ms();
    // Each search sets the binding anew, so a failed search unbinds a reader that was bound
    // before.
    m_gebunden = port >= 0 && !m_ordner.isEmpty() && QFileInfo(m_ordner).isDir();
    return innerhalbFrist(beginn, fristMs, m_gebunden ? Ok : KeinLeser);
}

Kartenleser::Antwort SimulatedKartenleser::status(int fristMs)
{
    const int64_t beginn = m_clock.ms();
    if (!m_gebunden)
        return {KeinLeser, {}};
    const QString pfad = karte();
    QByteArray text;
    if (pfad.isEmpty())
        text = QByteArrayLiteral("no card");
    else if (QFileInfo(pfad).size() != kGroesse)
        text = QByteArrayLiteral("card not usable");
    else
        text = QByteArray(Aktiv);
    return {innerhalbFrist(beginn, fristMs, Ok), text};
}

Kartenleser::Antwort SimulatedKartenleser::lesen(int adresse, int laenge, int fristMs)
{
    const int64_t beginn = m_clock.ms();
    if (!m_gebunden)
        return {KeinLeser, {}};
    // The file holds addresses 32 to 231: adresse 200 with laenge 32 ends exactly at the file's
    // end, while laenge 33 is refused.
    if (adresse < kAnfang || laenge < 0 || adresse - kAnfang + laenge > kGroesse)
        return {Adressfehler, {}};
    QFile f(karte());
    if (f.fileName().isEmpty() || f.size() != kGroesse || !f.open(QIODevice::ReadOnly))
        return {KeineKarte, {}};
    const QByteArray alles = f.read(kGroesse);
    if (alles.size() != kGroesse)
        return {KeineKarte, {}};
    const int32_t code = innerhalbFrist(beginn, fristMs, Ok);
    // A read that ran past its deadline returns no bytes along with Fristablauf.
    return {code, code == Ok ? alles.mid(adresse - kAnfang, laenge) : QByteArray()};
}

int32_t SimulatedKartenleser::schreiben(int adresse, const QByteArray& daten, int fristMs)
{
    const int64_t beginn = m_clock.ms();
    if (!m_gebunden)
        return KeinLeser;
    if (adresse < kAnfang || adresse - kAnfang + daten.size() > kGroesse)
        return Adressfehler;
    const QString pfad = karte();
    QByteArray inhalt;
    {
        QFile f(pfad);
        // The file is closed when this block ends, before QSaveFile replaces it.
        if (pfad.isEmpty() || f.size() != kGroesse || !f.open(QIODevice::ReadOnly))
            return KeineKarte;
        inhalt = f.read(kGroesse);
    }
    if (inhalt.size() != kGroesse)
        return KeineKarte;
    // The mode bits, not access(): a card stays write-protected for a program run as root too.
    if (!(QFile::permissions(pfad) & QFileDevice::WriteOwner))
        return Schreibfehler;
    // Block by block from the lowest address; each block replaces the file whole, so a card
    // pulled in between holds the blocks written before and the old bytes after them.
    for (qsizetype pos = 0; pos < daten.size(); pos += kBlock) {
        // With nachBloecken 1 and 150 bytes, the first 64-byte block is written, the second pass
        // stops, and the counter drops to -1, so later writes run whole.
        if (m_abbruch && m_abbruch->nachBloecken >= 0 && m_abbruch->nachBloecken-- == 0)
            return Schreibfehler;
        const QByteArray block = daten.mid(pos, kBlock);
        inhalt.replace(adresse - kAnfang + pos, block.size(), block);
        QSaveFile neu(pfad);
        if (!neu.open(QIODevice::WriteOnly) || neu.write(inhalt) != inhalt.size() || !neu.commit())
            return Schreibfehler;
    }
    // The deadline is checked only after every block is on the card, so a late write keeps its
    // data but reports Fristablauf.
    return innerhalbFrist(beginn, fristMs, Ok);
}

