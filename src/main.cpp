#include "app/Start.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zembra"));
    QApplication::setOrganizationName(QStringLiteral("Zembra"));
    QStringList args = QApplication::arguments();
    args.removeFirst();
    const int ende = Main(args);
    if (ende >= 0)
        return ende;
    return QApplication::exec();
}
