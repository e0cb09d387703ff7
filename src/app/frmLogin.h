#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog. On a fresh installation (no user in the user table) it creates the first
// administrator instead: name, password and the password once more.
class frmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);
    ~frmLogin() override;

    /// True after a successful login; false at load and after Cancel or the close box.
    bool Anmeldung_ok = false;

    /// True while the dialog creates the first administrator.
    bool ersterBenutzer() const { return m_ersterBenutzer; }

    std::array<QLabel*, 3> lblLabels{};
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtPassword2 = nullptr; // the repeated password of the first administrator
    QLabel* lblHinweis = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
    void ersterBenutzerAnlegen();
    void ungueltig();
    void angemeldet(long long userId, const QString& name, long long profileId, bool ausDatenbank);

    QString m_db;
    bool m_ersterBenutzer = false;
};
