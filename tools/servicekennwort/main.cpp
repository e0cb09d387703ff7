// servicekennwort <key> [yyyy-MM-dd]: the service password of that day (today by default)
// for an installation whose [Service] Schluessel is <key>.
#include "app/Kennwort.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args.size() > 3 || args[1].isEmpty()) {
        std::fprintf(stderr, "usage: servicekennwort <key> [yyyy-MM-dd]\n");
        return 2;
    }
    const QDate tag = args.size() == 3 ? QDate::fromString(args[2], Qt::ISODate) : QDate::currentDate();
    if (!tag.isValid()) {
        std::fprintf(stderr, "not a date: %s\n", qPrintable(args[2]));
        return 2;
    }
    std::printf("%s\n", qPrintable(Kennwort::Servicekennwort(args[1].toUtf8(), tag)));
    return 0;
}
