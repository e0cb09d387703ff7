#include "devices/Messpuffer.h"

#include "core/Globals.h"
#include "core/Zahlen.h"

#include <QFile>

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

bool Messpuffer::einheitlich() const
{
    return a.size() == ti.size() && b.size() == ti.size() && c.size() == ti.size() && v.size() == ti.size();
}

void Messpuffer::dimensionieren(int32_t obergrenze)
{
    const size_t n = static_cast<size_t>(std::max(obergrenze, 0)) + 1;
    ti.assign(n, 0);
    a.assign(n, 0.f);
    b.assign(n, 0.f);
    c.assign(n, 0.f);
    v.assign(n, 0.f);
}

void Messpuffer::mindestens(int32_t obergrenze)
{
    const size_t n = static_cast<size_t>(std::max(obergrenze, 0)) + 1;
    if (ti.size() < n) ti.resize(n, 0);
    if (a.size() < n) a.resize(n, 0.f);
    if (b.size() < n) b.resize(n, 0.f);
    if (c.size() < n) c.resize(n, 0.f);
    if (v.size() < n) v.resize(n, 0.f);
}

bool buffer_init(Messpuffer& p, int32_t imax)
{
    if (imax < 0)
        return false;
    const size_t n = static_cast<size_t>(imax) + 1;
    if (n > p.ti.size() || n > p.a.size() || n > p.b.size() || n > p.c.size() || n > p.v.size())
        return false;
    std::fill(p.ti.begin() + 1, p.ti.begin() + n, 0);
    std::fill(p.a.begin() + 1, p.a.begin() + n, 0.f);
    std::fill(p.b.begin() + 1, p.b.begin() + n, 0.f);
    std::fill(p.c.begin() + 1, p.c.begin() + n, 0.f);
    std::fill(p.v.begin() + 1, p.v.begin() + n, 0.f);
    return true;
}

void Buffer_konvert(Messpuffer& p, Pufferzaehler& z)
{
    const int32_t iv = std::max(z.iv, 0);
    const size_t n = static_cast<size_t>(iv) + 1;
    Messpuffer neu;
    neu.dimensionieren(iv);

    // Only indexes that all five source arrays hold are read; a t_max beyond them reads no further.
    const int64_t quelleOben = static_cast<int64_t>(
        std::min({p.ti.size(), p.a.size(), p.b.size(), p.c.size(), p.v.size()})) - 1;
    const int64_t tMax = std::min<int64_t>(z.t_max, quelleOben);

    // The offset is a 16-bit value; a first time stamp that does not fit leaves it at 0.
    int32_t offset = 0;
    if (quelleOben >= 1) {
        const int64_t o = static_cast<int64_t>(p.ti[1]) - 1;
        if (o >= std::numeric_limits<int16_t>::min() && o <= std::numeric_limits<int16_t>::max())
            offset = static_cast<int32_t>(o);
    }

    float* nk[4] = {neu.a.data(), neu.b.data(), neu.c.data(), neu.v.data()};
    const float* qk[4] = {p.a.data(), p.b.data(), p.c.data(), p.v.data()};

    if (n > 1 && quelleOben >= 1) {
        neu.ti[1] = 1;
        for (int kanal = 0; kanal < 4; ++kanal)
            nk[kanal][1] = qk[kanal][1];
    }
    int64_t last = 1;
    int64_t k = 0;
    for (int64_t i = 2; i <= tMax; ++i) {
        k = static_cast<int64_t>(p.ti[i]) - offset;
        if (k > iv)
            k = iv;
        // A time stamp before the first sample has no place on the grid: it is skipped.
        if (k < 0)
            continue;
        neu.ti[k] = static_cast<int32_t>(k);
        for (int kanal = 0; kanal < 4; ++kanal)
            nk[kanal][k] = qk[kanal][i];
        if (k > last) {
            float slope[4];
            for (int kanal = 0; kanal < 4; ++kanal)
                slope[kanal] = static_cast<float>(static_cast<double>(nk[kanal][k] - nk[kanal][last])
                                                  / static_cast<double>(k - last));
            for (int64_t j = last + 1; j < k; ++j) {
                neu.ti[j] = static_cast<int32_t>(j);
                for (int kanal = 0; kanal < 4; ++kanal)
                    nk[kanal][j] = nk[kanal][j - 1] + slope[kanal];
            }
            last = k;
        }
    }

    p = std::move(neu);
    z.t_max = z.t_max < 2 ? 0 : static_cast<int32_t>(std::max<int64_t>(k, 0));
    z.imax = iv;
    z.sr = 1;
}

QString MWL_text(double quotient)
{
    QLocale l = QLocale::system();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(quotient, 'g', 15);
}

IvlErgebnis ivl_pruefen(const QString& ivl, const QString& SRate)
{
    IvlErgebnis e;
    // A text that is a number is used as the number reader reads it, so the value taken is the
    // one the check accepted ("12.000.000" is twelve million, not 12). A text that is no number
    // is refused; only its leading number decides whether it counts as 0 or below first.
    const auto zahlIvl = Zahlen::parse(ivl);
    const auto zahlSr = Zahlen::parse(SRate);
    const double nIvl = zahlIvl ? *zahlIvl : Zahlen::Val(ivl);
    const double nSr = zahlSr ? *zahlSr : Zahlen::Val(SRate);
    if (nIvl <= 0 || nSr <= 0) {
        e.meldung = QStringLiteral("Opt_Msgbox1");
        return e;
    }
    if (!zahlIvl || nIvl >= 32001) {
        e.meldung = QStringLiteral("Opt_Msgbox2");
        return e;
    }
    e.iv = static_cast<int32_t>(Zahlen::runden(nIvl));
    e.ivGeaendert = true;
    // A period that rounds to 0 ms would divide by zero below and in the live loop.
    if (!zahlSr || nSr >= 32001 || Zahlen::runden(nSr) < 1) {
        e.meldung = QStringLiteral("Opt_Msgbox3");
        return e;
    }
    e.sr = static_cast<int16_t>(Zahlen::runden(nSr));
    e.MWL = MWL_text(static_cast<double>(e.iv) / e.sr);
    const auto zurueck = Zahlen::parse(e.MWL);
    e.imax = static_cast<int32_t>(Zahlen::runden(zurueck ? *zurueck : static_cast<double>(e.iv) / e.sr));
    return e;
}

namespace {

std::optional<uint64_t>& speicherVorgabe()
{
    static std::optional<uint64_t>* v = [] {
        auto* m = new std::optional<uint64_t>;
        Zuruecksetzen_anmelden([m] { m->reset(); });
        return m;
    }();
    return *v;
}

} // namespace

uint64_t Sweep_Speicherbedarf(int64_t iv, int64_t sr)
{
    if (iv < 1 || sr < 1)
        return 0;
    const uint64_t plaetze = static_cast<uint64_t>((iv + sr - 1) / sr) + 11 + static_cast<uint64_t>(iv) + 1;
    constexpr uint64_t kKopien = 3; // the window, its analysis and its table
    return kKopien * 20 * plaetze;
}

bool Sweep_passt(int32_t iv, int16_t sr)
{
    if (iv < 1 || sr < 1)
        return false;
    return Sweep_Speicherbedarf(iv, sr) <= Speicher_verfuegbar();
}

uint64_t Speicher_verfuegbar()
{
    if (speicherVorgabe())
        return *speicherVorgabe();
    // MemAvailable of the kernel, in kB; without it the sweep is held to what a window of the
    // ordinary kind takes.
    QFile f(QStringLiteral("/proc/meminfo"));
    // A file of /proc has no size: it is read whole, not tested for its end.
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& zeile : f.readAll().split('\n')) {
            if (zeile.startsWith("MemAvailable:")) {
                bool ok = false;
                const uint64_t kb = zeile.mid(13).trimmed().split(' ').value(0).toULongLong(&ok);
                if (ok)
                    return kb * 1024;
            }
        }
    }
    return Sweep_Speicherbedarf(32000, 1);
}

void Speicher_verfuegbar_setzen(std::optional<uint64_t> bytes)
{
    speicherVorgabe() = bytes;
}
