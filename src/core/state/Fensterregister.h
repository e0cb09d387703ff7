#pragma once

#include <QPointer>
#include <QVector>
#include <QWidget>

#include <cstdint>
#include <optional>

class Messfenster;

// The registry of measurement windows: element n of each array belongs to window number n.
// The three arrays of one family always have the same size and grow together; element 0 is
// never a window of its own. A closed window's element turns null; its number stays taken.
struct Fensterregister
{
    QVector<QPointer<Messfenster>> MessFenster = QVector<QPointer<Messfenster>>(3);
    QVector<QPointer<QWidget>> AnalyseFenster = QVector<QPointer<QWidget>>(3);
    QVector<QPointer<QWidget>> TabellenFenster = QVector<QPointer<QWidget>>(3);
    QVector<QPointer<Messfenster>> LzMessFenster = QVector<QPointer<Messfenster>>(3);
    QVector<QPointer<QWidget>> LzAnalyseFenster = QVector<QPointer<QWidget>>(3);
    QVector<QPointer<QWidget>> LzTabellenFenster = QVector<QPointer<QWidget>>(3);

    int32_t MessFensterAnzahl = 0;   // highest number handed out, ordinary family
    int16_t LzMessFensterAnzahl = 0; // highest number handed out, long-term family
    int16_t MessFensterNr = 0;       // ordinary window activated last; 0 = none
    int16_t LzMessFensterNr = 0;     // long-term window activated last; 0 = none
    int16_t LzMessFenster_offen = 0; // -1 while long-term window 1 exists as the live window
    int16_t Langzeitmodus = 0;       // family of the next window opened: -1 long-term, 0 ordinary
    bool zuletztLangzeit = false;    // the measurement window (or its analysis or table) activated last is long-term

    /// A window of a family by its number.
    struct Wahl
    {
        bool lz = false;
        int16_t nr = 0;
    };
    /// The measurement window the main window's Save, Print and Detailanalyse act on: the one
    /// activated last, of either family. When a long-term one was activated last and has gone,
    /// the current ordinary window (the ordinary window's rule); when an ordinary one was and has
    /// gone, none, whatever long-term window is open. nullopt for none.
    std::optional<Wahl> zuletztAktiviert() const
    {
        const auto offen = [this](bool lz) -> std::optional<Wahl> {
            const int16_t nr = lz ? LzMessFensterNr : MessFensterNr;
            const auto& v = lz ? LzMessFenster : MessFenster;
            if (nr > 0 && nr < v.size() && !v[nr].isNull())
                return Wahl{lz, nr};
            return std::nullopt;
        };
        if (zuletztLangzeit)
            if (const auto w = offen(true))
                return w;
        return offen(false);
    }
};
