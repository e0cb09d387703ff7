#pragma once

#include "app/ProfilesRepository.h"

#include <QWidget>

#include <array>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// Users and profiles: pages through the rights profiles (name and comment in the current
// language) and keeps the users of the profile shown in a grid. Passwords are never shown: a
// new user is given one when it is saved, and "set password" replaces it; both ask twice.
class frmProfiles : public QWidget
{
    Q_OBJECT
public:
    explicit frmProfiles(QWidget* parent = nullptr);
    ~frmProfiles() override;

    /// Grid columns by the field they show; the password column is never shown.
    enum Spalte { SpUserID = 0, SpProfileID = 1, SpUserName = 2, SpPassword = 3, SpSign = 4, SpComment = 5 };

    /// Captions and widths of the shown grid columns.
    void Datagrid_formatieren();

    /// Paging through the profiles.
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();

    /// Number of profiles listed and the position (0-based) of the one shown; -1 without profiles.
    int profilAnzahl() const { return static_cast<int>(m_profile.size()); }
    int profilPosition() const { return m_pos; }
    /// The row of the grid that begins a new user (the last one).
    int neueZeile() const;

    std::array<QPlainTextEdit*, 3> txtFields{};
    QLabel* lblap = nullptr;
    QLabel* lblbe = nullptr;
    QLabel* lblListe = nullptr;
    QTableWidget* grdDataGrid = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdKennwort = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void profileLesen();
    void zeigen(int pos);
    void benutzerLesen();
    void zelleGeaendert(QTableWidgetItem* item);
    void cmdUpdate_Click();
    void cmdKennwort_Click();
    void loeschen(bool ausDemGrid);
    std::optional<QString> kennwortZweimal();
    long long userIdDerZeile(int zeile) const;
    void fehler(const QString& was, const QString& text);
    void spaltenbreitenSchreiben();

    QString m_db;
    std::vector<ProfilesRepository::Profil> m_profile;
    std::vector<ProfilesRepository::Benutzer> m_benutzer;
    int m_pos = -1;
    bool m_neueZeile = false; // a new user row has been begun and is not saved yet
    bool m_fuellen = false;   // the grid is being filled: cell changes are not edits
};
