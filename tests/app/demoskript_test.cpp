// The demo start script (scripts/demo.sh, which scripts/run.sh ends in) prepares the program
// directory and writes the simulator's port into the settings file, which holds the service key
// and the FTP and SMTP passwords.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int modus(const QString& pfad)
{
    struct stat st{};
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0)
        return -1;
    return static_cast<int>(st.st_mode & 07777);
}

// Runs the script for a build folder holding the real bench simulator and, in place of the
// program, a script that ends at once; a display is named so that no virtual one is started.
bool demoStarten(const QString& build, const QString& home, QString* ausgabe)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZEMBRA_HOME"), home);
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
    env.remove(QStringLiteral("ZEMBRA_REAL_BENCH"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral(ZEMBRA_RESOURCES "/../scripts/demo.sh"), build});
    const bool fertig = p.waitForFinished(60000);
    *ausgabe = QString::fromLocal8Bit(p.readAll());
    if (!fertig) {
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

// Regression: the script made the program directory 0755 and the settings file 0644, and turned
// a 0600 file back into 0644 at every start (it rewrote it through a temporary file and mv).
TEST(Demoskript, ProgramDirectoryAndSettingsFileStayTheAccountsOwn)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString build = tmp.filePath(QStringLiteral("build"));
    ASSERT_TRUE(QDir().mkpath(build + QStringLiteral("/tools/tornavix_sim")));
    ASSERT_TRUE(QFile::link(QStringLiteral(ZEMBRA_TORNAVIX_SIM), build + QStringLiteral("/tools/tornavix_sim/tornavix_sim")));
    {
        QFile programm(build + QStringLiteral("/zembra"));
        ASSERT_TRUE(programm.open(QIODevice::WriteOnly));
        programm.write("#!/bin/sh\nexit 0\n");
        programm.close();
        ASSERT_TRUE(programm.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    const QString home = tmp.filePath(QStringLiteral("daten/zembra"));
    const QString ini = home + QStringLiteral("/ZEMBRA.INI");
    QString ausgabe;
    // A first start makes the directory and the file; a second one rewrites the file.
    for (const char* lauf : {"first start", "second start"}) {
        SCOPED_TRACE(lauf);
        ASSERT_TRUE(demoStarten(build, home, &ausgabe)) << ausgabe.toStdString();
        EXPECT_EQ(modus(home), 0700);
        EXPECT_EQ(modus(ini), 0600);
        EXPECT_TRUE(QFile::exists(ini));
        EXPECT_TRUE(QDir(home).entryList({QStringLiteral("*.tmp.*")}, QDir::Files).isEmpty());
    }
    // The settings still name the port the demo had put back (none, as in the shipped file).
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("/dev/pts/"));
    f.close();

    // A file an older run left open to other accounts is closed.
    ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0644), 0);
    ASSERT_TRUE(demoStarten(build, home, &ausgabe)) << ausgabe.toStdString();
    EXPECT_EQ(modus(ini), 0600);
    EXPECT_EQ(modus(home), 0700);
}
