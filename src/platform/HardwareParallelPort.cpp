/*
 * Gives direct access to three consecutive I/O ports through ioperm, inb and outb on x86. On other
 * processors open always fails, so no object is ever made. Port access is granted in open and
 * taken back in the destructor.
 */
#include "platform/HardwareParallelPort.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define ZEMBRA_HAT_PORT_IO 1
#endif

#include <cerrno>
#include <cstring>

std::unique_ptr<HardwareParallelPort> HardwareParallelPort::open(uint16_t base, QString* error)
{
#ifdef ZEMBRA_HAT_PORT_IO
    // Example: base 0x300 grants ports 0x300 to 0x302, which read and write then reach through
    // offsets 0 to 2.
    if (ioperm(base, 3, 1) != 0) {
        if (error)
            *error = QStringLiteral("ioperm(0x%1): %2").arg(base, 0, 16).arg(QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    return std::unique_ptr<HardwareParallelPort>(new HardwareParallelPort(base));
#else
    if (error)
        *error = QStringLiteral("no port I/O on this processor (port 0x%1)").arg(base, 0, 16);
    return nullptr;
#endif
}

HardwareParallelPort::~HardwareParallelPort()
{
#ifdef ZEMBRA_HAT_PORT_IO
    ioperm(m_base, 3, 0);
#endif
}

void HardwareParallelPort::write(int offset, uint8_t value)
{
#ifdef ZEMBRA_HAT_PORT_IO
    // The offset is not checked; only offsets 0 to 2 reach a port that open granted.
    outb(value, static_cast<unsigned short>(m_base + offset));
#else
    (void)offset;
    (void)value;
#endif
}

uint8_t HardwareParallelPort::read(int offset)
{
#ifdef ZEMBRA_HAT_PORT_IO
    return inb(static_cast<unsigned short>(m_base + offset));
#else
    (void)offset;
    return 0;
#endif
}
