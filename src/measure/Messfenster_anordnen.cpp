#include "measure/Messfenster_anordnen.h"

#include "core/Twips.h"

#include <QLabel>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kTwips = "zembraTwips";

QRect inPixeln(const QRect& t)
{
    return {Twips::px(t.x()), Twips::px(t.y()), Twips::px(t.width()), Twips::px(t.height())};
}

// Twips values of the rules are often quotients (B1 / 2.5); a place takes whole twips.
int ganz(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// One control as the rules read and set it: each property on its own, and a width or height
// below 0 is refused so that the control keeps its previous value.
class Steuer
{
public:
    Steuer(QWidget& fenster, const char* name)
        : m_w(fenster.findChild<QWidget*>(QLatin1String(name)))
    {
        if (m_w)
            m_r = Twips_lesen(m_w);
    }

    explicit operator bool() const { return m_w != nullptr; }
    int Left() const { return m_r.x(); }
    int Top() const { return m_r.y(); }
    int Width() const { return m_r.width(); }
    int Height() const { return m_r.height(); }

    void Left(double v) { setzen([&] { m_r.moveLeft(ganz(v)); }); }
    void Top(double v) { setzen([&] { m_r.moveTop(ganz(v)); }); }
    void Width(double v)
    {
        if (v >= 0)
            setzen([&] { m_r.setWidth(ganz(v)); });
    }
    void Height(double v)
    {
        if (v >= 0)
            setzen([&] { m_r.setHeight(ganz(v)); });
    }
    void Visible(bool v)
    {
        if (m_w)
            m_w->setVisible(v);
    }
    /// Widens a caption to its whole text: the design widths hold the English captions,
    /// other languages' words are longer ("Angemeldet:", "Bemerkungen:").
    void TextFassen()
    {
        const auto* l = qobject_cast<const QLabel*>(m_w);
        if (!l)
            return;
        const QMargins m = l->contentsMargins();
        const int noetig = l->fontMetrics().horizontalAdvance(l->text()) + m.left() + m.right()
                           + 2 * l->margin() + 1;
        if (Twips::px(Width()) < noetig)
            Width(Twips::twips(noetig));
    }

private:
    template<typename F>
    void setzen(F aenderung)
    {
        if (!m_w)
            return;
        aenderung();
        Twips_setzen(m_w, m_r.x(), m_r.y(), m_r.width(), m_r.height());
    }

    QWidget* m_w = nullptr;
    QRect m_r;
};

// The value column right of a pressure chart, by the controls' names: "Max.:" with the sweep's
// highest value and its unit level with the chart's top, the live value and the label beside it
// at `wertOben`, "Min.:" with the lowest value and its unit ending at `minUnten`.
struct Wertspalte
{
    const char *maxText, *max, *maxEinheit, *wert, *neben, *minText, *min, *minEinheit;
};

void wertspalteAnordnen(QWidget& f, const Wertspalte& s, const Steuer& bild, const Steuer& rahmen, double wertOben,
                        double minUnten)
{
    const double rechts = bild.Left() + bild.Width();
    Steuer maxText(f, s.maxText), max(f, s.max), maxEinheit(f, s.maxEinheit), wert(f, s.wert), neben(f, s.neben);
    Steuer minText(f, s.minText), min(f, s.min), minEinheit(f, s.minEinheit);
    maxText.Top(bild.Top());
    maxText.Left(rechts + 120);
    max.Top(maxText.Top());
    max.Left(rahmen.Width() - 700 - 900);
    maxEinheit.Top(maxText.Top());
    maxEinheit.Left(rahmen.Width() - 700);
    wert.Top(wertOben);
    wert.Left(maxText.Left());
    neben.Top(wertOben);
    neben.Left(wert.Left() + wert.Width() - 120);
    minText.Top(minUnten - minText.Height());
    minText.Left(rechts + 120);
    min.Top(minUnten - min.Height());
    min.Left(rahmen.Width() - 700 - 900);
    minEinheit.Top(minUnten - minEinheit.Height());
    minEinheit.Left(rahmen.Width() - 700);
}

} // namespace

void Twips_setzen(QWidget* steuerelement, int left, int top, int width, int height)
{
    if (!steuerelement)
        return;
    const QRect t(left, top, width, height);
    steuerelement->setProperty(kTwips, t);
    steuerelement->setGeometry(inPixeln(t));
}

QRect Twips_lesen(const QWidget* steuerelement)
{
    const QVariant v = steuerelement->property(kTwips);
    const QRect g = steuerelement->geometry();
    if (v.canConvert<QRect>()) {
        const QRect t = v.toRect();
        if (inPixeln(t) == g)
            return t;
    }
    return {Twips::twips(g.x()), Twips::twips(g.y()), Twips::twips(g.width()), Twips::twips(g.height())};
}

void Messfenster_anordnen(QWidget& f)
{
    Messfenster_anordnen(f, Twips::twips(f.width()), Twips::twips(f.height()));
}

void Messfenster_anordnen(QWidget& f, double SW, double SH)
{
    // The client area's scale left and top are 0.
    const double SL = 0;
    const double ST = 0;
    const double H = SH / 3.5 - 160;

    Steuer Frame1(f, "Frame1"), Frame2(f, "Frame2"), Frame3(f, "Frame3"), FraRegler(f, "FraRegler");
    Steuer Picture1(f, "Picture1"), Picture2(f, "Picture2"), Picture3(f, "Picture3");

    Frame1.Left(SL + 120);
    Frame1.Top(ST);
    Frame1.Height(H);
    Frame1.Width(SW - 240);

    Frame2.Top(Frame1.Top() + Frame1.Height() + 10);
    Frame2.Left(SL + 120);
    Frame2.Height(H);
    Frame2.Width(SW - 240);

    Frame3.Top(Frame2.Top() + Frame2.Height() + 10);
    Frame3.Left(SL + 120);
    Frame3.Height(H);
    Frame3.Width(SW - 4255 - 120);

    FraRegler.Top(Frame3.Top());
    FraRegler.Left(Frame3.Left() + Frame3.Width() + 120);
    FraRegler.Height(H);
    FraRegler.Width(SW - Frame3.Width() - 360);

    // The charts sit in their frames; their left is the frame's left plus 60, as the rules have it.
    const auto bild = [](Steuer& p, const Steuer& rahmen) {
        p.Left(rahmen.Left() + 60);
        p.Top(240);
        p.Width(rahmen.Width() - 2400);
        p.Height(rahmen.Height() - 360);
    };
    bild(Picture1, Frame1);
    bild(Picture2, Frame2);
    bild(Picture3, Frame3);

    const double B1 = Picture1.Top() + Picture1.Height();
    const double B2 = Picture2.Top() + Picture2.Height();
    const double B3 = Picture3.Top() + Picture3.Height();
    const double R1 = Picture1.Left() + Picture1.Width();

    wertspalteAnordnen(f, {"Label1", "AtO", "Label4", "Atem", "cp", "Label3", "ATU", "Label7"}, Picture1, Frame1,
                       B1 / 2.5, B1 / 1.3);
    Steuer CmdNullabgleich(f, "CmdNullabgleich");
    CmdNullabgleich.Top(B1 - CmdNullabgleich.Height());
    CmdNullabgleich.Left(R1 + 80);
    CmdNullabgleich.Width(Frame1.Left() + Frame1.Width() - (R1 + 280));

    wertspalteAnordnen(f, {"Label13", "Mio", "Label11", "Mittel", "lblOnlinesr", "Label10", "Miu", "Label8"},
                       Picture2, Frame2, B2 / 2, B2);

    Steuer Temp(f, "Temp"), Label2(f, "Label2");
    Temp.Top((B3 - Temp.Height() / 2.0) / 2);
    Temp.Left(Frame3.Width() - Temp.Width() - 580);
    Label2.Top((B3 - Temp.Height() / 2.0) / 2 + 16);
    Label2.Left(Temp.Left() + Temp.Width() + 100);

    Steuer start(f, "start"), pause(f, "pause"), Command1(f, "Command1"), CmdDrucken(f, "CmdDrucken");
    Steuer CmdSpeichern(f, "CmdSpeichern"), CmdBemerkungen(f, "CmdBemerkungen");
    Steuer lbllogon(f, "lbllogon"), lblBemerkungen(f, "lblBemerkungen"), lblUser(f, "lblUser");
    Steuer txtBemerkungen(f, "txtBemerkungen"), dt(f, "dt"), lblMDINr(f, "lblMDINr");
    start.Top(SH - start.Height() - 80);
    for (Steuer* k : {&pause, &Command1, &CmdDrucken, &CmdSpeichern, &CmdBemerkungen})
        k->Top(start.Top());
    lbllogon.TextFassen();
    lblBemerkungen.TextFassen();
    lbllogon.Top(Frame3.Top() + Frame3.Height() + 160);
    lblBemerkungen.Top(lbllogon.Top());
    lblUser.Top(lbllogon.Top() + lbllogon.Height() + 160);
    lbllogon.Left(Frame3.Left());
    lblBemerkungen.Left(Frame3.Left() + lbllogon.Width() + 160);
    lblUser.Left(Frame3.Left());
    txtBemerkungen.Top(lbllogon.Top());
    txtBemerkungen.Left(lblBemerkungen.Left() + lblBemerkungen.Width() + 160);
    txtBemerkungen.Width(SW - txtBemerkungen.Left() - 120);
    txtBemerkungen.Height(start.Top() - txtBemerkungen.Top() - 160);
    lblUser.Width(2112);
    dt.Visible(false);
    lblMDINr.Visible(false);

    // The measurement id that "debug" shows: in the button row after the last button, as wide as
    // the window leaves it, so that it covers no caption.
    Steuer lblMessID(f, "lblMessID");
    lblMessID.Top(start.Top() + (start.Height() - lblMessID.Height()) / 2.0);
    lblMessID.Left(CmdBemerkungen.Left() + CmdBemerkungen.Width() + 120);
    lblMessID.Width(std::max(0.0, SW - lblMessID.Left() - 120));
}
