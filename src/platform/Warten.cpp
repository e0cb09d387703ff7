#include "platform/Warten.h"

#include "platform/Clock.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace Warten {

bool mitEreignissen(int64_t ms, const std::function<bool()>& fertig)
{
    const int64_t ende = Clock::current().ms() + std::max<int64_t>(ms, 0);
    for (;;) {
        if (fertig && fertig())
            return true;
        const int64_t rest = ende - Clock::current().ms();
        if (rest <= 0)
            return false;
        // A short local loop: events (port data, timers, paint) run, the thread sleeps otherwise.
        QEventLoop schleife;
        QTimer::singleShot(static_cast<int>(std::min<int64_t>(rest, 5)), &schleife, &QEventLoop::quit);
        schleife.exec();
    }
}

} // namespace Warten
