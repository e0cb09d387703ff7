#pragma once

#include "core/Einzelfenster.h"
#include "core/Datenbank.h"

#include <QSqlDatabase>
#include <QWidget>

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QSqlError;

// The frame the inspection wizards share: the greeting page and the wizard's choice page, the
// four buttons, the hand-over of the chosen regulator to the inspection window and the main
// window's entry for a new inspection, which stays off while a wizard is loaded.
class Pruefvorlauf : public QWidget
{
    Q_OBJECT
public:
    ~Pruefvorlauf() override;

    int Schritt = 0; // 0 greeting, 1 choice, 2 hand-over
    /// Shows the page of a step and does its work; always 0.
    virtual int Access(int Schritt);
    /// Switches the main window's entry for a new inspection.
    void Menu_aktivieren(bool janein);
    /// Shows the wizard in the main window and activates it; the first showing gives it its
    /// size and centres it on the main window.
    void zeigen();

    void CmdWeiter_Click();
    void CmdZurueck_Click();

    QGroupBox* FraBegruessung = nullptr;
    std::array<QLabel*, 5> lblBegruessung{};
    QPushButton* CmdAbbrechen = nullptr;
    QPushButton* CmdZurueck = nullptr;
    QPushButton* CmdWeiter = nullptr;
    QPushButton* CmdFertig = nullptr;
    // hand-over fields
    QLabel* lblGeraeteid = nullptr;
    QLabel* lbltypid = nullptr;
    QLabel* lblSNr2 = nullptr;
    QLabel* lblUserID = nullptr;

protected:
    explicit Pruefvorlauf(const QString& name, QWidget* parent = nullptr);
    /// The wizard's choice page.
    virtual QGroupBox* Auswahlseite() const = 0;
    /// The choice work of step 1.
    virtual void Auswahl() = 0;
    /// The chip id and owner name the hand-over copies.
    virtual QString Chipid() const = 0;
    virtual QString Besitzername() const = 0;
    /// Lays out the frame's pages and buttons and captions them; called by the wizard's constructor
    /// after it built its choice page.
    void rahmenFertig();
    /// Forward is usable once a regulator with an id and a type is shown.
    void weiterPruefen();
    /// A choice page: a frame with its name and the search button `CmdSearch` in its top right
    /// corner.
    QGroupBox* auswahlseiteBauen(const char* name, QPushButton*& CmdSearch);
    /// A database fault while a choice is read: logged and shown.
    void datenbankfehler(const QSqlError& f);

    void closeEvent(QCloseEvent* e) override;

    EigeneVerbindung m_verbindung;
    QSqlDatabase m_db = m_verbindung.db();

private:
    void uebergeben();
    bool m_geschlossen = false;
    bool m_platziert = false;
};

/// Shows the wizard T: its one instance, made when none is loaded.
template <class T>
T* Pruefvorlauf_zeigen()
{
    T* w = Einzelfenster::laden<T>([] { return new T; });
    w->zeigen();
    return w;
}
