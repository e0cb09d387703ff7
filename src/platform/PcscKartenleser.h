#pragma once

#include "platform/Kartenleser.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// A memory card reader on PC/SC (pcscd): the reader whose name contains a set text (the first
// reader when the text is empty), the card's presence from the reader state, and the card memory
// through the reader's storage-card commands READ BINARY and UPDATE BINARY (card address = offset).
//
// PC/SC calls have no time-out of their own: each call runs on a worker thread of this reader,
// and a call that has not ended by its deadline is reported as Fristablauf. A worker that is
// still stuck in such a call makes the next calls fail at once instead of queueing behind it.
class PcscKartenleser final : public Kartenleser
{
public:
    struct Einstellungen
    {
        QString leserName;          // part of the reader name, case ignored; empty: the first reader
        uint8_t klasse = 0xFF;      // class byte of the storage-card commands
        int block = 64;             // bytes per READ/UPDATE BINARY (1..255)
        QList<QByteArray> befehle;  // command APDUs sent after each connect (card type, PIN)
    };

    /// Status texts besides "active".
    static constexpr const char* KeineKarteText = "no card";
    static constexpr const char* UnbrauchbarText = "card not usable";

    explicit PcscKartenleser(Einstellungen e);
    ~PcscKartenleser() override;

    int32_t suchen(int port, int fristMs) override;
    Antwort status(int fristMs) override;
    Antwort lesen(int adresse, int laenge, int fristMs) override;
    int32_t schreiben(int adresse, const QByteArray& daten, int fristMs) override;
    QByteArray fehlertext(int32_t code) override;

    /// The name of the reader the last search bound; empty before.
    QString leser() const;

    /// Parses a list of command APDUs in hex ("FFA4000001 06; 0020000003FFFFFF"): APDUs are
    /// separated by ';', blanks inside are ignored. False when a part is no even-length hex.
    static bool befehleLesen(const QString& text, QList<QByteArray>& befehle);

    struct Innen;

private:
    /// Runs `arbeit` on the worker and waits for it up to the deadline.
    Antwort ausfuehren(int fristMs, std::function<Antwort(Innen&)> arbeit);

    std::shared_ptr<Innen> m_innen;
};
