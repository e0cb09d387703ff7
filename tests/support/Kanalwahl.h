#pragma once

#include "archive/BI.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <vector>

// Answers every channel picker that shows while it lives, as a user would: clicks the entries
// given (0-based), then Read.
class Kanalwahl
{
public:
    explicit Kanalwahl(std::vector<int> eintraege)
        : m_eintraege(std::move(eintraege))
    {
        m_takt.setInterval(5);
        QObject::connect(&m_takt, &QTimer::timeout, [this] {
            for (QWidget* x : QApplication::topLevelWidgets())
                if (auto* bi = qobject_cast<BI*>(x); bi && bi->isVisible() && !bi->property("beantwortet").toBool()) {
                    bi->setProperty("beantwortet", true);
                    QListWidget* l = bi->List1;
                    for (int e : m_eintraege)
                        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(e)).center());
                    QTest::mouseClick(bi->Command1, Qt::LeftButton);
                    ++m_beantwortet;
                }
        });
        m_takt.start();
    }

    /// How many pickers were answered.
    int beantwortet() const { return m_beantwortet; }

private:
    std::vector<int> m_eintraege;
    QTimer m_takt;
    int m_beantwortet = 0;
};
