/*
 * Maps COM numbers to device paths and applies a comma-separated settings text to a serial port.
 * Comport_Pfad looks the number up in the [Ports] section, with /dev/ttyS(n-1) as the fallback.
 * Seriell_einstellen parses all four fields before it touches the port, so a malformed text leaves
 * the port's settings unchanged.
 */
#include "devices/Schnittstellen.h"

#include "core/Einstellungsdatei.h"

#include <QSerialPort>
#include <QStringList>

QString Comport_Pfad(int nummer)
{
    if (nummer < 1)
        return {};
    // COM1 falls back to /dev/ttyS0 and COM3 to /dev/ttyS2.
    const QString standard = QStringLiteral("/dev/ttyS%1").arg(nummer - 1);
    return INI_lesen(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(nummer), standard).trimmed();
}

bool Seriell_einstellen(QSerialPort& port, const QString& einstellungen, QString* fehler)
{
    auto falsch = [&](const QString& grund) {
        if (fehler)
            *fehler = grund;
        return false;
    };
    const QStringList teile = einstellungen.trimmed().split(u',');
    // Exactly four fields: "9600,n,8" (three) is refused, and so is a trailing comma, which yields
    // a fifth, empty field.
    if (teile.size() != 4)
        return falsch(QStringLiteral("serial settings \"%1\" are not baud,parity,data,stop").arg(einstellungen));
    bool ok = false;
    const int baud = teile[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0)
        return falsch(QStringLiteral("baud rate \"%1\"").arg(teile[0]));

    QSerialPort::Parity paritaet;
    const QString p = teile[1].trimmed().toLower();
    if (p == u"n")
        paritaet = QSerialPort::NoParity;
    else if (p == u"e")
        paritaet = QSerialPort::EvenParity;
    else if (p == u"o")
        paritaet = QSerialPort::OddParity;
    else if (p == u"m")
        paritaet = QSerialPort::MarkParity;
    else if (p == u"s")
        paritaet = QSerialPort::SpaceParity;
    else
        return falsch(QStringLiteral("parity \"%1\"").arg(teile[1]));

    const int bits = teile[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        return falsch(QStringLiteral("data bits \"%1\"").arg(teile[2]));

    QSerialPort::StopBits stopp;
    const QString s = teile[3].trimmed();
    if (s == u"1")
        stopp = QSerialPort::OneStop;
    else if (s == u"1.5" || s == u"1,5")
        stopp = QSerialPort::OneAndHalfStop;
    else if (s == u"2")
        stopp = QSerialPort::TwoStop;
    else
        return falsch(QStringLiteral("stop bits \"%1\"").arg(teile[3]));

    // The setters run in order and stop at the first one the port refuses; the ones before it stay
    // applied, and the port's own error text becomes the reason.
    if (!port.setBaudRate(baud) || !port.setParity(paritaet)
        || !port.setDataBits(static_cast<QSerialPort::DataBits>(bits)) || !port.setStopBits(stopp)
        || !port.setFlowControl(QSerialPort::NoFlowControl))
        return falsch(port.errorString());
    return true;
}
