#pragma once

#include <QString>

#include <array>
#include <span>

// The main window's menu tree and tool bar as data, and the rules that decide what an entry
// shows. The window builds its menus from these tables; tests read them directly.
namespace Hauptmenue {

enum Flag : unsigned {
    Keine = 0,
    Untermenue = 1u << 0,   // opens a sub-menu (or is a menu-bar menu)
    Trenner = 1u << 1,      // separator line
    Versteckt = 1u << 2,    // hidden in the design; nothing shows it
    NurDebug = 1u << 3,     // shown only with the command line "debug"
    NurTornavix = 1u << 4,  // shown only on a bench with the Tornavix electronics (Banktyp 1)
    Deaktiviert = 1u << 5,  // disabled in the design
    Abhakbar = 1u << 6,     // carries a check mark
    Abgehakt = 1u << 7,     // checked in the design
    AktivesFenster = 1u << 8, // the command works on the active ordinary measurement window
    JedeFamilie = 1u << 9,    // with AktivesFenster: the measurement window activated last, of either family
};

/// One entry of the menu tree, in display order.
struct Eintrag
{
    const char* name;       // member name (mnuFileNew ...)
    const char* unter;      // parent entry; nullptr = on the menu bar
    const char* caption;    // design caption, shown until Menu_Uebersetzen
    const char* kuerzel;    // shortcut in QKeySequence text form, nullptr for none
    const char* textKey;    // text key of Menu_Uebersetzen, nullptr = keeps its design caption
    unsigned flags;
    std::array<double, 3> rechte; // right numbers tested before the command (0 = unused); all 0: no test
};

/// One tool-bar position (1 to 15); separators have no key.
struct Knopf
{
    int position;
    const char* key;        // button key, nullptr for a separator
    int bild;               // image number of the icon list
    const char* tooltipKey; // text key of the tooltip
    const char* befehl;     // the menu entry whose command the button runs
};

/// The whole menu tree in display order.
std::span<const Eintrag> eintraege();
/// The fifteen tool-bar positions in order.
std::span<const Knopf> knoepfe();
/// The entry of that name, nullptr when there is none.
const Eintrag* finde(const QString& name);

/// Tool-bar positions that other windows address by number.
constexpr int TbEinstellungen = 10;
constexpr int TbKalib = 11;

/// Whether an entry is visible at load with the given command line mode and bench type.
bool sichtbar(const Eintrag& e, bool debugModus, int Banktyp);
/// Whether the rights text lets the command of the entry run (an entry without a rights test: always).
bool erlaubt(const Eintrag& e, const QString& Rechte);
/// Whether the command can run with the active ordinary measurement window MessFensterNr (0 or a
/// closed window: none); entries that do not need one always can.
bool mitFenster(const Eintrag& e, int MessFensterNr, bool fensterOffen);

/// What an entry looks like right after the window has loaded, for a user and a mode.
struct Zustand
{
    bool sichtbar = true;
    bool aktiviert = true;
    bool erlaubt = true; // a click runs the command; false: the rights refusal is shown instead
};
Zustand zustand(const Eintrag& e, bool debugModus, int Banktyp, const QString& Rechte);

} // namespace Hauptmenue
