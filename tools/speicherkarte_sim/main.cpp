// A virtual memory chip card for the virtual reader driver of pcscd (vpcd).
//
// The card connects to the driver's TCP port; while the connection stands, the card is in the
// reader. Each message both ways is a 2-byte length (big endian) and its bytes. A message of one
// byte is a control code (0 power off, 1 power on, 2 reset, 4 get ATR: answered with the ATR);
// any other message is a command APDU, answered with the response APDU.
//
// The card holds 256 bytes of memory and answers READ BINARY (B0) and UPDATE BINARY (D6) of any
// class byte, with the offset in P1 P2. The memory is the file given by --file (created with
// zero bytes when missing, written back after every update), or only in memory without it.
//
//   speicherkarte_sim --port N [--host 127.0.0.1] [--file PATH] [--read-only]
//                     [--pull-after N] [--ready-file PATH]
//
//   --read-only      refuses every write (status 69 82)
//   --pull-after N   leaves the reader (closes the connection) after answering N APDUs
//   --ready-file P   creates P once connected (for scripts that wait for the card)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kSpeicher = 256;

struct Optionen
{
    std::string host = "127.0.0.1";
    int port = 0;
    std::string datei;
    std::string bereitDatei;
    bool schreibgeschuetzt = false;
    long herausNach = -1;
};

// A storage card's ATR in the form of the PC/SC storage-card convention, ending in its check byte.
Bytes atr()
{
    Bytes a = {0x3B, 0x8F, 0x80, 0x01, 0x80, 0x4F, 0x0C, 0xA0, 0x00, 0x00, 0x03, 0x06,
               0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
    uint8_t tck = 0;
    for (size_t i = 1; i < a.size(); ++i)
        tck ^= a[i];
    a.push_back(tck);
    return a;
}

// Moves all n bytes with `schritt` (read or write), which may move fewer per call; false when
// it fails or the peer has gone.
template <typename Zeiger, typename Schritt>
bool alles(Zeiger p, size_t n, Schritt schritt)
{
    while (n > 0) {
        const ssize_t r = schritt(p, n);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool allesLesen(int fd, uint8_t* p, size_t n)
{
    return alles(p, n, [fd](uint8_t* q, size_t m) { return ::read(fd, q, m); });
}

bool allesSchreiben(int fd, const uint8_t* p, size_t n)
{
    return alles(p, n, [fd](const uint8_t* q, size_t m) { return ::write(fd, q, m); });
}

bool senden(int fd, const Bytes& b)
{
    const uint8_t kopf[2] = {static_cast<uint8_t>(b.size() >> 8), static_cast<uint8_t>(b.size() & 0xFF)};
    return allesSchreiben(fd, kopf, 2) && allesSchreiben(fd, b.data(), b.size());
}

class Karte
{
public:
    explicit Karte(const Optionen& o)
        : m_opt(o)
        , m_speicher(kSpeicher, 0)
    {
        if (m_opt.datei.empty())
            return;
        if (FILE* f = std::fopen(m_opt.datei.c_str(), "rb")) {
            const size_t n = std::fread(m_speicher.data(), 1, kSpeicher, f);
            (void)n; // a shorter file leaves the rest zero
            std::fclose(f);
        } else {
            sichern();
        }
    }

    Bytes antworten(const Bytes& apdu)
    {
        if (apdu.size() < 4)
            return {0x67, 0x00};
        const uint8_t ins = apdu[1];
        const size_t offset = (static_cast<size_t>(apdu[2]) << 8) | apdu[3];
        if (ins == 0xB0) {
            size_t le = apdu.size() >= 5 ? apdu[4] : 0;
            if (le == 0)
                le = 256;
            if (offset >= kSpeicher)
                return {0x6B, 0x00};
            const size_t n = std::min(le, kSpeicher - offset);
            Bytes r(m_speicher.begin() + static_cast<long>(offset), m_speicher.begin() + static_cast<long>(offset + n));
            if (n < le) {
                r.push_back(0x62);
                r.push_back(0x82); // end of memory before Le bytes
            } else {
                r.push_back(0x90);
                r.push_back(0x00);
            }
            return r;
        }
        if (ins == 0xD6) {
            if (apdu.size() < 5 || apdu.size() != 5u + apdu[4])
                return {0x67, 0x00};
            const size_t lc = apdu[4];
            if (offset + lc > kSpeicher)
                return {0x6B, 0x00};
            if (m_opt.schreibgeschuetzt)
                return {0x69, 0x82};
            std::memcpy(m_speicher.data() + offset, apdu.data() + 5, lc);
            if (!sichern())
                return {0x65, 0x81};
            return {0x90, 0x00};
        }
        return {0x6D, 0x00};
    }

private:
    bool sichern()
    {
        if (m_opt.datei.empty())
            return true;
        const std::string tmp = m_opt.datei + ".tmp";
        FILE* f = std::fopen(tmp.c_str(), "wb");
        if (!f)
            return false;
        const bool ok = std::fwrite(m_speicher.data(), 1, kSpeicher, f) == kSpeicher;
        if (std::fclose(f) != 0 || !ok)
            return false;
        return std::rename(tmp.c_str(), m_opt.datei.c_str()) == 0;
    }

    const Optionen& m_opt;
    Bytes m_speicher;
};

int verwendung()
{
    std::fprintf(stderr,
                 "usage: speicherkarte_sim --port N [--host ADDR] [--file PATH] [--read-only]\n"
                 "                         [--pull-after N] [--ready-file PATH]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    Optionen o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool wert = i + 1 < argc;
        if (a == "--port" && wert)
            o.port = std::atoi(argv[++i]);
        else if (a == "--host" && wert)
            o.host = argv[++i];
        else if (a == "--file" && wert)
            o.datei = argv[++i];
        else if (a == "--ready-file" && wert)
            o.bereitDatei = argv[++i];
        else if (a == "--pull-after" && wert)
            o.herausNach = std::atol(argv[++i]);
        else if (a == "--read-only")
            o.schreibgeschuetzt = true;
        else
            return verwendung();
    }
    if (o.port <= 0 || o.port > 65535)
        return verwendung();

    Karte karte(o);

    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        std::perror("socket");
        return 1;
    }
    sockaddr_in adr{};
    adr.sin_family = AF_INET;
    adr.sin_port = htons(static_cast<uint16_t>(o.port));
    if (::inet_pton(AF_INET, o.host.c_str(), &adr.sin_addr) != 1) {
        std::fprintf(stderr, "speicherkarte_sim: bad address %s\n", o.host.c_str());
        return 2;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&adr), sizeof adr) != 0) {
        std::perror("connect");
        return 1;
    }
    const int eins = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &eins, sizeof eins);
    if (!o.bereitDatei.empty())
        if (FILE* f = std::fopen(o.bereitDatei.c_str(), "w"))
            std::fclose(f);

    long beantwortet = 0;
    for (;;) {
        uint8_t kopf[2];
        if (!allesLesen(fd, kopf, 2))
            break; // the driver went away
        const size_t n = (static_cast<size_t>(kopf[0]) << 8) | kopf[1];
        Bytes nachricht(n);
        if (n > 0 && !allesLesen(fd, nachricht.data(), n))
            break;
        if (n == 1) {
            if (nachricht[0] == 4 && !senden(fd, atr()))
                break;
            continue; // power off, power on and reset need no answer
        }
        if (!senden(fd, karte.antworten(nachricht)))
            break;
        if (o.herausNach >= 0 && ++beantwortet >= o.herausNach)
            break; // the card leaves the reader
    }
    ::close(fd);
    return 0;
}
