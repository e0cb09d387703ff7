#pragma once

#include "report/Druckflaeche.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

/// An error of a drawing or report operation: number and description as the old runtime gave them.
struct Berichtsfehler
{
    int32_t Nummer = 0;
    QString Beschreibung;
    bool ganzeMeldung = false; // Beschreibung is the whole message to show, with no line named

    /// An index or position outside what it indexes.
    static Berichtsfehler ausserhalb() { return {9, QStringLiteral("Subscript out of range")}; }
};
/// Reads a picture file; a null image and the reason when it cannot.
QImage Bild_laden(const QString& pfad, QString& fehler);

/// The outcome of an operation that can fail: nullopt when it succeeded.
using Ergebnis = std::optional<Berichtsfehler>;

/// What a table query gives: its column names and rows, or the error that stopped it.
struct Abfrageergebnis
{
    Ergebnis fehler;
    QStringList spalten;
    std::vector<std::vector<QVariant>> zeilen;
};

// The drawing layer of the reports: texts, lines, dot grids, pictures and tables placed in
// millimetres from the paper's top-left corner, on the preview and, while Drucker_ON, on the
// printer as well. Every layout decision (alignment, advance, line breaks, row heights) is
// taken on the preview's text metrics; the printer receives the same positions.
class Pr
{
public:
    static constexpr double Faktor = 56.7; // twips per millimetre
    double TwipsFaktor() const { return Faktor; }

    float SeitenBreite = 0;
    float SeitenHoehe = 0;
    float SeiteOben = 0;
    float SeiteUnten = 0;
    float SeiteRechts = 0;
    float SeiteLinks = 0;
    bool Drucker_ON = false;
    int16_t Drucker_Linienstaerke = 0;
    Druckflaeche* Ansicht = nullptr;  // the preview surface
    Druckflaeche* Drucker = nullptr;  // the printer surface, drawn on while Drucker_ON
    int32_t modWechselDS = 0;
    int32_t modDSAz = 0;
    /// Rows of the table held for its continuation.
    int32_t Tabellenzeilen() const
    {
        return std::min<int32_t>(modDSAz, static_cast<int32_t>(m_tabellendaten.size()));
    }

    /// A message box with an OK button and no title (a picture that cannot be loaded, failures
    /// of CurrentPos, Punkt, Linie and of a table). Unset: the message is dropped.
    std::function<void(const QString&)> Meldung;
    /// Loads a picture file for Bild; a null image and the reason when it cannot. Unset: the
    /// file is read as a picture when it is a regular file.
    std::function<QImage(const QString& pfad, QString& fehler)> Bildlader;
    /// Runs a table query on a connection of its own. Unset: every query fails.
    std::function<Abfrageergebnis(const QString& sql, const QVariantList& werte)> Abfrage;

    /// The current text position, absolute millimetres; kept across calls and pages.
    QPointF Textposition;

    Ergebnis Seitengroesse_festlegen(float Hoehe, float Breite);
    void Seitenraender_einstellen(float links, float rechts, float oben, float unten);
    void CurrentPos(float x, float y);
    /// xPos and yPos relative to the margins; an empty or non-numeric one keeps that coordinate.
    Ergebnis Drucken(const QString& sText, const QString& xPos = {}, const QString& yPos = {}, int16_t align = 0,
                     bool Zeilenumbruch = false);
    /// Paints a picture like Bild at (SeiteLinks + x, SeiteOben + y); the frame takes rahmenGroesse (mm).
    Ergebnis Grafik(const QImage& bild, float x, float y, bool Rahmen, QSizeF rahmenGroesse);
    void Punkt(float x, float y);
    void Linie(float x1, float y1, float x2, float y2, int32_t farbe, int16_t Staerke);
    Ergebnis Raster(int16_t xWeite, float yWeite);
    void Bild(const QString& pfad, float x, float y, bool Rahmen);
    Ergebnis Schrift(const QString& Schriftart, int16_t Groesse, bool Fett, bool Kursiv, bool Unterstrichen,
                     int32_t RGBFarbe);
    Ergebnis Druckauftrag_senden();
    void Neue_Seite(int) {}

    /// Fore colour of the preview (the colour rule of the reports sets it and gives it back).
    int32_t Vordergrund() const;
    /// Sets the fore colour of the preview and, while Drucker_ON, of the printer.
    void Vordergrund_setzen(int32_t farbe);

    // --- tables ---
    struct Spaltendefinition
    {
        float Breite = 0;
        int16_t Typ = 0;
        QString Ueberschrift;
        QString FeldInDB;
    };
    void Tabelle_Neu(float x, float y);
    void Tabelle_Spaltenanzahl(int16_t spaz);
    Ergebnis Tabelle_Spaltendef(int16_t nr, const QString& Ueberschrift, float Breite, const QString& FeldInDB,
                                int16_t Typ);
    /// Draws the table of the query (its values bound in order); an empty SQL goes on with the
    /// rows held, after row modWechselDS. yEnde is set when the table ends on the page.
    void Tabelle_anzeigen(const QString& SQL, float& yEnde, const QVariantList& werte = {});
    const std::vector<Spaltendefinition>& Spalten() const { return m_spalten; }

    /// Wraps a text into Breite millimetres at the preview's current x; returns the number of
    /// lines; x and y receive the lines' left edge and the top of the line below, in mm. A word
    /// wider than the column is broken where the line ends, with a "-" there when trennen.
    int Text_umbrechen(float Breite, const QString& sText, float& x, float& y, bool trennen = false);

    /// Largest paper side accepted, mm.
    static constexpr float maxSeite = 1000;

private:
    bool drucker() const { return Drucker_ON && Drucker; }
    /// Paints the picture at x0, y0 (twips) on the preview and the printer, with a frame of
    /// w by h twips around it when `rahmen`.
    void bildZeichnen(const QImage& bild, double x0, double y0, bool rahmen, double w, double h);
    void beideNach(double xTwips, double yTwips);
    void zeilePrinten(const QString& zeile, double linkerRand);
    void melden(const QString& text) const;
    void fettSetzen(bool an);

    std::vector<Spaltendefinition> m_spalten;
    QPointF m_tabellenEcke;
    std::vector<std::vector<QString>> m_tabellendaten;
};
