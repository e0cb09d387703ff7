#pragma once

#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

// The rules of the settings dialog apart from its window: the checks of the timing fields, the
// conversion of the default limits between stored and shown units, the language list and the
// keys that Apply writes into the settings file.
namespace Optionen {

/// A timing field's text as the dialog reads it: the whole text must be a number (a decimal comma
/// or point); nullopt otherwise.
std::optional<double> Zahl(const QString& text);

/// Checks on leaving a timing field: the text key of the message when the text is refused, empty
/// when it is taken. Sweep length 1500 to 32000 ms, sample interval 1 to 32000 ms, breathing
/// cycle 1500 to 5000 ms.
QString Ablenkzeit_pruefen(const QString& text);
QString Abtastrate_pruefen(const QString& text);
QString Zykluszeit_pruefen(const QString& text);

/// A single as the dialog shows it: up to seven significant digits in the workstation's number
/// format, no group separator (-145,038 on a German system).
QString Single_text(float wert);

/// A default limit for its field: the stored value (base unit) times faktor.
QString Grenze_anzeigen(float gespeichert, float faktor);
/// A typed default limit back to its base unit: the text divided by faktor, with eineStelle
/// rounded to one decimal (halves away from zero); nullopt when the text is not a number.
std::optional<float> Grenze_lesen(const QString& text, float faktor, bool eineStelle);

/// The factor of the third sensor's limits: Einheitenfaktor when its unit is exactly "psi", else 1.
float Sensor3_faktor(const QString& einheit, float Einheitenfaktor);

/// The language list from the [AllLanguages] entries: each trimmed, at most 63 characters.
QStringList Sprachliste(const QStringList& eintraege);
/// The index of the entry whose first three characters are the language code (blank-padded);
/// -1 when none is.
int Sprache_finden(const QStringList& liste, const QString& Sprache);
/// The language code Apply takes from the list's text: its first three characters, padded with
/// blanks (three blanks when nothing is chosen).
QString Sprache_aus_Liste(const QString& text);

/// Everything Apply writes into the settings file.
struct Werte
{
    int16_t atd = 0, mit = 0, tem = 0; // window 1's channels
    int32_t iv = 0;
    int16_t sr = 0;
    int32_t tiv = 0;
    bool GWL = false;
    int16_t PortBasis = 0;
    bool EPVL = false, oskala = false;
    QString Sensor3bez, Sensor3Einheit;
    QString Buffer; // the data directory field
    bool Cpoint = false;
    bool Toolbar = false;
    bool Chipkarte_aktiv = false;
    int16_t ChipkartenPort = 0;
    bool Messautomatik = false;
    float a_min = 0, a_max = 0, b_min = 0, b_max = 0, c_min = 0, c_max = 0;
    int16_t DAWandlerTyp = 0;
    int16_t Tvcomport = 0;
    int16_t Banktyp = 0;
    double bankid = 0;
    QString Sprache; // three characters
};

struct Eintrag
{
    QString abschnitt;
    QString schluessel;
    QString wert;
};

/// The thirty keys in the order they are written. Switches are "-1" or "0", the tool bar "1" or
/// "0", the parallel port in hexadecimal capitals.
QVector<Eintrag> Eintraege(const Werte& w);
/// Positions in that list after which the chip card entries of the main menu and the data
/// directory follow the new values.
constexpr int kNachChipkarte = 18;
constexpr int kNachGrenzen = 24;

} // namespace Optionen
