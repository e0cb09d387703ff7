#include "core/Dialoge.h"

#include <QApplication>
#include <QLocale>
#include <QSerialPort>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

QtMessageHandler g_vorher = nullptr;
int g_sperrwarnungen = 0;

// A lock file left behind by one test warns when its folder is gone; such a warning means a
// test's process-wide state outlived it, so the run fails.
void meldungen(QtMsgType typ, const QMessageLogContext& kontext, const QString& text)
{
    if (typ == QtWarningMsg && text.contains(QStringLiteral("lock file"), Qt::CaseInsensitive))
        ++g_sperrwarnungen;
    if (g_vorher)
        g_vorher(typ, kontext, text);
}

// The test program started as a second process that holds a serial port as any program on the
// machine would (support/Porthalter.h): it opens the port, says "held" and keeps it until its
// standard input closes.
int portHalten(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QSerialPort port(QString::fromLocal8Bit(argv[2]));
    if (!port.open(QIODevice::ReadWrite)) {
        std::fprintf(stderr, "port not held: %s\n", qPrintable(port.errorString()));
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--hold-serial-port") == 0)
        return portHalten(argc, argv);
    // Every test runs under one regional setting, whatever the machine's (a German or Arabic
    // desktop): the C locale, as on a machine without regional settings. QLocale::system() and
    // the C library read it from here, and the program a test starts inherits it. A test of a
    // regional setting sets its own through a guard.
    for (const char* name : {"LC_ALL", "LANG", "LC_NUMERIC", "LC_TIME", "LC_MESSAGES", "LC_CTYPE", "LC_COLLATE"})
        qunsetenv(name);
    qunsetenv("LANGUAGE");
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zembra"));
    QLocale::setDefault(QLocale::c());
    g_vorher = qInstallMessageHandler(meldungen);
    // No test may ever block on a real dialog.
    Dialoge::skripten(true);
    ::testing::InitGoogleTest(&argc, argv);
    const int ergebnis = RUN_ALL_TESTS();
    if (g_sperrwarnungen > 0) {
        std::fprintf(stderr, "%d warnings about lock files\n", g_sperrwarnungen);
        return 1;
    }
    return ergebnis;
}
