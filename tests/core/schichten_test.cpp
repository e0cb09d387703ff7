#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

// The folders of src/ form layers: platform < core < devices < subsystems < app. A folder includes
// only folders below it or itself, and two subsystem folders never include each other, not even
// through a third one.

namespace {

int rang(const QString& ordner)
{
    static const QHash<QString, int> raenge{{QStringLiteral("platform"), 0}, {QStringLiteral("core"), 1},
                                           {QStringLiteral("devices"), 2}, {QStringLiteral("app"), 4}};
    return raenge.value(ordner, 3);
}

/// folder -> folders it includes (itself left out), from every source file under src/.
QHash<QString, QSet<QString>> einbindungen(QStringList* verstoesse)
{
    const QString src = QStringLiteral(ZEMBRA_SOURCES);
    static const QRegularExpression inc(QStringLiteral(R"(^\s*#\s*include\s*"([^"/]+)/)"));
    QHash<QString, QSet<QString>> kanten;
    QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        const QString relativ = pfad.mid(src.size() + 1);
        if (!relativ.contains(u'/'))
            continue; // main.cpp sits above every layer
        const QString von = relativ.section(u'/', 0, 0);
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        int zeile = 0;
        while (!f.atEnd()) {
            ++zeile;
            const QString l = QString::fromUtf8(f.readLine());
            const auto m = inc.match(l);
            if (!m.hasMatch())
                continue;
            const QString nach = m.captured(1);
            if (nach == von || !QFileInfo(src + u'/' + nach).isDir())
                continue;
            kanten[von].insert(nach);
            if (rang(nach) > rang(von) && verstoesse)
                *verstoesse << QStringLiteral("%1:%2 includes %3/").arg(relativ).arg(zeile).arg(nach);
        }
    }
    return kanten;
}

} // namespace

TEST(Schichten, NoFolderIncludesALayerAboveIt)
{
    QStringList verstoesse;
    einbindungen(&verstoesse);
    EXPECT_TRUE(verstoesse.isEmpty()) << verstoesse.join(u'\n').toStdString();
}

TEST(Schichten, SubsystemFoldersFormNoCycle)
{
    const auto kanten = einbindungen(nullptr);
    // Depth-first search over the subsystem folders only.
    QHash<QString, int> farbe; // 0 unseen, 1 on the path, 2 done
    QStringList pfad;
    QString zyklus;
    std::function<void(const QString&)> besuchen = [&](const QString& k) {
        farbe[k] = 1;
        pfad << k;
        for (const QString& n : kanten.value(k)) {
            if (rang(n) != 3 || !zyklus.isEmpty())
                continue;
            if (farbe.value(n) == 1)
                zyklus = (pfad.mid(pfad.indexOf(n)) << n).join(QStringLiteral(" -> "));
            else if (farbe.value(n) == 0)
                besuchen(n);
        }
        pfad.removeLast();
        farbe[k] = 2;
    };
    for (auto it = kanten.cbegin(); it != kanten.cend(); ++it) {
        if (rang(it.key()) == 3 && farbe.value(it.key()) == 0)
            besuchen(it.key());
    }
    EXPECT_TRUE(zyklus.isEmpty()) << zyklus.toStdString();
}

TEST(Schichten, TheCheckSeesAnUpwardInclude)
{
    // The scan must find the includes it judges: core is reached from the subsystems.
    const auto kanten = einbindungen(nullptr);
    EXPECT_TRUE(kanten.value(QStringLiteral("measure")).contains(QStringLiteral("core")));
    EXPECT_TRUE(kanten.value(QStringLiteral("app")).contains(QStringLiteral("measure")));
}
