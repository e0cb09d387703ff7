#pragma once

#include "archive/Messungsuche.h"

#include <QObject>
#include <QSqlDatabase>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QWidget;
class Reglerlistenmodell;

// The regulator search at the top of the windows of stored measurements and stored inspections:
// three search boxes with their captions in a row, the Search button beside them and the
// regulator list below (over Reglerlistenmodell, sorted by chip id until a head is clicked, a
// second click flipping the order). The window gives the list its place and lists what belongs
// to a regulator when one is chosen.
class Reglersuche : public QObject
{
    Q_OBJECT
public:
    /// Creates the controls on the window; `name` goes before the errors written to the log.
    Reglersuche(QWidget* fenster, const QString& name);

    /// The search texts as typed.
    Messungsuche::Suchtexte texte() const;
    /// Empties the list and fills it with the regulators that match, in the list's sort order;
    /// a failed query is logged and shown, and leaves the list empty. False when it failed.
    bool fuellen(QSqlDatabase& db, const Messungsuche::Suchtexte& s);
    /// The row of the chosen regulator; -1 when none is chosen.
    int gewaehlteZeile() const;
    /// The GeraeteID of a row of the list.
    qint64 GeraeteID(int zeile) const;

    QLabel* Label1 = nullptr;
    QLineEdit* txtFindeChipid = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtFindeSerienNr = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtFindeReglertyp = nullptr;
    QPushButton* CmdSearch = nullptr;
    QTreeView* Geraeteliste = nullptr;
    Reglerlistenmodell* modell = nullptr;

signals:
    /// A regulator was chosen in the list (by mouse or keys).
    void gewaehlt(int zeile);
    /// A search box got the focus: Search becomes the window's default button.
    void suchfeldBetreten();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* m_fenster;
    QString m_name;
};
