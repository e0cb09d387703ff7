#pragma once

#include <QByteArray>

#include <cstdint>

// A reader for memory chip cards, in its own terms: bind to the reader at a port, ask whether a
// card is in it, read and write card memory, and turn a result code into the reader's text.
// Every call ends by its deadline (ms) and then returns Fristablauf.
class Kartenleser
{
public:
    /// Result codes shared by every reader; a reader may add codes of its own.
    static constexpr int32_t Ok = 0;
    static constexpr int32_t KeinLeser = 4104;      // no reader at that port
    static constexpr int32_t KeineKarte = 4105;     // no usable card in the reader
    static constexpr int32_t Adressfehler = 4106;   // address or length outside the card memory
    static constexpr int32_t Schreibfehler = 4107;  // the card memory could not be written
    static constexpr int32_t Fristablauf = 4108;    // the reader did not answer within the deadline
    static constexpr int32_t KeinDienst = 4111;     // the service the reader is reached through is not running

    /// The answer to status: "active" when a usable card is in the reader, else another text.
    static constexpr const char* Aktiv = "active";

    struct Antwort
    {
        int32_t code = Ok;
        QByteArray daten;
    };

    virtual ~Kartenleser() = default;
    Kartenleser(const Kartenleser&) = delete;
    Kartenleser& operator=(const Kartenleser&) = delete;

    /// Binds the reader at COM port `port`; Ok when it is there, KeinLeser when not.
    virtual int32_t suchen(int port, int fristMs) = 0;
    /// Presence of a card: the status text in daten ("active" = a usable card is in).
    virtual Antwort status(int fristMs) = 0;
    /// `laenge` bytes of card memory from `adresse`.
    virtual Antwort lesen(int adresse, int laenge, int fristMs) = 0;
    /// Writes the bytes into card memory from `adresse`. A reader that writes in parts writes them
    /// in ascending address order, so that the last bytes of `daten` (a record's check number)
    /// reach the card after every byte before them: a write cut off never leaves a record whose
    /// check number fits.
    virtual int32_t schreiben(int adresse, const QByteArray& daten, int fristMs) = 0;
    /// The reader's text for a result code; the shared texts for the shared codes.
    virtual QByteArray fehlertext(int32_t code);

protected:
    Kartenleser() = default;
};
