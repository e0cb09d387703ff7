// Feeds arbitrary bytes to the Tornavix frame parser: the live search (drive on and off) and the
// walk over a recording must stay inside the data, always make progress and end.
#include "devices/FrameParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> d(data, size);
    for (int fall = 0; fall < 4; ++fall) {
        const bool motor = (fall & 1) != 0;
        const auto form = (fall & 2) != 0 ? FrameParser::Abfrageform::Vierzehn : FrameParser::Abfrageform::Elf;
        const FrameParser::LiveFund f = FrameParser::liveSuchen(d, motor, form);
        if (f.art != FrameParser::LiveFund::KeinSync && (f.start >= size || d[f.start] != FrameParser::kSync))
            std::abort();
        if (f.art == FrameParser::LiveFund::Telegramm) {
            const int n = f.t.laenge;
            if (n < 8 || n > 14 || f.start + static_cast<size_t>(n) > size)
                std::abort();
        }
    }
    FrameParser::Strom s(d);
    FrameParser::Messtelegramm t;
    size_t schritte = 0;
    while (s.weiter(t) != FrameParser::Strom::Schritt::Ende) {
        (void)FrameParser::plausibel(t.atem, t.mittel, 0.03f, 0.0073f);
        // Every step consumes at least one byte, so the walk ends within size steps.
        if (++schritte > size)
            std::abort();
    }
    return 0;
}
