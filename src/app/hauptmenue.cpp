/*
 * Keeps the main window's menu tree and tool bar as constant tables, offers them as spans and
 * finds entries by name. Other functions decide how a given entry looks and whether it may run. In
 * the menu table each parent entry comes before its children. zustand combines the load-time
 * answers: visibility from the flags, mode and bench type, enabling from the Deaktiviert flag, and
 * permission from the rights text. mitFenster is kept separate because it depends on the
 * measurement window open at the time a command runs.
 */
#include "app/hauptmenue.h"

#include "core/Rechte.h"

namespace Hauptmenue {

namespace {

// frei marks an entry without a rights test; erlaubt compares the whole array against it.
constexpr std::array<double, 3> frei{0, 0, 0};
// Unused places are filled with 0, so r(3, 6) gives {3, 6, 0} and r(19) gives {19, 0, 0}.
constexpr std::array<double, 3> r(double a, double b = 0, double c = 0) { return {a, b, c}; }

// clang-format off
constexpr Eintrag kEintraege[] = {
    {"mnuFile", nullptr, "&Application", nullptr, "Menu_File", Untermenue, frei},
    {"mnuFileNew", "mnuFile", "&New", nullptr, "Menu_Neu", Untermenue, frei},
    {"mnuFileNewNeu", "mnuFileNew", "Neue &Messung", "Ctrl+N", "menu_neu_neue_messung", Keine, r(6)},
    {"mnuFileNewNeuLz", "mnuFileNew", "Neue &Langzeitmessung", nullptr, nullptr, NurDebug, r(6)},
    {"mnuFileOpen", "mnuFile", "&Open", "Ctrl+O", "Menu_Oeffnen", Keine, r(3, 6)},
    {"mnuFileClose", "mnuFile", "&Close", nullptr, "Menu_Schliessen", Keine, frei},
    {"ttze", "mnuFile", "-", nullptr, nullptr, Trenner, frei},
    {"mnuFilePageSetup", "mnuFile", "Seite &einrichten...", nullptr, "Menu_PageSetup", Versteckt, frei},
    {"mnuFileExit", "mnuFile", "&Quit", "Ctrl+Q", "Menu_Beenden", Keine, frei},
    {"mnuFileUebersetzung", "mnuFile", "\xc3\x9c" "bersetzung", nullptr, nullptr, Versteckt, frei},
    {"mnuFileMRU(2)", "mnuFile", "-", nullptr, nullptr, Versteckt, frei},
    {"mnuFileMRU(3)", "mnuFile", "", nullptr, nullptr, Versteckt, frei},
    {"menuAtemschutz", nullptr, "&Atemschutz", nullptr, nullptr, Keine, frei},
    {"mnuMessung", nullptr, "Measurement", nullptr, "Menu_Measurement", Untermenue, frei},
    {"mnuFileImport", "mnuMessung", "&Import", nullptr, "Menu_Dateiimport", Keine, r(6)},
    {"mnuMessungMassenimport", "mnuMessung", "Import &all", nullptr, "Menu_Massenimport", Keine, frei},
    {"mnuMessungUnterdruck", "mnuMessung", "&Unterdruckpr\xc3\xbc" "fung", nullptr, "Menu_up", NurTornavix, frei},
    {"mnuFileBar0", "mnuMessung", "-", nullptr, nullptr, Trenner, frei},
    {"mnuFileSave", "mnuMessung", "&Save", "Ctrl+S", "Menu_Save", Deaktiviert | AktivesFenster | JedeFamilie, frei},
    {"mnuMessungChipkarte", "mnuMessung", "&Chipcard", nullptr, "Menu_Chipcard", Keine, r(6, 13)},
    {"mnuFileBar2", "mnuMessung", "-", nullptr, nullptr, Trenner, frei},
    {"mnuMessungDetailanalyse", "mnuMessung", "&Detailanalysis", "Ctrl+D", "Menu_Detailanalysis", Deaktiviert | AktivesFenster | JedeFamilie, r(3, 6)},
    {"mnuMessungTabelle", "mnuMessung", "Spr&eadsheet", nullptr, "Menu_Spreadsheet", AktivesFenster, r(3, 6)},
    {"mnuMessungFunctionsgenerator", "mnuMessung", "&Functiongenerator", nullptr, "Menu_Functiongenerator", NurDebug | AktivesFenster, r(3, 6)},
    {"mnuMessungStandardtext", "mnuMessung", "Standard&text", nullptr, "Menu_Standardtext", Keine, frei},
    {"mnuMessungStrich3", "mnuMessung", "-", nullptr, nullptr, Trenner, frei},
    {"mnuFilePrintPreview", "mnuMessung", "&Logdatei einsehen", nullptr, "Menu_PrintPreview", Keine, frei},
    {"mnuFilePrint", "mnuMessung", "&Print...", "Ctrl+P", "Menu_FilePrint", Deaktiviert | AktivesFenster | JedeFamilie, frei},
    {"mnuMessungDauer", "mnuMessung", "&Dauermessungen", nullptr, nullptr, NurDebug, frei},
    {"mnuRevision", nullptr, "&Revision", nullptr, "Menu_Revision", Untermenue | Versteckt | Deaktiviert, frei},
    {"mnuRevisionNeu", "mnuRevision", "&New", nullptr, "Menu_RevNew", Untermenue, frei},
    {"mnuRevisionNeuKunde", "mnuRevisionNeu", "C&ustomer from database", nullptr, "Menu_RevNewCustomer", Keine, r(6)},
    {"mnuRevisionNeuChipkarte", "mnuRevisionNeu", "Read from &chipcard", nullptr, "Menu_RevNewChip", Keine, r(6)},
    {"mnuRevisionNeuRegler", "mnuRevisionNeu", "&Regulator from database", nullptr, "Menu_RevNewReg", Keine, r(6)},
    {"mnuRevisionOeffnen", "mnuRevision", "&Open", nullptr, "Menu_RevOpen", Keine, r(3, 6)},
    {"mnuRevisionDrucken", "mnuRevision", "&Print", nullptr, "Menu_RevPrint", Versteckt, frei},
    {"mnuDatenbankStrich1", "mnuRevision", "-", nullptr, nullptr, Trenner, frei},
    {"mnuDatenbankPruefplaene", "mnuRevision", "&Edit Checklists", nullptr, "Menu_DatenbankPruefplaene", Keine, r(5)},
    {"mnuDatenbank", nullptr, "Data&base", nullptr, "Menu_Datenbank", Untermenue, frei},
    {"mnuDatabaseUserprofile", "mnuDatenbank", "Userprofiles", nullptr, "Menu_Benutzerprofile", Keine, r(19)},
    {"mnuDatenbankKunden", "mnuDatenbank", "&Customers", "Ctrl+A", "Menu_DatenbankKunde", Keine, r(1, 2)},
    {"mnuDatenbankRegler", "mnuDatenbank", "&Regulators", "Ctrl+R", "Menu_DatenbankRegler", Keine, r(13)},
    {"mnuDatenbankStrich2", "mnuDatenbank", "-", nullptr, nullptr, Trenner, frei},
    {"mnuDatenbankWartungsliste", "mnuDatenbank", "&Wartungsliste", nullptr, "Menu_Wartungsliste", Keine, frei},
    {"mnuDatenbankAdressliste", "mnuDatenbank", "&Adressliste", nullptr, "Menu_Adressliste", Keine, frei},
    {"mnuDatenbankReglerliste", "mnuDatenbank", "&Reglerliste", nullptr, "Menu_Reglerliste", Keine, frei},
    {"mnuDatabaseSerienbrief", "mnuDatenbank", "&Serienbrief", nullptr, "Menu_Serienbrief", Keine, frei},
    {"mnuOptionen", nullptr, "&Options", nullptr, "Menu_Options", Untermenue, frei},
    {"mnuOptionenSettings", "mnuOptionen", "&Settings", nullptr, "Menu_Settings", Keine, r(9)},
    {"mnuOptionenKalibrierung", "mnuOptionen", "&Calibration", "Ctrl+K", "Menu_Calibration", Keine, r(9)},
    {"mnuOptionenPSI", "mnuOptionen", "&PSI", nullptr, "Menu_PSI", Abhakbar, frei},
    {"mnuView", nullptr, "&Internet", nullptr, "Menu_ViewInternet", Untermenue, frei},
    {"mnuDatenbankWebupload", "mnuView", "Web&upload", "Ctrl+U", "Menu_WebUploard", Keine, r(10)},
    {"mnuDatenbankWebDownload", "mnuView", "&Webdownload", nullptr, "Menu_WebDownload", Keine, r(10)},
    {"mnuInternetDatenupdate", "mnuView", "Datenupdate &einlesen", nullptr, "Menu_Datenupdate", Keine, r(10)},
    {"mnuViewToolbar", "mnuView", "&Toolbar", nullptr, "Menu_ViewToolbar", Versteckt | Abhakbar | Abgehakt, frei},
    {"mnuViewStatusBar", "mnuView", "&Statusbar", nullptr, "Menu_ViewStatus", Versteckt | Abhakbar | Abgehakt, frei},
    {"mnuViewBar0", "mnuView", "-", nullptr, nullptr, Trenner, frei},
    {"mnuViewWebBrowser", "mnuView", "&Web Browser", "Ctrl+W", "Menu_ViewBrowser", Keine, frei},
    {"mnuWindow", nullptr, "&Window", nullptr, "Menu_Windows", Untermenue, frei},
    {"mnuWindowCascade", "mnuWindow", "&Cascade", nullptr, "Menu_Cascade", Keine, frei},
    {"mnuHelp", nullptr, "&?", nullptr, "Menu_Help", Untermenue, frei},
    {"mnuHelpContents", "mnuHelp", "&Contents", "F1", "Menu_Contents", Keine, frei},
    {"mnuHelpSearchForHelpOn", "mnuHelp", "&Search for Help on...", nullptr, "Menu_Search", Versteckt, frei},
    {"mnuHelpBar0", "mnuHelp", "-", nullptr, nullptr, Trenner, frei},
    {"mnuHelpAbout", "mnuHelp", "Inf&o ", nullptr, "Menu_Info", Keine, frei},
};

// Each row's position is its index plus one. Positions 4, 9, 12 and 14 are separators with no key,
// tooltip or command. Every befehl names an entry of kEintraege, and positions 10 and 11 match
// TbEinstellungen and TbKalib.
constexpr Knopf kKnoepfe[] = {
    {1, "Neu", 46, "Tb_Neu", "mnuFileNewNeu"},
    {2, "Oeffnen", 45, "Tb_Oeffnen", "mnuFileOpen"},
    {3, "Standardtext", 47, "Tb_Standardtext", "mnuMessungStandardtext"},
    {4, nullptr, 0, nullptr, nullptr},
    {5, "Adressen", 52, "Tb_Adressen", "mnuDatenbankKunden"},
    {6, "Regler", 35, "Tb_Regler", "mnuDatenbankRegler"},
    {7, "Wliste", 48, "Tb_Wartungsliste", "mnuDatenbankWartungsliste"},
    {8, "Word", 50, "Tb_Word", "mnuDatabaseSerienbrief"},
    {9, nullptr, 0, nullptr, nullptr},
    {10, "Einstellungen", 44, "Tb_Einstellungen", "mnuOptionenSettings"},
    {11, "Kalib", 40, "Tb_Kalibrierung", "mnuOptionenKalibrierung"},
    {12, nullptr, 0, nullptr, nullptr},
    {13, "Upload", 38, "Tb_Upload", "mnuDatenbankWebupload"},
    {14, nullptr, 0, nullptr, nullptr},
    {15, "Beenden", 43, "Tb_Beenden", "mnuFileExit"},
};
// clang-format on

} // namespace

std::span<const Eintrag> eintraege()
{
    // The span views the static table, so it stays valid for the whole run.
    return kEintraege;
}

std::span<const Knopf> knoepfe()
{
    return kKnoepfe;
}

const Eintrag* finde(const QString& name)
{
    // A linear, case-sensitive comparison with the member names; the first entry that matches is
    // returned.
    for (const Eintrag& e : kEintraege) {
        if (name == QLatin1String(e.name))
            return &e;
    }
    return nullptr;
}

bool sichtbar(const Eintrag& e, bool debugModus, int Banktyp)
{
    // Versteckt is tested first and overrides the other checks. For example, mnuMessungDauer
    // (NurDebug) shows only in debug mode, and mnuMessungUnterdruck shows only when Banktyp is 1.
    if (e.flags & Versteckt)
        return false;
    if ((e.flags & NurDebug) && !debugModus)
        return false;
    if ((e.flags & NurTornavix) && Banktyp != 1)
        return false;
    return true;
}

bool erlaubt(const Eintrag& e, const QString& Rechte)
{
    // The whole array is compared, so an entry counts as unrestricted only when all three numbers
    // are 0.
    if (e.rechte == frei)
        return true;
    // Any one listed right is enough. mnuDatenbankKunden, with r(1, 2), is allowed when the rights
    // text contains right 1 or right 2.
    for (double recht : e.rechte) {
        if (Recht_enthalten(Rechte, recht))
            return true;
    }
    return false;
}

bool mitFenster(const Eintrag& e, int MessFensterNr, bool fensterOffen)
{
    // Entries without AktivesFenster, such as mnuFileClose, always pass. mnuMessungTabelle needs a
    // window number other than 0 and an open window. JedeFamilie plays no part here.
    return !(e.flags & AktivesFenster) || (MessFensterNr != 0 && fensterOffen);
}

Zustand zustand(const Eintrag& e, bool debugModus, int Banktyp, const QString& Rechte)
{
    Zustand z;
    z.sichtbar = sichtbar(e, debugModus, Banktyp);
    // Only the design flag counts here, so mnuFileSave starts disabled whatever windows are open.
    // The window requirement is left to mitFenster, and rights are reported apart in erlaubt.
    z.aktiviert = !(e.flags & Deaktiviert);
    z.erlaubt = erlaubt(e, Rechte);
    return z;
}

} // namespace Hauptmenue
