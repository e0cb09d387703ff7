#include "pcsc/PcscUmgebung.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

#include <winscard.h>

#include <unistd.h>

namespace {

const QString kTreiber = QStringLiteral("/usr/lib/pcsc/drivers/serial/libifdvpcd.so");

QString linkPfad()
{
    return QDir::tempPath() + QStringLiteral("/zembra-pcsc-%1.comm").arg(QCoreApplication::applicationPid());
}

/// A free TCP port on this machine for the virtual reader.
int freierPort()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    return s.serverPort();
}

} // namespace

QString PcscUmgebung::fehlt()
{
    if (::geteuid() != 0)
        return QStringLiteral("root (the private pcscd runs in a mount namespace)");
    for (const char* p : {"pcscd", "unshare"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(p), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin"), QStringLiteral("/bin")}).isEmpty())
            return QString::fromLatin1(p);
    if (!QFileInfo::exists(kTreiber))
        return QStringLiteral("the virtual reader driver (vsmartcard-vpcd)");
    return {};
}

void PcscUmgebung::clientEinrichten()
{
    qputenv("PCSCLITE_CSOCK_NAME", QFile::encodeName(linkPfad()));
}

PcscUmgebung::PcscUmgebung()
{
    clientEinrichten();
}

PcscUmgebung::~PcscUmgebung()
{
    if (m_karte) {
        m_karte->kill();
        m_karte->waitForFinished(5000);
    }
    beenden();
}

bool PcscUmgebung::starten(const QString& leserName)
{
    m_port = freierPort();
    if (m_port == 0)
        return false;
    const QString conf = m_dir.filePath(QStringLiteral("reader.conf.d"));
    QDir().mkpath(conf);
    QFile f(conf + QStringLiteral("/vpcd"));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QStringLiteral("FRIENDLYNAME \"%1\"\nDEVICENAME /dev/null:0x%2\nLIBPATH %3\nCHANNELID 0x%2\n")
                .arg(leserName, QString::number(m_port, 16).toUpper(), kTreiber)
                .toUtf8());
    f.close();

    m_pcscd = std::make_unique<QProcess>();
    m_pcscd->setProcessChannelMode(QProcess::MergedChannels);
    m_pcscd->setStandardOutputFile(m_dir.filePath(QStringLiteral("pcscd.log")));
    // The folder is passed as an argument, never pasted into the shell text.
    m_pcscd->start(QStringLiteral("unshare"),
                   {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                    QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("mkdir -p /run/pcscd && mount -t tmpfs tmpfs /run/pcscd && exec pcscd -f -c \"$1\""),
                    QStringLiteral("sh"), conf});
    if (!m_pcscd->waitForStarted(5000))
        return false;
    const QString ziel = QStringLiteral("/proc/%1/root/run/pcscd/pcscd.comm").arg(m_pcscd->processId());
    QFile::remove(linkPfad());
    if (!QFile::link(ziel, linkPfad()))
        return false;

    // pcscd is up once a context can be had and it lists our reader; on a machine busy with the
    // other tests its start can take well over ten seconds. Until the private /run/pcscd is
    // mounted, the link leads to the machine's own /run/pcscd: a pcscd running there answers
    // with its readers (a virtual reader of its own), which are not ours.
    const QDeadlineTimer frist(30000);
    while (!frist.hasExpired() && m_pcscd->state() == QProcess::Running) {
        SCARDCONTEXT k = 0;
        if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &k) == SCARD_S_SUCCESS) {
            char namen[2048];
            DWORD laenge = sizeof namen;
            const LONG rc = SCardListReaders(k, nullptr, namen, &laenge);
            SCardReleaseContext(k);
            // A list of names, each ended by a zero byte, the list by another.
            for (const char* n = namen; rc == SCARD_S_SUCCESS && n < namen + laenge && *n; n += qstrlen(n) + 1) {
                if (QString::fromLocal8Bit(n).startsWith(leserName)) {
                    m_leser = QString::fromLocal8Bit(n);
                    return true;
                }
            }
        }
        QThread::msleep(50); // the daemon's start gives no event to wait on
    }
    return false;
}

void PcscUmgebung::beenden()
{
    if (m_pcscd) {
        m_pcscd->terminate();
        if (!m_pcscd->waitForFinished(5000)) {
            m_pcscd->kill();
            m_pcscd->waitForFinished(5000);
        }
        m_pcscd.reset();
    }
    QFile::remove(linkPfad());
    m_leser.clear();
}

bool PcscUmgebung::warteZustand(bool karteDa, int fristMs)
{
    SCARDCONTEXT k = 0;
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &k) != SCARD_S_SUCCESS)
        return false;
    const QByteArray name = m_leser.toLocal8Bit();
    SCARD_READERSTATE z{};
    z.szReader = name.constData();
    z.dwCurrentState = SCARD_STATE_UNAWARE;
    const QDeadlineTimer frist(fristMs);
    bool erreicht = false;
    while (!frist.hasExpired()) {
        const LONG rc = SCardGetStatusChange(k, static_cast<DWORD>(std::max<qint64>(frist.remainingTime(), 1)), &z, 1);
        if (rc != SCARD_S_SUCCESS && rc != SCARD_E_TIMEOUT)
            break;
        const bool da = (z.dwEventState & SCARD_STATE_PRESENT) && !(z.dwEventState & SCARD_STATE_MUTE);
        if (da == karteDa && (karteDa || (z.dwEventState & SCARD_STATE_EMPTY))) {
            erreicht = true;
            break;
        }
        z.dwCurrentState = z.dwEventState & ~SCARD_STATE_CHANGED;
    }
    SCardReleaseContext(k);
    return erreicht;
}

bool PcscUmgebung::einlegen(const QString& datei, const QStringList& optionen)
{
    if (m_karte) { // a card that left by itself
        m_karte->kill();
        m_karte->waitForFinished(5000);
    }
    m_karte = std::make_unique<QProcess>();
    m_karte->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_karte->start(QStringLiteral(ZEMBRA_SPEICHERKARTE_SIM),
                   QStringList{QStringLiteral("--port"), QString::number(m_port), QStringLiteral("--file"), datei} + optionen);
    if (!m_karte->waitForStarted(5000))
        return false;
    return warteZustand(true, 10000);
}

bool PcscUmgebung::ziehen()
{
    if (m_karte) {
        m_karte->kill();
        m_karte->waitForFinished(5000);
        m_karte.reset();
    }
    return warteZustand(false, 10000);
}

bool PcscUmgebung::warteLeer(int fristMs)
{
    return warteZustand(false, fristMs);
}
