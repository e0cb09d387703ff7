// servicekennwort [yyyy-MM-dd] < keyfile: the service password of that day (today by default)
// for an installation whose [Service] Schluessel is the first line read from standard input.
// The key is read from standard input so that it never shows in the process list.
#include "core/Kennwort.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 2) {
        std::fprintf(stderr, "usage: servicekennwort [yyyy-MM-dd] < keyfile\n");
        return 2;
    }
    const QDate tag = args.size() == 2 ? QDate::fromString(args[1], Qt::ISODate) : QDate::currentDate();
    if (!tag.isValid()) {
        std::fprintf(stderr, "not a date: %s\n", qPrintable(args[1]));
        return 2;
    }
    QTextStream ein(stdin);
    const QString schluessel = ein.readLine().trimmed();
    if (schluessel.isEmpty()) {
        std::fprintf(stderr, "no key on standard input\n");
        return 2;
    }
    std::printf("%s\n", qPrintable(Kennwort::Servicekennwort(schluessel.toUtf8(), tag)));
    return 0;
}
