// tornavix_sim: speaks the protocol of the Tornavix electronics on a pseudo-terminal.
//
// It prints the slave path of its pseudo-terminal on the first line of stdout (and writes it to
// the file of --pty-file), then answers the commands of the electronics and streams one
// measurement frame per millisecond from a synthetic breathing curve while its drive runs.
// It ends on SIGTERM or SIGINT, and when the process that started it ends.

#include "devices/FrameParser.h"
#include "devices/TornavixKurve.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t g_ende = 0;

void beenden(int)
{
    g_ende = 1;
}

struct Optionen
{
    std::string ptyDatei;
    std::string logDatei;
    bool antwortenLoggen = false; // the delayed replies go into the log as well
    long fehlerJede = 0;     // every n-th frame gets an implausible breathing word
    long syncVerlustJede = 0;// every n-th frame loses its sync byte
    long auslassenJede = 0;  // every n-th frame is not sent
    bool druckfehler = false;// "PREASURE=-" instead of "READY"
    bool versionFehler = false;
    bool stumm = false;      // answers nothing at all
    bool ohneTelegramme = false; // answers, but the drive never streams
    bool vakuumFehlerVorbereiten = false; // "SV!" answers <FAILED>
    bool vakuumFehlerDurchfuehren = false; // "SU!" answers <FAILED>
    bool vakuumOhneBereit = false;         // "SV!" is never answered
    std::string vakuumVolumen = "12";      // the number after VOL=, as given
    long vakuumBereitMs = 1000;
    long vakuumErgebnisMs = 1000;
    bool geteilt = false;                  // each reply in two writes, 100 ms apart
    long vorbereitungMs = 2000;
    long totvolumenMl = 0;   // the dead volume that "CO?" reports
    // Poll answers: the breathing pressure (mbar) and the sensor-5 word, when set, and how much
    // each changes per second after the prepare command (a leak).
    bool druckGesetzt = false;
    double druckMbar = 0;
    double druckProSekunde = 0;
    bool sensor5Gesetzt = false;
    double sensor5 = 0;
    double sensor5ProSekunde = 0;
    long verlorenNachMs = -1; // from then on after the prepare command both are 0 (a hose came off)
};

void hilfe()
{
    std::puts(
        "tornavix_sim [options]\n"
        "  --pty-file FILE        also write the pseudo-terminal's path into FILE\n"
        "  --log FILE             append every received command to FILE\n"
        "  --log-replies          also append each delayed reply (PREPAR, READY, U-READY, VOL= ...)\n"
        "                         to that file when it goes out, as a line \"> REPLY\"\n"
        "  --corrupt-every N      every N-th frame carries an implausible breathing word\n"
        "  --lose-sync-every N    every N-th frame has its sync byte overwritten\n"
        "  --drop-every N         every N-th frame is not sent\n"
        "  --pressure-fault       the prepare command ends with PREASURE=- instead of READY\n"
        "  --version-error        the version query answers ERROR\n"
        "  --silent               answer nothing\n"
        "  --no-frames            answer commands, but stream no frames\n"
        "  --vacuum-fail          the vacuum test answers <FAILED> to SV! and SU!\n"
        "  --vacuum-fail-at WHEN  only prepare (SV!) or perform (SU!) answers <FAILED>\n"
        "  --vacuum-no-ready      SV! is never answered\n"
        "  --vacuum-volume V      the volume SU! reports, text as given (default 12)\n"
        "  --vacuum-ready-ms MS   time from SV! to U-READY (default 1000)\n"
        "  --vacuum-result-ms MS  time from SU! to VOL= (default 1000); progress lines come between\n"
        "  --split-replies        every reply in two writes 100 ms apart (U-RE + ADY, VOL=12 + .34)\n"
        "  --prepare-ms MS        time from the prepare command to READY (default 2000)\n"
        "  --dead-volume ML       the dead volume the CO? query answers (default 0)\n"
        "  --pressure MBAR        breathing pressure of the poll answers (default: the resting curve)\n"
        "  --pressure-leak MBAR   change of that pressure per second from the prepare command on\n"
        "  --sensor5 WORD         sensor-5 word of the poll answers (default 215)\n"
        "  --sensor5-leak WORD    change of that word per second from the prepare command on\n"
        "  --pressure-lost-after MS  from MS after the prepare command on, that pressure and that word\n"
        "                         are 0 (a hose that came off)");
}

using Uhr = std::chrono::steady_clock;

long msSeit(Uhr::time_point t0)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Uhr::now() - t0).count());
}

struct Antwort
{
    Uhr::time_point wann;
    std::string text;
};

class Elektronik
{
public:
    explicit Elektronik(const Optionen& o) : m_o(o) {}

    void befehl(const std::string& b, std::string& aus)
    {
        loggen(b);
        if (m_o.stumm)
            return;
        const auto jetzt = Uhr::now();
        const std::string kopf = b.substr(0, 3);
        const std::string arg = b.size() > 3 ? b.substr(3) : std::string();
        if (kopf == "CI!" || kopf == "SB!") {
            m_laeuft = false;
            m_antworten.clear();
        } else if (kopf == "VE?") {
            aus += m_o.versionFehler ? "ERROR\r" : "ZC V2.3 SIM\r";
        } else if (kopf == "CC!") {
            m_zyklen = std::atol(arg.c_str());
        } else if (kopf == "CP!") {
            m_periode = std::atol(arg.c_str());
        } else if (kopf == "CV!") {
            std::string z = arg;
            for (char& c : z)
                if (c == ',')
                    c = '.';
            m_hubMl = std::strtod(z.c_str(), nullptr);
        } else if (kopf == "SP!") {
            m_leckBeginn = jetzt;
            for (long t = 0; t < m_o.vorbereitungMs; t += 500)
                m_antworten.push_back({jetzt + std::chrono::milliseconds(t), "PREPAR\r"});
            m_antworten.push_back({jetzt + std::chrono::milliseconds(m_o.vorbereitungMs),
                                   m_o.druckfehler ? "PREASURE=-\r" : "READY\r"});
        } else if (kopf == "SR!") {
            if (!m_o.ohneTelegramme) {
                m_laeuft = true;
                m_start = jetzt;
                m_gesendet = 0;
                m_gesamt = std::max(1L, m_zyklen) * std::max(1L, m_periode);
            }
        } else if (kopf == "SE!") {
            m_laeuft = false;
            aus += "STOP\r";
        } else if (kopf == "CM?") {
            if (!m_laeuft) {
                auto t = TornavixKurve::abfrage(++m_abfragen);
                const double s = std::chrono::duration<double>(jetzt - m_leckBeginn).count();
                const bool verloren = m_o.verlorenNachMs >= 0 && s * 1000 >= static_cast<double>(m_o.verlorenNachMs);
                if (m_o.druckGesetzt)
                    t.atem = verloren ? 0 : wort((m_o.druckMbar + m_o.druckProSekunde * s) / TornavixKurve::kAtemFaktor);
                if (m_o.sensor5Gesetzt)
                    t.sensor = verloren ? 0 : wort(m_o.sensor5 + m_o.sensor5ProSekunde * s);
                const auto f = FrameParser::bauen(t);
                aus.append(f.begin(), f.end());
            }
        } else if (kopf == "CP?") {
            aus += "CP=" + std::to_string(m_periode) + "\r";
        } else if (kopf == "CO?") {
            aus += "CO=" + std::to_string(m_o.totvolumenMl) + "\r";
        } else if (kopf == "CV?") {
            aus += "CV=" + std::to_string(static_cast<long>(m_hubMl + 0.5)) + "\r";
        } else if (kopf == "SV!") {
            if (!m_o.vakuumOhneBereit)
                antworten(jetzt + std::chrono::milliseconds(m_o.vakuumBereitMs),
                          m_o.vakuumFehlerVorbereiten ? "<FAILED>\r" : "U-READY\r");
        } else if (kopf == "SU!") {
            const auto ende = jetzt + std::chrono::milliseconds(m_o.vakuumErgebnisMs);
            if (m_o.vakuumFehlerDurchfuehren) {
                antworten(ende, "<FAILED>\r");
            } else {
                // The electronics report the falling pressure while they measure.
                for (int k = 1; k <= 3; ++k)
                    antworten(jetzt + std::chrono::milliseconds(m_o.vakuumErgebnisMs * k / 4),
                              "U-MEAS " + std::to_string(k) + "\r");
                antworten(ende, "VOL=" + m_o.vakuumVolumen + "\r");
            }
        }
        // CS! and unknown commands: no reply.
    }

    /// True while frames stream or replies wait for their time: the loop then wakes every ms.
    bool beschaeftigt() const { return m_laeuft || !m_antworten.empty(); }

    // Frames and delayed replies that are due now.
    void faellig(std::string& aus)
    {
        const auto jetzt = Uhr::now();
        while (!m_antworten.empty() && m_antworten.front().wann <= jetzt) {
            aus += m_antworten.front().text;
            if (m_o.antwortenLoggen) {
                std::string zeile = m_antworten.front().text;
                zeile.erase(std::remove(zeile.begin(), zeile.end(), '\r'), zeile.end());
                loggen("> " + zeile);
            }
            m_antworten.pop_front();
        }
        if (!m_laeuft)
            return;
        const long soll = std::min(msSeit(m_start), m_gesamt);
        while (m_gesendet < soll) {
            const long k = ++m_gesendet;
            if (m_o.auslassenJede > 0 && k % m_o.auslassenJede == 0)
                continue;
            auto t = TornavixKurve::laufend(k, static_cast<double>(m_periode), m_hubMl / 1000.0);
            if (m_o.fehlerJede > 0 && k % m_o.fehlerJede == 0)
                t.atem = 0x7F00; // far beyond 30 mbar
            auto f = FrameParser::bauen(t);
            if (m_o.syncVerlustJede > 0 && k % m_o.syncVerlustJede == 0)
                f[0] = 0x00;
            aus.append(f.begin(), f.end());
        }
        if (m_gesendet >= m_gesamt)
            m_laeuft = false;
    }

private:
    void loggen(const std::string& zeile) const
    {
        if (m_o.logDatei.empty())
            return;
        std::ofstream log(m_o.logDatei, std::ios::app);
        log << zeile << '\n';
    }

    /// Queues a reply for its time; split in two writes apart in time with --split-replies.
    void antworten(Uhr::time_point wann, const std::string& text)
    {
        if (!m_o.geteilt || text.size() < 2) {
            einreihen({wann, text});
            return;
        }
        // A volume is cut before its decimals, any other reply in its middle.
        std::size_t teil = text.size() / 2;
        if (text.rfind("VOL=", 0) == 0 && text.find('.') != std::string::npos)
            teil = text.find('.');
        einreihen({wann, text.substr(0, teil)});
        einreihen({wann + std::chrono::milliseconds(100), text.substr(teil)});
    }

    void einreihen(Antwort a)
    {
        auto pos = m_antworten.end();
        while (pos != m_antworten.begin() && std::prev(pos)->wann > a.wann)
            --pos;
        m_antworten.insert(pos, std::move(a));
    }

    static int16_t wort(double x)
    {
        return static_cast<int16_t>(std::clamp(std::round(x), -32768.0, 32767.0));
    }

    const Optionen& m_o;
    Uhr::time_point m_leckBeginn = Uhr::now();
    std::deque<Antwort> m_antworten;
    bool m_laeuft = false;
    Uhr::time_point m_start;
    long m_gesendet = 0;
    long m_gesamt = 0;
    long m_zyklen = 1;
    long m_periode = 2400;
    double m_hubMl = 2500;
    long m_abfragen = 0;
};

bool zahlOption(int& i, int argc, char** argv, long& ziel)
{
    if (i + 1 >= argc)
        return false;
    ziel = std::atol(argv[++i]);
    return true;
}

bool wertOption(int& i, int argc, char** argv, double& ziel, bool* gesetzt = nullptr)
{
    if (i + 1 >= argc)
        return false;
    char* ende = nullptr;
    ziel = std::strtod(argv[++i], &ende);
    if (gesetzt)
        *gesetzt = true;
    return ende && *ende == '\0' && ende != argv[i];
}

} // namespace

int main(int argc, char** argv)
{
    const pid_t eltern = getppid();
    Optionen o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        bool ok = true;
        if (a == "--pty-file" && i + 1 < argc)
            o.ptyDatei = argv[++i];
        else if (a == "--log" && i + 1 < argc)
            o.logDatei = argv[++i];
        else if (a == "--log-replies")
            o.antwortenLoggen = true;
        else if (a == "--corrupt-every")
            ok = zahlOption(i, argc, argv, o.fehlerJede);
        else if (a == "--lose-sync-every")
            ok = zahlOption(i, argc, argv, o.syncVerlustJede);
        else if (a == "--drop-every")
            ok = zahlOption(i, argc, argv, o.auslassenJede);
        else if (a == "--prepare-ms")
            ok = zahlOption(i, argc, argv, o.vorbereitungMs);
        else if (a == "--dead-volume")
            ok = zahlOption(i, argc, argv, o.totvolumenMl);
        else if (a == "--pressure")
            ok = wertOption(i, argc, argv, o.druckMbar, &o.druckGesetzt);
        else if (a == "--pressure-leak")
            ok = wertOption(i, argc, argv, o.druckProSekunde);
        else if (a == "--sensor5")
            ok = wertOption(i, argc, argv, o.sensor5, &o.sensor5Gesetzt);
        else if (a == "--sensor5-leak")
            ok = wertOption(i, argc, argv, o.sensor5ProSekunde);
        else if (a == "--pressure-lost-after")
            ok = zahlOption(i, argc, argv, o.verlorenNachMs);
        else if (a == "--pressure-fault")
            o.druckfehler = true;
        else if (a == "--version-error")
            o.versionFehler = true;
        else if (a == "--silent")
            o.stumm = true;
        else if (a == "--no-frames")
            o.ohneTelegramme = true;
        else if (a == "--vacuum-fail")
            o.vakuumFehlerVorbereiten = o.vakuumFehlerDurchfuehren = true;
        else if (a == "--vacuum-fail-at" && i + 1 < argc) {
            const std::string wann = argv[++i];
            if (wann == "prepare")
                o.vakuumFehlerVorbereiten = true;
            else if (wann == "perform")
                o.vakuumFehlerDurchfuehren = true;
            else
                ok = false;
        } else if (a == "--vacuum-no-ready")
            o.vakuumOhneBereit = true;
        else if (a == "--vacuum-volume" && i + 1 < argc)
            o.vakuumVolumen = argv[++i];
        else if (a == "--vacuum-ready-ms")
            ok = zahlOption(i, argc, argv, o.vakuumBereitMs);
        else if (a == "--vacuum-result-ms")
            ok = zahlOption(i, argc, argv, o.vakuumErgebnisMs);
        else if (a == "--split-replies")
            o.geteilt = true;
        else if (a == "--help" || a == "-h") {
            hilfe();
            return 0;
        } else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "tornavix_sim: unknown or incomplete option %s\n", a.c_str());
            hilfe();
            return 2;
        }
    }

    // Ends with the process that started it (a test run that crashed leaves no simulator behind).
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != eltern)
        return 0; // the starter ended before the death signal was armed
    std::signal(SIGTERM, beenden);
    std::signal(SIGINT, beenden);
    std::signal(SIGPIPE, SIG_IGN);

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("tornavix_sim: pseudo-terminal");
        return 1;
    }
    const char* name = ptsname(master);
    if (!name) {
        std::perror("tornavix_sim: ptsname");
        return 1;
    }
    const std::string slavePfad = name;
    // Holding the slave open keeps the terminal alive while the program closes and reopens it,
    // and raw mode keeps bytes such as CR and 0xEE unchanged before the program sets it up.
    const int slave = open(slavePfad.c_str(), O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        termios tio{};
        if (tcgetattr(slave, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(slave, TCSANOW, &tio);
        }
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    if (!o.ptyDatei.empty()) {
        const std::string tmp = o.ptyDatei + ".tmp";
        if (FILE* f = std::fopen(tmp.c_str(), "w")) {
            std::fprintf(f, "%s\n", slavePfad.c_str());
            std::fclose(f);
            std::rename(tmp.c_str(), o.ptyDatei.c_str());
        }
    }
    std::printf("%s\n", slavePfad.c_str());
    std::fflush(stdout);

    Elektronik e(o);
    std::string zeile;
    std::string aus;
    std::vector<char> lesepuffer(4096);
    constexpr std::size_t kMaxAusgang = 1 << 16;

    while (!g_ende) {
        // Idle, it waits longer for a command; nothing it owes anybody is late by that.
        pollfd p{master, POLLIN, 0};
        poll(&p, 1, e.beschaeftigt() || !aus.empty() ? 1 : 50);
        if (p.revents & POLLIN) {
            const ssize_t n = read(master, lesepuffer.data(), lesepuffer.size());
            for (ssize_t i = 0; i < n; ++i) {
                const char c = lesepuffer[static_cast<std::size_t>(i)];
                if (c == '\r' || c == '\n') {
                    if (!zeile.empty())
                        e.befehl(zeile, aus);
                    zeile.clear();
                } else if (zeile.size() < 256) {
                    zeile.push_back(c);
                }
            }
        }
        e.faellig(aus);
        if (!aus.empty()) {
            const ssize_t n = write(master, aus.data(), aus.size());
            if (n > 0)
                aus.erase(0, static_cast<std::size_t>(n));
            // Nobody reads: like a serial line, what does not fit is lost.
            if (aus.size() > kMaxAusgang)
                aus.erase(0, aus.size() - kMaxAusgang);
        }
    }
    if (slave >= 0)
        close(slave);
    close(master);
    return 0;
}
