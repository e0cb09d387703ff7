#pragma once

#include <QObject>
#include <QString>

class Datensatzeditor;
class QHBoxLayout;
class QLabel;
class QSqlError;
class QVariant;
class QToolButton;
class QWidget;

/// The message of a change that the database did not save: that it was not saved (that the disk
/// is full, for SQLite's code 13), then the database's own text.
QString Speicherfehler_Text(const QSqlError& f);

// The row of a record window that moves through its editor's rows: first, previous, the status
// of the shown row, next, last. A move the editor cannot make (the shown row's change could not
// be written, a query failed) is said on the window; a step past either end beeps.
class Datensatzleiste : public QObject
{
    Q_OBJECT
public:
    /// Creates the controls on the window under the names the record windows give them.
    Datensatzleiste(Datensatzeditor& editor, QWidget* fenster);

    /// Creates the row on window f and hands its controls to f's members of the same names.
    template <class F>
    static Datensatzleiste* fuer(F& f, Datensatzeditor& editor)
    {
        auto* l = new Datensatzleiste(editor, &f);
        f.cmdFirst = l->cmdFirst;
        f.cmdPrevious = l->cmdPrevious;
        f.cmdNext = l->cmdNext;
        f.cmdLast = l->cmdLast;
        f.lblStatus = l->lblStatus;
        return l;
    }

    /// The buttons and the status in one row, for the window's layout.
    QHBoxLayout* reihe() const;
    /// Enables or disables the four buttons (off while a new row is entered).
    void setEnabled(bool an);

    void erste();
    void zurueck();
    void weiter();
    void letzte();

    /// Begins a new row; `neuanlage` is true while it is entered. False (said on the window) when
    /// the shown row's change could not be written first.
    bool neu(bool& neuanlage);
    /// Drops the new row and shows the row of `lesezeichen`, else the first.
    void verwerfen(const QVariant& lesezeichen);
    /// Reads the rows anew (after a delete) and shows the row of `nachbar`, else the first; a
    /// failed read is said on the window.
    void neuLesen(const QVariant& nachbar);
    /// Says a database error on the window.
    void fehler(const QSqlError& f);
    /// Says on the window that a change (a written, new or deleted row) was not saved, and why.
    void speicherfehler(const QSqlError& f);

    QToolButton* cmdFirst = nullptr;
    QToolButton* cmdPrevious = nullptr;
    QLabel* lblStatus = nullptr;
    QToolButton* cmdNext = nullptr;
    QToolButton* cmdLast = nullptr;

signals:
    /// A move was made (also one that stayed at an end).
    void bewegt();

private:
    /// After a move of the editor: false was a failure, which is shown.
    void nach(bool ok, bool amRand);

    Datensatzeditor& m_editor;
    QWidget* m_fenster;
};
