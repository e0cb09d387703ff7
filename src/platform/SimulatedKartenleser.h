#pragma once

#include "platform/Kartenleser.h"

#include <QString>

#include <memory>

class Clock;

// A reader whose card slot is a folder: a card is a file of 200 bytes there, the memory from
// card address 32 to 231; it is in the reader while its file is there (the first file by name
// when there are several). The reader is found while the folder exists. A card whose file the
// owner may not write is write-protected: writes are refused with Schreibfehler. A write goes
// to the card block by block, as a memory card takes it, each block whole.
class SimulatedKartenleser final : public Kartenleser
{
public:
    static constexpr int kAnfang = 32;   // first card address the file holds
    static constexpr int kGroesse = 200; // bytes of a card file
    static constexpr int kBlock = 64;    // bytes a write moves at a time

    /// A card pulled during a write: the next write stops after `nachBloecken` blocks (which
    /// stay on the card) and fails with Schreibfehler; later writes run whole. Shared by the
    /// readers made with it, since every search makes a new reader.
    struct Abbruch
    {
        int nachBloecken = -1; // below 0: no write is cut off
    };

    SimulatedKartenleser(const QString& ordner, const Clock& clock, std::shared_ptr<Abbruch> abbruch = {});

    int32_t suchen(int port, int fristMs) override;
    Antwort status(int fristMs) override;
    Antwort lesen(int adresse, int laenge, int fristMs) override;
    int32_t schreiben(int adresse, const QByteArray& daten, int fristMs) override;

    /// Path of the card in the reader; empty when there is none.
    QString karte() const;

private:
    /// Fristablauf when the call took longer than its deadline, else the code.
    int32_t innerhalbFrist(int64_t beginn, int fristMs, int32_t code) const;

    QString m_ordner;
    const Clock& m_clock;
    std::shared_ptr<Abbruch> m_abbruch;
    bool m_gebunden = false;
};
