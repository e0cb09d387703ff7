/*
 * Maps each shared result code to its English text; any other code, such as one a reader adds,
 * falls to the default and reads as "unknown error" with its number, so 4200 gives "unknown error
 * 4200".
 */
#include "platform/Kartenleser.h"

QByteArray Kartenleser::fehlertext(int32_t code)
{
    switch (code) {
    case Ok:
        return QByteArrayLiteral("no error");
    case KeinLeser:
        return QByteArrayLiteral("reader not found");
    case KeineKarte:
        return QByteArrayLiteral("no usable card in the reader");
    case Adressfehler:
        return QByteArrayLiteral("address outside the card memory");
    case Schreibfehler:
        return QByteArrayLiteral("card could not be written");
    case Fristablauf:
        return QByteArrayLiteral("reader did not answer in time");
    case KeinDienst:
        return QByteArrayLiteral("the chip card reader service is not running");
    default:
        return QByteArrayLiteral("unknown error ") + QByteArray::number(code);
    }
}
