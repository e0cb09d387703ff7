/*
 * Starts the Qt application under the name Zembra and returns Programm_ausfuehren's result for the
 * arguments after the program path.
 */
#include "app/Start.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zembra"));
    QApplication::setOrganizationName(QStringLiteral("Zembra"));
    QStringList args = QApplication::arguments();
    args.removeFirst();
    return Programm_ausfuehren(args);
}
