#include "report/Druckauftraege.h"

#include "core/Log.h"
#include "core/Sprache.h"
#include "platform/Clock.h"
#include "platform/Warten.h"

#include <QStringList>

#include <algorithm>

namespace Druckauftraege {

namespace {

using Druckwarteschlange::Auftragsstand;

// The key of a state in which a job will not print without someone acting; nullptr otherwise.
const char* gescheitert(Auftragsstand s)
{
    switch (s) {
    case Auftragsstand::Angehalten:
        return "Druck_Stand_Angehalten";
    case Auftragsstand::Zurueckgehalten:
        return "Druck_Stand_Zurueckgehalten";
    case Auftragsstand::Abgebrochen:
        return "Druck_Stand_Abgebrochen";
    case Auftragsstand::Storniert:
        return "Druck_Stand_Storniert";
    default:
        return nullptr;
    }
}

const char* englisch(Auftragsstand s)
{
    switch (s) {
    case Auftragsstand::Angehalten:
        return "stopped";
    case Auftragsstand::Zurueckgehalten:
        return "held";
    case Auftragsstand::Abgebrochen:
        return "aborted";
    case Auftragsstand::Storniert:
        return "cancelled";
    default:
        return "pending";
    }
}

QString mitMeldung(const QString& text, const QString& meldung)
{
    if (meldung.isEmpty())
        return text;
    return text + u' ' + Sprachtext(QStringLiteral("Druck_Dienstmeldung")).arg(meldung);
}

// Whether a job is neither at its end nor failed: still to be printed.
bool wartet(const Druckwarteschlange::Auftrag& a)
{
    return a.stand != Auftragsstand::Fertig && a.stand != Auftragsstand::Unbekannt && !gescheitert(a.stand);
}

} // namespace

QString seitenliste(QList<int> seiten)
{
    std::sort(seiten.begin(), seiten.end());
    seiten.erase(std::unique(seiten.begin(), seiten.end()), seiten.end());
    QStringList teile;
    for (qsizetype i = 0; i < seiten.size();) {
        qsizetype j = i;
        while (j + 1 < seiten.size() && seiten[j + 1] == seiten[j] + 1)
            ++j;
        teile << (j == i ? QString::number(seiten[i]) : QStringLiteral("%1-%2").arg(seiten[i]).arg(seiten[j]));
        i = j + 1;
    }
    return teile.join(QStringLiteral(", "));
}

std::optional<Befund> befund(const QString& drucker, const Druckwarteschlange::Zustand& z, const QList<int>& seiten,
                             bool zeitUm)
{
    QStringList text, protokoll;
    // Failed jobs by state, in the order the states are first met; their pages and messages.
    struct Gruppe
    {
        Auftragsstand stand;
        QList<int> seiten;
        QStringList meldungen;
    };
    std::vector<Gruppe> gruppen;
    QList<int> offen;
    const QString schlangenmeldung = z.meldung.isEmpty() ? z.gruende : z.meldung;
    for (qsizetype i = 0; i < z.auftraege.size(); ++i) {
        const Druckwarteschlange::Auftrag& a = z.auftraege[i];
        const int seite = seiten.value(i);
        if (gescheitert(a.stand)) {
            // A backend's words often reach only the queue's message; the reason keywords say least.
            const QString meldung = !a.meldung.isEmpty() ? a.meldung : !z.meldung.isEmpty() ? z.meldung : a.gruende;
            auto g = std::find_if(gruppen.begin(), gruppen.end(), [&](const Gruppe& x) { return x.stand == a.stand; });
            if (g == gruppen.end())
                g = gruppen.insert(gruppen.end(), Gruppe{a.stand, {}, {}});
            g->seiten << seite;
            if (!meldung.isEmpty() && !g->meldungen.contains(meldung))
                g->meldungen << meldung;
            protokoll << QStringLiteral("job %1 (page %2) %3%4")
                             .arg(a.id)
                             .arg(seite)
                             .arg(QLatin1String(englisch(a.stand)),
                                  meldung.isEmpty() ? QString() : QStringLiteral(": ") + meldung);
        } else if (wartet(a)) {
            offen << seite;
        }
    }
    for (const Gruppe& g : gruppen)
        text << mitMeldung(Sprachtext(QStringLiteral("Druck_Auftrag_gescheitert"))
                               .arg(drucker, seitenliste(g.seiten), Sprachtext(QLatin1String(gescheitert(g.stand)))),
                           g.meldungen.join(QStringLiteral("; ")));
    // By the service's default error policy a failing backend stops the queue, and the jobs
    // then wait in it.
    if (!offen.isEmpty() && (z.angehalten || !z.nimmtAuftraege)) {
        const char* schluessel = z.angehalten ? "Druck_Warteschlange_angehalten" : "Druck_Warteschlange_gesperrt";
        text << mitMeldung(Sprachtext(QLatin1String(schluessel)).arg(drucker, seitenliste(offen)), schlangenmeldung);
        protokoll << QStringLiteral("queue %1 (pages %2 waiting)%3")
                         .arg(QLatin1String(z.angehalten ? "stopped" : "not accepting jobs"), seitenliste(offen),
                              schlangenmeldung.isEmpty() ? QString() : QStringLiteral(": ") + schlangenmeldung);
    } else if (!offen.isEmpty() && zeitUm && !gruppen.empty()) {
        // Behind a failed job the queue goes on (the error policies that hold, retry or abort the
        // job): whether the pages still waiting will print is not known.
        text << Sprachtext(QStringLiteral("Druck_Nicht_bestaetigt")).arg(drucker, seitenliste(offen));
        protokoll << QStringLiteral("pages %1 still waiting, not confirmed").arg(seitenliste(offen));
    }
    if (text.isEmpty())
        return std::nullopt;
    return Befund{text.join(u'\n'), protokoll.join(QStringLiteral("; "))};
}

std::optional<Befund> verfolgen(const Dienst& dienst, const QString& drucker, const QList<int>& auftraege,
                                const QList<int>& seiten, int64_t fristMs, int64_t abstandMs)
{
    if (auftraege.isEmpty() || !dienst.zustand)
        return std::nullopt;
    // The last reading, in which a job the service has forgotten since it failed keeps its failure.
    std::optional<Druckwarteschlange::Zustand> stand;
    bool gelesenBisZumEnde = true;
    int64_t naechste = 0;
    const bool beendet = Warten::mitEreignissen(fristMs, [&] {
        const int64_t jetzt = Clock::current().ms();
        if (jetzt < naechste)
            return false;
        naechste = jetzt + abstandMs;
        Druckwarteschlange::Fehler fehler{Druckwarteschlange::Fehler::Grund::KeinDienst, {}};
        auto z = dienst.zustand(auftraege, &fehler);
        if (!z) {
            Log_schreiben(QStringLiteral("Print service, printer %1: the state of the jobs could not be read: %2")
                              .arg(drucker, fehler.dienst));
            gelesenBisZumEnde = false;
            return true;
        }
        if (stand)
            for (qsizetype i = 0; i < z->auftraege.size() && i < stand->auftraege.size(); ++i)
                if (z->auftraege[i].stand == Auftragsstand::Unbekannt && gescheitert(stand->auftraege[i].stand)) {
                    z->auftraege[i] = stand->auftraege[i];
                    // The queue's message of the reading that saw it fail, where it has none of its own.
                    if (z->auftraege[i].meldung.isEmpty())
                        z->auftraege[i].meldung = stand->meldung;
                }
        stand = std::move(z);
        // A stopped queue, or one that takes no jobs, is reported at once with the jobs waiting
        // in it; otherwise the jobs are followed until none waits.
        return stand->angehalten || !stand->nimmtAuftraege
            || std::none_of(stand->auftraege.begin(), stand->auftraege.end(), wartet);
    });
    if (!stand)
        return std::nullopt;
    return befund(drucker, *stand, seiten, !beendet || !gelesenBisZumEnde);
}

} // namespace Druckauftraege
