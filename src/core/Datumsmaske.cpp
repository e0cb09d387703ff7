/*
 * Implements the date-mask state machine as free functions that take a Maske and a Zustand by
 * value, return the next Zustand, and never touch a widget. taste is the entry point for keys: it
 * brings the text to the mask's length with aufMaske and clamps start and length, then dispatches
 * to the key helpers, which index places 0..n-1 and mostly return exactly one selected place.
 * einfuegen replays pasted characters through taste. datum, alsText and verlassen parse, format
 * and judge the finished text.
 */
#include "core/Datumsmaske.h"

#include <algorithm>

namespace Datumsmaske {

namespace {

// The blank placeholder; a place that holds it counts as unfilled.
const QChar kLeer = u'_';

/// Blanks only, or nothing but underscores: the field holds no date.
bool istLeer(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || std::all_of(t.begin(), t.end(), [](QChar c) { return c == kLeer; });
}

/// The text brought to the mask's length: a text that holds nothing becomes the mask, a shorter
/// one is completed from the mask, a longer one is cut.
QString aufMaske(const Maske& m, const QString& text)
{
    // Example with "__.__.____": "12.0" becomes "12.0_.____", "  " becomes the mask, and
    // "12.05.20241" is cut to "12.05.2024".
    if (istLeer(text))
        return m.text;
    if (text.size() >= m.laenge())
        return text.left(m.laenge());
    return text + m.text.mid(text.size());
}

Zustand eineStelle(QString text, int p)
{
    // p is not checked here; callers keep it within 0..n-1.
    return Zustand{std::move(text), p, 1};
}

/// The selected places become "_", separators stay.
void leeren(QString& text, int von, int bis)
{
    // Both bounds are clamped to the text, so a range reaching past either end clears only the
    // places that exist.
    for (int i = std::max(0, von); i < std::min<int>(bis, text.size()); ++i)
        if (!istTrenner(text[i]))
            text[i] = kLeer;
}

/// With nothing selected the place at the caret is taken, a separator passing it to its left.
Zustand eineStelleWaehlen(const Maske& m, Zustand s)
{
    // A caret behind the last place (start n) is clamped to place n-1. A caret on a separator
    // moves to the place on its left, or to the right at position 0. Example: a caret at 2 in
    // "12.05.2024" selects place 1.
    if (s.laenge > 0)
        return s;
    const int n = m.laenge();
    int p = std::clamp(s.start, 0, n - 1);
    if (istTrenner(s.text[p]))
        p = p > 0 ? p - 1 : p + 1;
    s.start = p;
    s.laenge = 1;
    return s;
}

/// Typed-over text: several selected places are cleared first and the first of them selected.
Zustand auswahlVorbereiten(const Maske& m, Zustand s)
{
    // Example: start 1, length 3 in "12.05.2024" clears places 1 and 3 and keeps the dot, giving
    // "1_._5.2024" with place 1 selected. A single place or a bare caret passes unchanged.
    if (s.laenge > 1) {
        leeren(s.text, s.start, s.start + s.laenge);
        int p = s.start;
        if (p < m.laenge() && istTrenner(s.text[p]))
            ++p;
        return eineStelle(s.text, std::min(p, m.laenge() - 1));
    }
    return s;
}

Zustand zeichen(const Maske& m, Zustand s, QChar c)
{
    const int n = m.laenge();
    s = auswahlVorbereiten(m, s);
    // Nothing selected behind the last place: the field is full and takes no more characters.
    if (s.laenge == 0 && s.start >= n)
        return s;
    s = eineStelleWaehlen(m, s);
    const int p = s.start;
    // Only ASCII digits are written. The next place is then selected, skipping one separator, and
    // after the last place the caret goes behind the end with nothing selected. Example: '5' at
    // place 1 of "1_.__.____" gives "15.__.____" with place 3 selected.
    if (c.isDigit() && c.unicode() < 128) {
        s.text[p] = c;
        int q = p + 1;
        if (q < n && istTrenner(s.text[q]))
            ++q;
        if (q >= n)
            return Zustand{s.text, n, 0};
        return eineStelle(s.text, q);
    }
    // Any other character blanks the place and leaves it selected.
    s.text[p] = kLeer;
    return eineStelle(s.text, p);
}

// Blanks the place and selects the one before it, stepping over a separator: from place 3 it goes
// to place 1, and at place 0 it stays.
Zustand ruecktaste(const Maske& m, Zustand s)
{
    s = auswahlVorbereiten(m, s);
    s = eineStelleWaehlen(m, s); // behind the last place: the last place
    const int p = s.start;
    s.text[p] = kLeer;
    if (p == 0)
        return eineStelle(s.text, 0);
    int q = p - 1;
    if (istTrenner(s.text[q]))
        q = std::max(0, q - 1);
    return eineStelle(s.text, q);
}

Zustand entf(const Maske& m, Zustand s)
{
    const int n = m.laenge();
    // The range is cut at n; with a bare caret the range is empty and nothing is cleared. Example:
    // places 0..1 of "12.05.2024" give "__.05.2024" with place 1 selected; a caret at 3 yields 2,
    // a separator, so place 3 is selected.
    const int bis = std::min(s.start + s.laenge, n);
    leeren(s.text, s.start, bis);
    // The last cleared place stays selected (the place before the caret).
    int p = bis > 0 ? bis - 1 : 0;
    if (s.laenge == 0)
        p = s.start > 0 ? s.start - 1 : 0;
    p = std::min(p, n - 1);
    if (istTrenner(s.text[p]))
        p = std::min(p + 1, n - 1);
    return eineStelle(s.text, p);
}

Zustand links(const Maske& m, Zustand s)
{
    // Measures from start, so a selection collapses. From place 3 it moves to place 1; at place 0
    // it stays, and a separator there passes to the right.
    int p = std::clamp(s.start, 0, m.laenge() - 1);
    int q = p - 1;
    if (q >= 0 && istTrenner(s.text[q]))
        --q;
    if (q < 0)
        q = istTrenner(s.text[p]) ? p + 1 : p;
    return eineStelle(s.text, q);
}

Zustand rechts(const Maske& m, Zustand s)
{
    const int n = m.laenge();
    // The mirror of links: from place 1 it moves to place 3, and at the last place it stays.
    int p = std::clamp(s.start, 0, n - 1);
    int q = p + 1;
    if (q < n && istTrenner(s.text[q]))
        ++q;
    if (q >= n)
        q = istTrenner(s.text[p]) ? p - 1 : p;
    return eineStelle(s.text, q);
}

} // namespace

// Lets verlassen treat an untouched mask written with slashes as empty as well.
QString Maske::schraegstrichform() const
{
    QString t = text;
    t.replace(u'.', u'/');
    return t;
}

Maske vierstellig()
{
    return Maske{QStringLiteral("__.__.____")};
}

Maske zweistellig()
{
    return Maske{QStringLiteral("__.__.__")};
}

bool istTrenner(QChar c)
{
    // Both separators count, so parsing and the editing rules accept either one.
    return c == u'.' || c == u'/';
}

Zustand betreten(const Maske& m, Zustand s)
{
    // The empty-looking text is replaced first, so the return below only applies when the mask
    // itself has no text; then nothing is selected.
    if (istLeer(s.text))
        s.text = m.text;
    if (s.text.isEmpty())
        return s;
    return eineStelle(s.text, 0);
}

Zustand klicken(const Maske& m, Zustand s)
{
    // Texts of another length, and selections of several places, keep Qt's own placement.
    if (s.text.size() != m.laenge())
        return s;
    if (s.laenge == 0)
        return eineStelleWaehlen(m, s);
    if (s.laenge == 1 && istTrenner(s.text[s.start]))
        return eineStelle(s.text, s.start > 0 ? s.start - 1 : s.start + 1);
    return s;
}

Zustand taste(const Maske& m, Zustand s, const Eingabe& e)
{
    const int n = m.laenge();
    // This normalising is what lets every helper index s.text[0..n-1]: a short text is padded from
    // the mask, start is clamped to 0..n, and the length to what fits after start.
    s.text = aufMaske(m, s.text);
    s.start = std::clamp(s.start, 0, n);
    s.laenge = std::clamp(s.laenge, 0, n - s.start);
    switch (e.taste) {
    case Taste::Zeichen:
        return zeichen(m, s, e.zeichen);
    case Taste::Ruecktaste:
        return ruecktaste(m, s);
    case Taste::Entf:
        return entf(m, s);
    case Taste::Links:
    // Up and Down act as Left and Right. With Shift the selection grows by one place, stopping at
    // the edges, and separators are not skipped.
    case Taste::Hoch:
        if (e.shift) {
            if (s.start > 0)
                return Zustand{s.text, s.start - 1, s.laenge + 1};
            return s;
        }
        return links(m, s);
    case Taste::Rechts:
    case Taste::Runter:
        if (e.shift) {
            if (s.start + s.laenge < n)
                return Zustand{s.text, s.start, s.laenge + 1};
            return s;
        }
        return rechts(m, s);
    case Taste::Pos1:
        return eineStelle(s.text, 0);
    case Taste::Ende:
        return eineStelle(s.text, n - 1);
    // Even here the normalised text is returned, so a short text comes back padded.
    case Taste::Enter:
    case Taste::Tab:
        return s;
    }
    return s;
}

Zustand einfuegen(const Maske& m, Zustand s, const QString& text)
{
    for (const QChar c : text) {
        // Separators and blanks are dropped, so pasting "12.05.2024" types eight digits and the
        // mask supplies the dots; each character starts from the state the previous one left.
        if (istTrenner(c) || c.isSpace())
            continue;
        Eingabe e;
        e.zeichen = c;
        s = taste(m, s, e);
    }
    return s;
}

std::optional<QDate> datum(const QString& text)
{
    const auto ziffern = [&](int von, int anzahl) -> std::optional<int> {
        int wert = 0;
        for (int i = von; i < von + anzahl; ++i) {
            const QChar c = text[i];
            if (c < u'0' || c > u'9')
                return std::nullopt;
            wert = wert * 10 + (c.unicode() - u'0');
        }
        return wert;
    };
    // The shape is checked first: length 10 or 8, with separators at indexes 2 and 5. Each
    // separator is tested on its own, so "12/05.2024" is accepted.
    if (text.size() != 10 && text.size() != 8)
        return std::nullopt;
    if (!istTrenner(text[2]) || !istTrenner(text[5]))
        return std::nullopt;
    const auto tag = ziffern(0, 2);
    const auto monat = ziffern(3, 2);
    // The year takes all remaining characters: 4 or 2.
    auto jahr = ziffern(6, text.size() - 6);
    if (!tag || !monat || !jahr)
        return std::nullopt;
    // Two-digit years pivot at 30: "12.05.29" gives 2029 and "12.05.30" gives 1930.
    if (text.size() == 8)
        *jahr += *jahr >= 30 ? 1900 : 2000;
    const QDate d(*jahr, *monat, *tag);
    // QDate rejects days that do not exist, such as the 31st of February.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString alsText(const Maske& m, const QDate& d)
{
    // The form is chosen by mask length alone: 8 places give a two-digit year, any other length a
    // four-digit one.
    return d.toString(m.laenge() == 8 ? QStringLiteral("dd.MM.yy") : QStringLiteral("dd.MM.yyyy"));
}

Verlassen verlassen(const Maske& m, const QString& text)
{
    // The empty and untouched forms are tested before parsing. With "__.__.____": "__/__/____" is
    // emptied, "01.01.2000" is kept, "01.13.2000" or the partly filled "12.__.____" is rejected
    // with its text left, and any shorter text is reset.
    if (text.trimmed().isEmpty() || text == m.text || text == m.schraegstrichform())
        return Verlassen::Leeren;
    if (text.size() == m.laenge() && datum(text))
        return Verlassen::Behalten;
    return text.size() < m.laenge() ? Verlassen::Zuruecksetzen : Verlassen::Ablehnen;
}

} // namespace Datumsmaske
