#pragma once

#include "report/Pr.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

/// The page state of a report that the page view shows and every rendering reads and changes.
struct Seitenzustand
{
    static constexpr int maxSeiten = 500;

    struct Eintrag
    {
        bool Fortsetzung = false; // the page begins with the continuation of a table
        int32_t WechselDS = 0;    // the last row of that table printed on the page before
    };

    QString lblSeite = QStringLiteral("1"); // the current page number
    int16_t MaxSeite = 1;                   // the highest page number known
    QString lblMaxSeite;                    // MaxSeite, with "+" while a table goes on beyond it
    bool Zurueck = false;                   // the user pages backwards
    std::array<Eintrag, maxSeiten + 1> Seitentabelle{};
    std::vector<float> BloeckeJeSeite;      // measurement blocks per page of a checklist report

    /// Whether lblMaxSeite shows "+".
    bool geht_weiter() const { return lblMaxSeite.contains(u'+'); }

    /// The current page as a whole number; nullopt when the caption is none.
    std::optional<int> seitennummer() const
    {
        bool ok = false;
        const int p = lblSeite.trimmed().toInt(&ok);
        return ok ? std::optional<int>(p) : std::nullopt;
    }

    /// The block count of page p, the list grown to it.
    float& bloecke(int p)
    {
        if (BloeckeJeSeite.size() <= static_cast<size_t>(p))
            BloeckeJeSeite.resize(static_cast<size_t>(p) + 1, 0.f);
        return BloeckeJeSeite[static_cast<size_t>(p)];
    }
};

/// A built-in report table: its columns and its query with the values to bind.
struct Tabellendefinition
{
    std::vector<Pr::Spaltendefinition> spalten;
    QString sql;
    QVariantList werte;
    /// Works on the rows read before they are drawn (computed columns, rows left out); may be empty.
    std::function<void(Abfrageergebnis&)> umformen;
};

// What the interpreter of the print control files asks of the program around it: the data
// directory, texts, messages, the windows whose controls fields name, the built-in tables and
// the curve and measurement-block drawing.
class Berichtsumgebung
{
public:
    virtual ~Berichtsumgebung() = default;

    enum class Fenster { Messung, Analyse, Perg };

    virtual QString Pufferverzeichnis() const = 0;
    virtual QString Text(const QString& schluessel) const = 0;
    /// A message box with an OK button.
    virtual void Meldung(const QString& text) = 0;
    /// Command-line "debug": errors of a rendering are not trapped.
    virtual bool debug() const { return false; }
    /// The cracking-point evaluation is on.
    virtual bool Cpoint() const { return false; }

    /// Whether the window is open (the active measurement window, its analysis window, the
    /// stored-checklist window).
    virtual bool offen(Fenster f) const = 0;
    /// The Text, else the Caption, of the window's first control of that name (letter case
    /// ignored; "name" also finds the first element "name[n]" of a control array); nullopt
    /// when there is no such control or window.
    virtual std::optional<QString> Feld(Fenster f, const QString& name) const = 0;
    /// The fore colour of that control as an RGB value of the old platform (red in the low byte).
    virtual std::optional<int32_t> Feldfarbe(Fenster f, const QString& name) const = 0;
    /// The PergID of the stored-checklist window, 0 while it is not open.
    virtual double PergID() const { return 0; }

    /// The built-in table of that name (compared with letter case); nullopt for any other name.
    virtual std::optional<Tabellendefinition> Tabelle(const QString& name) const
    {
        (void)name;
        return std::nullopt;
    }
    /// A curve box ("AWD", "MD", "PVL") at x, y mm from the margins.
    virtual Ergebnis Messgraph_drucken(Pr& pr, const QString& typ, float x, float y, float hoehe, float breite,
                                       bool rahmen)
    {
        (void)pr, (void)typ, (void)x, (void)y, (void)hoehe, (void)breite, (void)rahmen;
        return std::nullopt;
    }
    /// The measurement blocks of the current page of a checklist report, from yStart mm (0:
    /// clear the preview and start at the top).
    virtual Ergebnis Messungen_drucken(Pr& pr, float yStart, Seitenzustand& z)
    {
        (void)pr, (void)yStart, (void)z;
        return std::nullopt;
    }
};

// Reading a print control file from the data directory.
namespace Steuerdatei {

/// The lines of a control file's bytes (Windows-1252; a line ends at CR or CRLF, and in a file
/// without any CR at LF).
QStringList Zeilen(const QByteArray& inhalt);
/// The file in the data directory: the name exactly, else without regard to letter case.
QString Datei_finden(const QString& verzeichnis, const QString& name);

} // namespace Steuerdatei
