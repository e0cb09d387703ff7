#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A private pcscd with the virtual reader driver for one test, and virtual memory cards in it.
//
// pcscd takes its socket at a fixed path, so it runs in a mount namespace of its own with an
// empty /run/pcscd; the tests reach its socket through the process's root folder, by a link
// that PCSCLITE_CSOCK_NAME names (the same link for the whole test process, as the PC/SC client
// reads the variable once). It needs root, pcscd, unshare and the virtual reader driver;
// verfuegbar() says what is missing.
class PcscUmgebung
{
public:
    PcscUmgebung();
    ~PcscUmgebung();

    /// Empty when the machine can run a private pcscd, else what is missing.
    static QString fehlt();
    /// Points the PC/SC client of this process at the private pcscd's link (once, before any call).
    static void clientEinrichten();

    /// Starts pcscd with one virtual reader named `leserName`; true when it answers.
    bool starten(const QString& leserName = QStringLiteral("Zembra Test PCD"));
    /// Ends pcscd by its process id.
    void beenden();

    /// Inserts a virtual card whose memory is the file `datei` (256 bytes); extra options of
    /// the card tool. True once the reader reports the card present.
    bool einlegen(const QString& datei, const QStringList& optionen = {});
    /// Pulls the card (ends its process); true once the reader reports it absent.
    bool ziehen();
    /// Waits until the reader reports no card (a card that left by itself).
    bool warteLeer(int fristMs = 10000);

    /// Name of the virtual reader as pcscd reports it; empty before start.
    QString leser() const { return m_leser; }
    QString ordner() const { return m_dir.path(); }

private:
    bool warteZustand(bool karteDa, int fristMs);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_pcscd;
    std::unique_ptr<QProcess> m_karte;
    int m_port = 0;
    QString m_leser;
};
