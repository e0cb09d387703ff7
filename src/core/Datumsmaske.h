#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Editing of a date in a fixed mask ("__.__.____" or "__.__.__"): exactly one place is selected,
// digits overwrite it and the selection skips the separators; the text never changes its
// length. A pure state machine: (text, selection, key) -> (text, selection); the widget
// Datumsfeld feeds it the field's events.
namespace Datumsmaske {

/// The mask of a field: "__.__.____" (four-digit year) or "__.__.__" (two-digit year).
struct Maske
{
    QString text;
    int laenge() const { return static_cast<int>(text.size()); }
    /// The same mask with "/" in place of each ".".
    QString schraegstrichform() const;
};

Maske vierstellig(); // "__.__.____"
Maske zweistellig(); // "__.__.__"

/// Text and selection of the field (start and length in characters).
struct Zustand
{
    QString text;
    int start = 0;
    int laenge = 0;
    bool operator==(const Zustand&) const = default;
};

/// The keys the machine knows; a printable character comes with Zeichen.
enum class Taste { Zeichen, Ruecktaste, Entf, Links, Rechts, Hoch, Runter, Pos1, Ende, Enter, Tab };

struct Eingabe
{
    Taste taste = Taste::Zeichen;
    QChar zeichen;      // for Taste::Zeichen
    bool shift = false; // with the arrow keys: the field's own selection is left as it is
};

bool istTrenner(QChar c);

/// Entering the field: an empty text (also blanks only, or nothing but underscores) becomes the
/// mask with its first place selected; a text that holds something keeps it and gets its first
/// place selected.
Zustand betreten(const Maske& m, Zustand s);
/// A click: with nothing selected the place at the caret is selected; a separator passes the
/// selection to the place on its left.
Zustand klicken(const Maske& m, Zustand s);
/// One key. Digits overwrite the selected place and move on, skipping a separator; Backspace
/// and any other character write "_"; Backspace moves back, another character stays; Delete
/// clears the selected places and selects the last of them; the arrows move the selection one
/// place, never stopping on a separator. Enter and Tab change nothing.
Zustand taste(const Maske& m, Zustand s, const Eingabe& e);
/// Pasted text: each digit is typed as a key, separators and blanks are passed over, any other
/// character is typed (and so writes "_").
Zustand einfuegen(const Maske& m, Zustand s, const QString& text);

/// The date of a text: "dd.mm.yyyy" (length 10) or "dd.mm.yy" (length 8, years 30-99 -> 1930-1999,
/// 00-29 -> 2000-2029), "." or "/" as separators, a day that exists in its month. nullopt otherwise.
std::optional<QDate> datum(const QString& text);
/// The date in the mask's form: "dd.MM.yyyy" or "dd.MM.yy".
QString alsText(const Maske& m, const QDate& d);

/// What leaving the field does with its text.
enum class Verlassen {
    Leeren,    // the mask untouched (or empty): the field is emptied, no date is stored
    Behalten,  // a valid date
    Ablehnen,  // no date: message, the focus stays, the text stays
    Zuruecksetzen // no date and shorter than the mask: message, focus stays, text becomes the mask
};
Verlassen verlassen(const Maske& m, const QString& text);

} // namespace Datumsmaske
