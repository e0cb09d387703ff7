// Feeds arbitrary bytes to the buffer file reader: an accepted file has every channel header and
// every sample inside the data, finite scaling, and its values and times can be computed.
#include "core/Bufferdatei.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> d(data, size);
    const Bufferdatei::Leseergebnis r = Bufferdatei::lesen(d);
    if (!r.inhalt)
        return 0;
    const Bufferdatei::Inhalt& inhalt = *r.inhalt;
    if (inhalt.kopf.kanaele < 1 || inhalt.kopf.Punktzahl < 0
        || inhalt.kanaele.size() != static_cast<size_t>(inhalt.kopf.kanaele))
        std::abort();
    for (const Bufferdatei::Kanal& k : inhalt.kanaele) {
        if (k.proben.size() != 2 * static_cast<size_t>(inhalt.kopf.Punktzahl)
            || k.proben.data() < data || k.proben.data() + k.proben.size() > data + size)
            std::abort();
        if (!std::isfinite(k.kopf.Wertminimum) || !std::isfinite(k.kopf.Wertmaximum) || !std::isfinite(k.kopf.xSchritt))
            std::abort();
        const float schritt = Bufferdatei::Schritt_lesen(k.kopf);
        float summe = 0;
        for (size_t i = 0; i < k.proben.size() / 2; ++i) {
            summe += Bufferdatei::Wert(k.kopf.Wertminimum, schritt, Bufferdatei::Rohwert(k, i));
            (void)Bufferdatei::Zeit_ms(static_cast<int64_t>(i) + 1, k.kopf.Startindex, k.kopf.xSchritt);
        }
        (void)summe;
        (void)Bufferdatei::Aufnahmezeitpunkt(k.kopf);
    }
    return 0;
}
