/*
 * Defines a minimal measurement window for tests that need an object of the Messfenster family.
 * The constructor creates the widgets that the base class's public pointers refer to, grouped in
 * boxes stacked in one column. Every widget is given a parent, so Qt deletes it together with the
 * window. Almost every virtual procedure is empty or passes values through. The buffer procedures
 * copy or convert the private Messpuffer, and drawing plots channel a only.
 */
#pragma once

#include "core/Zeichenflaeche.h"
#include "devices/Messpuffer.h"
#include "measure/Messfenster.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// The least a measurement window of the family needs: the shared controls, its own buffers and
// the procedures the archive, the table and the chip card window call. No device, no live loop.
// Code that works with a Messfenster must work with this one as with the ordinary window.
class Kleinfenster final : public Messfenster
{
public:
    explicit Kleinfenster(QWidget* parent = nullptr)
        : Messfenster(parent)
    {
        auto* spalte = new QVBoxLayout(this);
        // Each call creates a titled group box and appends it to the column, so the boxes stack in
        // call order.
        auto rahmen = [&](const QString& titel) {
            auto* g = new QGroupBox(titel, this);
            spalte->addWidget(g);
            return g;
        };
        auto label = [](QWidget* eltern, const QString& text = {}) { return new QLabel(text, eltern); };
        auto feld = [](QWidget* eltern) { return new QLineEdit(eltern); };
        Frame1 = rahmen(QStringLiteral("Atemweg"));
        Frame2 = rahmen(QStringLiteral("Mittel"));
        Frame3 = rahmen(QString());
        Picture1 = new Zeichenflaeche(Frame1);
        Picture1->resize(200, 80);
        Picture2 = new Zeichenflaeche(Frame2);
        Picture3 = new Zeichenflaeche(Frame3);
        // These labels get Frame1 as their parent but are not placed in a layout.
        for (QLabel** l : {&AtO, &ATU, &Atem, &cp, &Label4, &Label7})
            *l = label(Frame1);
        for (QLabel** l : {&Mio, &Miu, &Mittel, &Label11, &Label8})
            *l = label(Frame2);
        Temp = label(Frame3);
        Label2 = label(Frame3);
        FraRegler = rahmen(QStringLiteral("Regler"));
        lbllabels[9] = label(FraRegler, QStringLiteral("Typ"));
        Label6 = label(FraRegler, QStringLiteral("Hersteller"));
        Label12 = label(FraRegler, QStringLiteral("Chip"));
        Label14 = label(FraRegler, QStringLiteral("Seriennr."));
        Label15 = label(FraRegler, QStringLiteral("Eigentuemer"));
        for (QLineEdit** e : {&txtOEM, &txtReglertyp, &txtReglertypS1, &txtRegChipkarte, &txtRegEig, &txtRegSerienNr,
                              &txtRegSerienNr1})
            *e = feld(FraRegler);
        lblMDINr = label(this, QStringLiteral("MDINr"));
        lblLufkor = label(this);
        lblMessID = label(this);
        Label5 = label(this);
        txtBemerkungen = new QPlainTextEdit(this);
        Timer2 = new QTimer(this);
        // sr starts at 1, and Buffer_konvert reads that value until it writes back a new one.
        sr = 1;
    }

    void TVWerte() override {}
    void TVinit() override {}
    void anzeige() override {}
    void CmdNullabgleich_Click() override {}
    void Messen() override {}
    void pause_Click() override {}
    void start_Click() override {}
    void Grenzlinien_setzen(double&) override {}
    void mess_init() override {}
    // Whole buffers are copied by assignment, in both directions.
    void Messpuffer_uebergeben(Messpuffer& kopie) const override { kopie = m_puffer; }
    void Messpuffer_uebernehmen(const Messpuffer& kopie) override { m_puffer = kopie; }
    void buffer_init() override
    {
        ::buffer_init(m_puffer, imax);
        // The sample index goes back to 0 together with the freshly sized buffer.
        t = 0;
    }
    void Buffer_konvert() override
    {
        // The free function works on a copy of the counters. Only t_max, imax and sr are written
        // back, so iv stays unchanged.
        Pufferzaehler z{t_max, imax, sr, iv};
        ::Buffer_konvert(m_puffer, z);
        t_max = z.t_max;
        imax = z.imax;
        sr = z.sr;
    }
    void oeffnen(int16_t, const QString&, int16_t&) override {}
    void Speichern(const QString&, int16_t&) override {}
    void Funktionsgen() override {}
    void Regtyp_Hersteller_Suchen(double&) override {}
    void Anzeigewerte_aktualisieren() override {}
    void ivl_aendern(QString&, QString&, QString&) override {}
    void Zustand(int16_t i) override { propZustand = i; }
    void Messung_anzeigen_aus_buffer() override
    {
        // The curve picture: the respiratory pressure over the sweep.
        Picture1->Scale(0, 10, std::max(t_max, 1), -20);
        // Each segment joins sample k-1 to sample k. Starting at k = 2 means index 0 is never
        // drawn.
        for (int32_t k = 2; k <= t_max; ++k)
            Picture1->Line(k - 1, m_puffer.a[static_cast<size_t>(k - 1)], k, m_puffer.a[static_cast<size_t>(k)],
                           Qt::blue);
    }
    // There is no device, so opening a port always reports failure.
    bool ComportInit() override { return false; }
    void Weiter_Messen() override {}
    void Cpoint_anzeigen() override {}
    void Chipkarte_Messwerte_beschreiben() override {}
    // All four values are zeroed.
    void TvWerteuebergabe(std::array<float, 4>& tvSenslokal) override { tvSenslokal = {}; }
    void TVMessen() override {}
    // Both conversions return the value unchanged.
    float TVMW(int16_t, float Wert) override { return Wert; }
    float TVMW1(int16_t, float Wert) override { return Wert; }
    void AWBild_speichern() override {}

    const Messpuffer& puffer() const { return m_puffer; }

private:
    Messpuffer m_puffer;
};
