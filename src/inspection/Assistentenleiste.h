#pragma once

#include "core/Fensterbau.h"
#include "core/Hauptfenster.h"

#include <QPushButton>

#include <utility>

/// The buttons along the foot of the inspection wizards and the inspection window, side by
/// side from the middle: CmdAbbrechen, CmdZurueck, CmdWeiter, CmdFertig. Cancel and Finish
/// unload the window, Back and Forward call its CmdZurueck_Click and CmdWeiter_Click.
template <class Fenster>
void Assistentenleiste_bauen(Fenster* w, QPushButton*& CmdAbbrechen, QPushButton*& CmdZurueck, QPushButton*& CmdWeiter,
                             QPushButton*& CmdFertig)
{
    const std::pair<QPushButton**, const char*> knoepfe[] = {
        {&CmdAbbrechen, "CmdAbbrechen"}, {&CmdZurueck, "CmdZurueck"}, {&CmdWeiter, "CmdWeiter"}, {&CmdFertig, "CmdFertig"}};
    int x = 4140;
    for (const auto& [k, name] : knoepfe) {
        *k = Fensterbau::platziert<QPushButton>(w, name, x, 5880, 1400, 375);
        x += 1500;
    }
    QObject::connect(CmdAbbrechen, &QPushButton::clicked, w, [w] { Fenster_entladen(w); });
    QObject::connect(CmdFertig, &QPushButton::clicked, w, [w] { Fenster_entladen(w); });
    QObject::connect(CmdWeiter, &QPushButton::clicked, w, &Fenster::CmdWeiter_Click);
    QObject::connect(CmdZurueck, &QPushButton::clicked, w, &Fenster::CmdZurueck_Click);
}
