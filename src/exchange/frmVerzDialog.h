#pragma once

#include <QDialog>
#include <QString>
#include <QTreeWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

// A directory list: the folders from the volume root down to the current one, opened, and below
// the current one its subfolders. A double click on an entry makes it the current folder; a
// single click only selects it; Enter opens the selected one.
class Verzeichnisliste : public QTreeWidget
{
    Q_OBJECT
public:
    explicit Verzeichnisliste(QWidget* parent = nullptr);

    /// The current folder, absolute, without a trailing "/" (but "/" itself).
    QString path() const { return m_pfad; }
    /// Makes the folder the current one and lists it; on failure returns false with the system's
    /// reason in `fehler` and keeps the current folder.
    bool setPath(const QString& pfad, QString* fehler = nullptr);
    /// Lists the current folder again (after a folder was created in it).
    void aktualisieren();
    /// The folder of a listed entry.
    static QString pfadVon(const QTreeWidgetItem* eintrag);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    /// Makes the folder the current one; a failure shows the reason.
    void oeffnen(const QString& pfad);

    QString m_pfad;
};

// The modal directory picker: a drive list (the mounted volumes), the directory list, a button
// that creates a folder in the current one, and an optional question above the lists. It starts
// at VerzStart and leaves its choice in VerzAuswahl (empty after Cancel).
class frmVerzDialog : public QDialog
{
    Q_OBJECT
public:
    explicit frmVerzDialog(QWidget* parent = nullptr);

    /// Goes to VerzStart (when set), sizes the window to the question and centres it on the
    /// screen; call after lblFrage is set, before the window is shown.
    void laden();
    /// The current folder of the directory list.
    QString pfad() const;

    QLabel* lblFrage = nullptr;
    QComboBox* Drive1 = nullptr;
    Verzeichnisliste* Dir1 = nullptr;
    QPushButton* CmdVerzerstellen = nullptr;
    QPushButton* CmdAbbrechen = nullptr;
    QPushButton* CmdOk = nullptr;

private:
    /// Chooses the volume that holds the path in the drive list, without moving the list.
    bool laufwerkWaehlen(const QString& pfad);
    void Drive1_Change(int index);
    void CmdVerzerstellen_Click();
    void CmdOk_Click();
    void CmdAbbrechen_Click();

    QWidget* m_panel = nullptr;
    int m_laufwerk = -1; // the drive the directory list shows
};

/// Shows the picker modally, starting at VerzStart (the list's own current directory when empty)
/// with `frage` above the lists (none when empty: the lower window height). OK leaves the chosen
/// path in VerzAuswahl, Cancel an empty text, the close box the value it had.
void frmVerzDialog_zeigen(const QString& frage, QWidget* parent = nullptr);
