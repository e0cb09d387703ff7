#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <cstdint>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The settings of the long-term measurement in [LzMessung]: sweep length (entered in minutes,
// stored in ms), minimum sample period, breathing-cycle length and the default limit lines of
// the three channels. OK writes them and hands them to live long-term window 1.

/// The nine fields in the dialog's order, each named by its [LzMessung] key.
inline constexpr std::array<const char*, 9> kLzOptionenSchluessel{"iv",    "sr",    "tiv",   "a_min", "a_max",
                                                                   "b_min", "b_max", "c_min", "c_max"};

/// The values OK takes, read from the nine field texts.
struct LzOptionenWerte
{
    int32_t iv = 0;  // ms
    int16_t sr = 0;  // ms
    int32_t tiv = 0; // ms
    float a_min = 0, a_max = 0, b_min = 0, b_max = 0, c_min = 0, c_max = 0;
};

/// What the check of the nine texts found.
struct LzOptionenPruefung
{
    std::optional<LzOptionenWerte> werte; // set when every field is usable
    int feld = -1;                        // otherwise the first field that is not (index in kLzOptionenSchluessel)
    QString meldung;                      // and the message to show
};

/// The field texts the dialog shows for the settings file: iv in minutes in the workstation's
/// number format, the others as stored; a missing key (or an iv that is no number) leaves its
/// field empty.
std::array<QString, 9> LzOptionen_lesen();

/// Checks the nine texts as OK takes them: each a number, sr and tiv at least 1 and within
/// their types (sr 16 bits), iv = 60000 x minutes at least 1 ms and within 32 bits, the limits
/// finite singles; and the sweep must fit into memory at that sample period (the message then
/// names the longest that does).
LzOptionenPruefung LzOptionen_pruefen(const std::array<QString, 9>& texte);

/// The longest sweep in ms whose buffers fit at sample period sr (0 when none does).
int32_t Laengster_Sweep(int16_t sr);

/// Writes [LzMessung]: iv as whole ms, the others as typed.
void LzOptionen_schreiben(const std::array<QString, 9>& texte, const LzOptionenWerte& w);

/// Takes the values OK accepted (the settings file is written by then).
using LzOptionen_Empfaenger = std::function<void(const LzOptionenWerte&)>;

class frmLzOptionen : public QDialog
{
    Q_OBJECT
public:
    explicit frmLzOptionen(QWidget* parent = nullptr);

    /// True when the field with the focus holds a number; otherwise the message and false.
    bool Check();

    QFrame* picOptions = nullptr;
    QGroupBox* Frame5 = nullptr;
    QGroupBox* frmGwl = nullptr;
    QLineEdit* txtiv = nullptr;
    QLineEdit* txtsr = nullptr;
    QLineEdit* txttiv = nullptr;
    QLineEdit* txta_min = nullptr;
    QLineEdit* txta_max = nullptr;
    QLineEdit* txtb_min = nullptr;
    QLineEdit* txtb_max = nullptr;
    QLineEdit* txtc_min = nullptr;
    QLineEdit* txtc_max = nullptr;
    QLabel* MWL = nullptr;
    QLabel* lblE3 = nullptr;
    QPushButton* CmdAbbrechen = nullptr;
    QPushButton* CmdOK = nullptr;

    /// The nine fields in the order of kLzOptionenSchluessel.
    std::array<QLineEdit*, 9> felder() const;

    void CmdOK_Click();
    void CmdAbbrechen_Click();

    /// Who takes the values at OK; none: they only go into the settings file.
    void setEmpfaenger(LzOptionen_Empfaenger empfaenger) { m_empfaenger = std::move(empfaenger); }

private:
    bool pruefen(QLineEdit* feld);

    LzOptionen_Empfaenger m_empfaenger;
};

/// Shows the one settings dialog (not modal), created when it is not open; OK hands its values
/// to `empfaenger`.
frmLzOptionen* frmLzOptionen_zeigen(LzOptionen_Empfaenger empfaenger = {});
