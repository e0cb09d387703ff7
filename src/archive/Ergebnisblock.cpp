#include "archive/Ergebnisblock.h"

#include "archive/Messungspeichern.h"
#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"

#include <QLocale>

using namespace Dialoge;

namespace {

void melden(const char* schluessel)
{
    MsgBox(Sprachtext(QString::fromLatin1(schluessel)) + u' ' + Sprachtext(QStringLiteral("Mess_Msgbox11")));
}

} // namespace

QString Kartenwert(float wert)
{
    return Ergebnistext(wert).replace(u'.', u',').left(6);
}

QString Kartenarbeit(const QString& text)
{
    return QString(text.trimmed()).replace(QLocale().decimalPoint(), QStringLiteral(",")).left(6);
}

Kartenergebnis Ergebnisblock_schreiben(const QString& gesucht, const Ergebniswerte& w, Pruefsummenvergleich vergleich)
{
    using F = Chipkartensatz::Feld;
    const int32_t code = Chipkarte::Suchen(G().cfg.ChipkartenPort);
    if (Chipkarte::Suche_gescheitert(code)) {
        Chipkarte::Suche_fehlgeschlagen(code);
        return Kartenergebnis::KeinLeser;
    }
    QString status;
    if (Chipkarte::Status(status) != 0 || status != QLatin1String("active"))
        return Kartenergebnis::KeineKarte;
    QByteArray gelesen;
    if (Chipkarte::Lesen(gelesen) != 0)
        return Kartenergebnis::Lesefehler;
    Chipkartensatz satz = Chipkartensatz::ausBytes(gelesen);
    if (satz.text(F::OEM).isEmpty() || satz.text(F::Chipnummer).isEmpty()) {
        melden("Regulator_Msgbox3");
        return Kartenergebnis::LeereKarte;
    }
    if (satz.chipID() != gesucht) {
        melden("Mess_Msgbox12");
        return Kartenergebnis::AndereKarte;
    }
    bool ausUnterbrochenem = false;
    if (!(vergleich == Pruefsummenvergleich::Text ? satz.pruefenText() : satz.pruefenZahl())) {
        // A card pulled during its last write holds part of that record: the record that write
        // was to leave is what the result block goes into.
        if (const auto soll = Chipkarte::Unterbrochener_Satz(gelesen)) {
            satz = *soll;
            ausUnterbrochenem = true;
        } else {
            melden("Mess_Msgbox10");
            return Kartenergebnis::Pruefsumme;
        }
    }

    const auto& e = w.ergebnisse;
    satz.setText(F::Atemmin, Kartenwert(e[0]));
    satz.setText(F::Atemmax, Kartenwert(e[1]));
    satz.setText(F::Mittelmin, Kartenwert(e[2]));
    satz.setText(F::Mittelmax, Kartenwert(e[3]));
    satz.setText(F::Flasche, Kartenwert(e[5]));
    satz.setText(F::Arbeit, Kartenarbeit(w.Atemarbeit));
    satz.setText(F::Cpoint, Kartenwert(e[4]));
    // 17 characters: the whole date and time fit the field.
    satz.setText(F::Datum, w.zeit.toString(QStringLiteral("dd.MM.yy hh:mm:ss")));
    satz.setText(F::Sensor3Einheit, w.Sensor3Einheit);
    satz.setText(F::Sensor3bez, w.Sensor3bez);
    satz.setText(F::Kaufdatum, satz.text(F::Kaufdatum));

    for (;;) {
        QString grund;
        if (Chipkarte::Schreiben_und_pruefen(satz, &grund) == 0) {
            // The card no longer tells of its torn write: the user learns of it here, once.
            if (ausUnterbrochenem)
                MsgBox(Sprachtext(QStringLiteral("Mess_KarteUnterbrochen")), Knoepfe::Ok, Symbol::Info);
            return Kartenergebnis::Geschrieben;
        }
        // The text ends with the word for the card; the profile file keeps no blank at a value's
        // end, so the blank before the card's id is put here.
        const QString text = Sprachtext(QStringLiteral("Mess_Kartenschreibfehler")).trimmed() + u' ' + gesucht;
        Log_schreiben(text + QStringLiteral(" (") + grund + u')');
        if (MsgBox(text, Knoepfe::RetryCancel, Symbol::Warnung)
            != Antwort::Retry)
            return Kartenergebnis::Schreibfehler;
    }
}
