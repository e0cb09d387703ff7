// Feeds arbitrary bytes as a print control file to the interpreter, renders pages 1 to 3 on a
// recording surface with the printer on, and checks that it ends: no crash, no endless grid.
#include "report/Aufzeichnungsflaeche.h"
#include "report/Seitenansicht.h"
#include "report/Steuerdatei.h"

#include <cstddef>
#include <cstdint>

namespace {

class Umgebung final : public Berichtsumgebung
{
public:
    QString Pufferverzeichnis() const override { return QStringLiteral("/nonexistent-fuzz-dir"); }
    QString Text(const QString& s) const override { return s; }
    void Meldung(const QString&) override {}
    bool Cpoint() const override { return true; }
    bool offen(Fenster f) const override { return f != Fenster::Analyse; }
    std::optional<QString> Feld(Fenster, const QString& name) const override
    {
        if (name.startsWith(u'c', Qt::CaseInsensitive))
            return QStringLiteral("CP: -2,5*");
        return std::nullopt;
    }
    std::optional<int32_t> Feldfarbe(Fenster, const QString&) const override { return 255; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Umgebung u;
    Aufzeichnungsflaeche vorschau;
    Aufzeichnungsflaeche drucker(300, 120);
    Pr pr;
    pr.Ansicht = &vorschau;
    pr.Drucker = &drucker;
    pr.Drucker_ON = true;
    pr.Bildlader = [](const QString&, QString& fehler) {
        fehler = QStringLiteral("no pictures");
        return QImage();
    };
    Seitenansicht s(pr, u);
    Seitenzustand z;
    for (const char* seite : {"1", "2", "3"}) {
        z.lblSeite = QString::fromLatin1(seite);
        s.rendern(QStringLiteral("checklistFuzz.prt"), bytes, z);
        s.rendern(QStringLiteral("Fuzz.prt"), bytes, z);
    }
    return 0;
}
