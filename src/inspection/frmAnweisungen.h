#pragma once

#include "core/Datenbank.h"
#include "inspection/Checklisten.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;

// The installation's own instructions in the current language, edited in place: the last row
// of the grid begins a new instruction, a changed text is written when its row is left and when
// the window closes. Top-level, one instance, shown modeless.
class frmAnweisungen : public QWidget
{
    Q_OBJECT
public:
    explicit frmAnweisungen(QWidget* parent = nullptr);
    ~frmAnweisungen() override;

    void Datagrid_formatieren();
    /// Deletes the instruction of the current row after asking; refused while a step uses it.
    void Cmddel_Click();
    /// Closes the window and says so (the checklist window reloads its instruction list).
    void CmdClose_Click();

    /// Key of a grid row (0 for the new row at the end).
    qint64 schluessel(int zeile) const;

    QTableWidget* DataGrid1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QWidget* Picture1 = nullptr;
    QPushButton* CmdInsert = nullptr;
    QPushButton* Cmddel = nullptr;
    QPushButton* CmdClose = nullptr;

signals:
    /// Closed with its Close button: the instructions may have changed.
    void geschlossen();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    class Zellen;

    void fuellen();
    void neueLeereZeile();
    /// The first change in the new row: the instruction gets its key.
    void zelleGeaendert(int zeile);
    void textGeaendert(int zeile);
    bool zeileSchreiben(int zeile);
    bool offeneZeilenSchreiben();
    void datenbankfehler(const QSqlError& f);

    EigeneVerbindung m_verbindung{QStringLiteral("frmAnweisungen")};
    QSqlDatabase m_db = m_verbindung.db();
    std::unique_ptr<Checklisten::AnweisungenRepository> m_repo;
    Zellen* m_zellen = nullptr;
    QSet<qint64> m_offen; // keys whose text was changed and not yet written
    bool m_fuellt = false;
    bool m_geschlossen = false;
};

/// The one window when it is open, else nullptr.
frmAnweisungen* frmAnweisungen_offen();
/// Shows the window, or brings it to the front when it is already open.
frmAnweisungen* frmAnweisungen_zeigen();
