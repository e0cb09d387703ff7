// The chip card commands on a PC/SC reader: a private pcscd with the virtual reader driver and
// a virtual memory card (tools/speicherkarte_sim) whose memory is a file of the test.

#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"

#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "pcsc/PcscUmgebung.h"
#include "platform/PcscKartenleser.h"
#include "support/TestHome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using Feld = Chipkartensatz::Feld;

// Builds a card record with fixed maker, serial, chip number and type fields; only the operator
// name varies, so two records from this helper can be told apart after a read or write.
Chipkartensatz beispiel(const QString& name = QStringLiteral("Tauchbasis Nord"))
{
    Chipkartensatz s;
    s.setText(Feld::OEM, QStringLiteral("12"));
    s.setText(Feld::NameCC, name);
    s.setText(Feld::SNR2, QStringLiteral("SN-0815"));
    s.setText(Feld::Chipnummer, QStringLiteral("0000004711"));
    s.setText(Feld::typid, QStringLiteral("57"));
    return s;
}

/// 256 bytes of card memory with the record at address 32; the rest keeps a pattern.
QByteArray speicher(const QByteArray& satz)
{
    // Each byte holds its address XOR 0x5A (byte 0 is 0x5A, byte 1 is 0x5B), so a write that
    // strays outside the record changes a byte the checks can see.
    QByteArray m(256, '\0');
    for (int i = 0; i < m.size(); ++i)
        m[i] = static_cast<char>(i ^ 0x5A);
    // Overwrites exactly the record's own length from its card address, so the memory stays 256
    // bytes.
    m.replace(Chipkartensatz::kKartenadresse, satz.size(), satz);
    return m;
}

class PcscLeser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The environment is made only after this check, so in a skipped test `umgebung` stays
        // null; its constructor points this process's PC/SC client at the private pcscd's link.
        const QString f = PcscUmgebung::fehlt();
        if (!f.isEmpty())
            GTEST_SKIP() << "needs " << f.toStdString();
        umgebung = std::make_unique<PcscUmgebung>();
        // The tests compare English status texts such as "no card", so the language is set before
        // any card call.
        G().cfg.Sprache = QStringLiteral("EN ");
        // Selects the PC/SC reader for the chip card commands.
        INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("Reader"), QStringLiteral("PCSC"));
        kartendatei = home.file(QStringLiteral("karte.bin"));
    }

    // ASSERT_TRUE here returns only from this helper, not from the test that calls it.
    void karteSchreiben(const QByteArray& inhalt)
    {
        QFile f(kartendatei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    QByteArray karteLesen() const
    {
        QFile f(kartendatei);
        // An unreadable file gives an empty array, so later comparisons fail instead of the test
        // stopping here.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TestHome home;
    std::unique_ptr<PcscUmgebung> umgebung;
    QString kartendatei;
};

TEST_F(PcscLeser, ReadsAndWritesTheRecordAndReportsTheCardsPresence)
{
    ASSERT_TRUE(umgebung->starten());
    // A block size that does not divide the record: the last block is a short one.
    INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("PcscChunk"), QStringLiteral("48"));
    // The filter differs in case from the reader's name "Zembra Test PCD", and the search below is
    // expected to find the reader all the same.
    INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("PcscReader"), QStringLiteral("zembra test"));
    const QByteArray alt = beispiel().zumSchreiben();
    karteSchreiben(speicher(alt));

    // The reader is searched before any card is in, so the status reports an empty reader.
    ASSERT_EQ(Chipkarte::Suchen(1), Kartenleser::Ok);
    QString status;
    EXPECT_EQ(Chipkarte::Status(status), Kartenleser::Ok);
    EXPECT_EQ(status, QStringLiteral("no card"));

    ASSERT_TRUE(umgebung->einlegen(kartendatei));
    EXPECT_EQ(Chipkarte::Status(status), Kartenleser::Ok);
    EXPECT_EQ(status, QStringLiteral("active"));
    QByteArray satz;
    // The read gives back exactly the stored record bytes, before any check is made on them.
    ASSERT_EQ(Chipkarte::Lesen(satz), Kartenleser::Ok);
    EXPECT_EQ(satz, alt);
    const Chipkartensatz gelesen = Chipkartensatz::ausBytes(satz);
    EXPECT_TRUE(gelesen.pruefenText());
    EXPECT_EQ(gelesen.text(Feld::NameCC), QStringLiteral("Tauchbasis Nord"));

    const Chipkartensatz neu = beispiel(QStringLiteral("Werkstatt Süd"));
    ASSERT_EQ(Chipkarte::Schreiben(neu), Kartenleser::Ok);
    const QByteArray nachher = karteLesen();
    // Only the record's span may change; the two checks after it cover the bytes before and after
    // that span.
    EXPECT_EQ(nachher.mid(Chipkartensatz::kKartenadresse, Chipkartensatz::kLaenge), neu.zumSchreiben());
    EXPECT_EQ(nachher.left(32), speicher(alt).left(32)) << "memory outside the record is untouched";
    EXPECT_EQ(nachher.mid(232), speicher(alt).mid(232));
    ASSERT_EQ(Chipkarte::Lesen(satz), Kartenleser::Ok);
    EXPECT_EQ(Chipkartensatz::ausBytes(satz).text(Feld::NameCC), QStringLiteral("Werkstatt Süd"));

    EXPECT_EQ(Chipkarte::Fehlertext(Kartenleser::KeineKarte), Sprachtext(QStringLiteral("Chipcard_Fehler_KeineKarte")));
    EXPECT_FALSE(Chipkarte::Fehlertext(Kartenleser::KeineKarte).isEmpty());
}

TEST_F(PcscLeser, PulledOrWriteProtectedCardsFailTheWrite)
{
    // No chunk size is set here, so the block counts in the comments below are those of the
    // default.
    ASSERT_TRUE(umgebung->starten());
    const QByteArray alt = beispiel().zumSchreiben();
    const Chipkartensatz neu = beispiel(QStringLiteral("Neu"));
    ASSERT_EQ(Chipkarte::Suchen(1), Kartenleser::Ok);

    // Pulled between the read and the write.
    karteSchreiben(speicher(alt));
    ASSERT_TRUE(umgebung->einlegen(kartendatei));
    QByteArray satz;
    ASSERT_EQ(Chipkarte::Lesen(satz), Kartenleser::Ok);
    ASSERT_TRUE(umgebung->ziehen());
    // The card left after the read, so the write must fail and the file must keep the old memory.
    EXPECT_NE(Chipkarte::Schreiben(neu), Kartenleser::Ok);
    QString status;
    EXPECT_EQ(Chipkarte::Status(status), Kartenleser::Ok);
    EXPECT_EQ(status, QStringLiteral("no card"));
    EXPECT_EQ(karteLesen(), speicher(alt));

    // Pulled in the middle of the write: four blocks of the read, then one block of the write.
    // Put back in, the card fails its check (its check number, at the end, was to come last) and
    // is known as the card of that write.
    karteSchreiben(speicher(alt));
    ASSERT_TRUE(umgebung->einlegen(kartendatei, {QStringLiteral("--pull-after"), QStringLiteral("5")}));
    ASSERT_EQ(Chipkarte::Lesen(satz), Kartenleser::Ok);
    EXPECT_NE(Chipkarte::Schreiben_und_pruefen(neu), Kartenleser::Ok) << "a write that did not land whole failed";
    // The card tool ends by itself after its fifth command, so this waits for the reader to report
    // the card gone rather than pulling it.
    EXPECT_TRUE(umgebung->warteLeer());
    EXPECT_NE(karteLesen(), speicher(neu.zumSchreiben())) << "the card holds only part of the record";
    ASSERT_TRUE(umgebung->einlegen(kartendatei));
    ASSERT_EQ(Chipkarte::Lesen(satz), Kartenleser::Ok);
    EXPECT_FALSE(Chipkartensatz::ausBytes(satz).pruefenText());
    const auto offen = Chipkarte::Unterbrochener_Satz(satz);
    ASSERT_TRUE(offen);
    EXPECT_EQ(offen->zumSchreiben(), neu.zumSchreiben());
    ASSERT_TRUE(umgebung->ziehen());

    // A card that refuses writes.
    karteSchreiben(speicher(alt));
    // With `--read-only` the card refuses writes, and that refusal is expected as `Schreibfehler`
    // specifically rather than as any failure.
    ASSERT_TRUE(umgebung->einlegen(kartendatei, {QStringLiteral("--read-only")}));
    ASSERT_EQ(Chipkarte::Lesen(satz), Kartenleser::Ok);
    EXPECT_EQ(Chipkarte::Schreiben(neu), Kartenleser::Schreibfehler);
    EXPECT_EQ(karteLesen(), speicher(alt));
    ASSERT_TRUE(umgebung->ziehen());
}

TEST_F(PcscLeser, BadCheckNumberIsReadAsItIsForTheCallerToRefuse)
{
    ASSERT_TRUE(umgebung->starten());
    QByteArray falsch = beispiel().zumSchreiben();
    // XOR with 0x01 always changes the byte, so the record no longer matches its stored check
    // number.
    falsch[20] = static_cast<char>(falsch[20] ^ 0x01); // the sum no longer fits the stored number
    karteSchreiben(speicher(falsch));
    ASSERT_EQ(Chipkarte::Suchen(1), Kartenleser::Ok);
    ASSERT_TRUE(umgebung->einlegen(kartendatei));
    QByteArray satz;
    ASSERT_EQ(Chipkarte::Lesen(satz), Kartenleser::Ok);
    // The read does no check of its own: the bad record comes back unchanged, and both checks on
    // it fail.
    EXPECT_EQ(satz, falsch);
    const Chipkartensatz s = Chipkartensatz::ausBytes(satz);
    EXPECT_FALSE(s.pruefenText());
    EXPECT_FALSE(s.pruefenZahl());
    ASSERT_TRUE(umgebung->ziehen());
}

TEST_F(PcscLeser, NoServiceOrNoMatchingReaderSwitchesChipCardsOff)
{
    // No pcscd at all (named as such in the message and the log), then a pcscd whose only
    // reader has another name.
    for (const bool mitDienst : {false, true}) {
        // The first pass runs before `starten`, so no pcscd answers on the link; the second starts
        // one whose only reader does not match the filter.
        SCOPED_TRACE(mitDienst ? "other reader" : "no pcscd");
        if (mitDienst) {
            ASSERT_TRUE(umgebung->starten(QStringLiteral("Other Reader")));
            // "Zembra" is not a part of "Other Reader", so the search finds a service but no
            // reader.
            INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("PcscReader"), QStringLiteral("Zembra"));
        }
        // Recorded dialogs are cleared on each pass so that exactly one is counted per pass.
        Dialoge::leeren();
        // Set on each pass because `Suche_fehlgeschlagen` switches it off.
        G().cfg.Chipkarte_aktiv = true;
        const int32_t code = Chipkarte::Suchen(1);
        EXPECT_EQ(code, mitDienst ? Kartenleser::KeinLeser : Kartenleser::KeinDienst);
        ASSERT_TRUE(Chipkarte::Suche_gescheitert(code));
        Chipkarte::Suche_fehlgeschlagen(code);
        EXPECT_FALSE(G().cfg.Chipkarte_aktiv);
        ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
        EXPECT_EQ(Dialoge::aufrufe()[0].text, mitDienst ? Sprachtext(QStringLiteral("Msgbox12"))
                                                        : Sprachtext(QStringLiteral("Chipcard_KeinDienst")));
        QString status;
        EXPECT_NE(Chipkarte::Status(status), Kartenleser::Ok);
    }
    // The log is read after both passes; this line comes from the pass without a pcscd.
    EXPECT_TRUE(QString::fromUtf8(home.read(QStringLiteral("Zembra.Log")))
                    .contains(QStringLiteral("Chip card reader search: 4111: the PC/SC service pcscd is not running")));
}

} // namespace

TEST(PcscBefehle, CommandListsAreHexApdusSeparatedBySemicolons)
{
    QList<QByteArray> b;
    // An empty text is a valid, empty command list.
    EXPECT_TRUE(PcscKartenleser::befehleLesen(QString(), b));
    EXPECT_TRUE(b.isEmpty());
    // Spaces inside a command and a trailing semicolon are allowed; case of the hex digits does
    // not matter.
    ASSERT_TRUE(PcscKartenleser::befehleLesen(QStringLiteral("FF A4 00 00 01 06; 0020000003ffffff;"), b));
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[0], QByteArray::fromHex("FFA400000106"));
    EXPECT_EQ(b[1], QByteArray::fromHex("0020000003FFFFFF"));
    // Each text fails: "FFA" and "FF A4 0" have an odd number of hex digits, and "GG" is not hex.
    for (const char* falsch : {"FFA", "FF;GG", "FF A4 0"}) {
        SCOPED_TRACE(falsch);
        EXPECT_FALSE(PcscKartenleser::befehleLesen(QString::fromLatin1(falsch), b));
    }
}
