/*
 * Mail merge over the ticked rows of Temp_Mailing: each row's columns, keyed by lowercased name,
 * fill the template's placeholders. The resulting message is either written as a draft .eml file
 * or sent, and every failed row is collected as one line of text while the loop goes on with the
 * next.
 */
#include "exchange/Serienbrief.h"

#include "core/Datenbank.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

QString Brief_mischen(const QString& vorlage, const QHash<QString, QString>& zeile)
{
    // Matches "{{", optional blanks, a name of ASCII letters, digits and underscores, optional
    // blanks and "}}"; "{{ Kontakt }}" and "{{kontakt}}" both name the column kontakt after
    // lowercasing.
    static const QRegularExpression feld(QStringLiteral(R"(\{\{\s*([A-Za-z0-9_]+)\s*\}\})"));
    QString aus;
    qsizetype bis = 0;
    auto it = feld.globalMatch(vorlage);
    while (it.hasNext()) {
        const auto m = it.next();
        // Copies the text between the previous match and this one unchanged.
        aus += QStringView(vorlage).mid(bis, m.capturedStart() - bis);
        const auto wert = zeile.constFind(m.captured(1).toLower());
        // With kontakt = "A&B" the field becomes "A&amp;B"; a name that is not a column stays in
        // place with its braces and blanks.
        aus += wert != zeile.constEnd() ? wert->toHtmlEscaped() : m.captured(0);
        bis = m.capturedEnd();
    }
    aus += QStringView(vorlage).mid(bis);
    return aus;
}

Serienbriefergebnis Serienbrief_ausfuehren(
    QSqlDatabase& db, const Serienbriefauftrag& a,
    const std::function<Curl::Ergebnis(const QString& an, const QByteArray& nachricht)>& senden)
{
    Serienbriefergebnis e;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select * from Temp_Mailing where SendMail = '*' order by rowid"))) {
        e.fehler = q.lastError().text();
        return e;
    }
    const QSqlRecord r = q.record();
    const int spalteAdresse = r.indexOf(QStringLiteral("eMail"));
    const int spalteGeraet = r.indexOf(QStringLiteral("geraeteid"));
    const int spalteKontakt = r.indexOf(QStringLiteral("Kontakt"));
    // The draft folder is made before the first row and only when drafting; if it cannot be made,
    // no row is handled and fehler holds the folder's path.
    if (a.senden == false && !QDir().mkpath(a.entwurfsordner)) {
        e.fehler = QDir::toNativeSeparators(a.entwurfsordner);
        return e;
    }
    while (q.next()) {
        QHash<QString, QString> zeile;
        for (int i = 0; i < r.count(); ++i)
            zeile.insert(r.fieldName(i).toLower(), DB_Text(q.value(i)));
        const QString an = DB_Text(q.value(spalteAdresse)).trimmed();
        // CR and LF in the address become blanks so that each failure stays one line.
        const QString wer = DB_Text(q.value(spalteGeraet)) + QStringLiteral(" (") + DB_Text(q.value(spalteKontakt)).simplified()
                            + QStringLiteral(", ") + QString(an).replace(u'\r', u' ').replace(u'\n', u' ') + u')';
        if (!Mail::adresseGueltig(an)) {
            e.fehlgeschlagen << wer + QStringLiteral(": invalid address");
            continue;
        }
        Mail::Nachricht n;
        // An invalid sender leaves von empty rather than failing the row.
        n.von = Mail::adresseGueltig(a.absender) ? a.absender : QString();
        n.an = an;
        n.betreff = a.betreff;
        n.html = Brief_mischen(a.vorlage, zeile);
        n.datum = a.jetzt;
        n.entwurf = !a.senden;
        const QByteArray daten = Mail::nachricht(n);
        if (!a.senden) {
            // One draft per row, named after the regulator; a second mailing of the same
            // regulator on the same day gets its own file.
            const QString basis = QStringLiteral("Wartung_%1_%2").arg(DB_Text(q.value(spalteGeraet)),
                                                                     a.jetzt.toString(QStringLiteral("yyyyMMdd")));
            QString pfad = QDir(a.entwurfsordner).filePath(basis + QStringLiteral(".eml"));
            // A second draft for regulator 7 on the same day becomes Wartung_7_<day>_2.eml, then
            // _3, and so on.
            for (int i = 2; QFile::exists(pfad); ++i)
                pfad = QDir(a.entwurfsordner).filePath(basis + QStringLiteral("_%1.eml").arg(i));
            // QSaveFile writes to a temporary file and replaces the target only on commit, so a
            // failed write leaves no partial draft.
            QSaveFile f(pfad);
            if (!f.open(QIODevice::WriteOnly) || f.write(daten) != daten.size() || !f.commit()) {
                e.fehlgeschlagen << wer + QStringLiteral(": ") + f.errorString();
                continue;
            }
            ++e.geschafft;
            continue;
        }
        // Without a callback the mail is sent here, on the calling thread.
        const Curl::Ergebnis s = senden ? senden(an, daten) : Mail::senden(a.server, a.absender, an, daten);
        if (s.uebertragen)
            ++e.geschafft;
        else
            e.fehlgeschlagen << wer + QStringLiteral(": ") + s.fehler;
    }
    return e;
}
