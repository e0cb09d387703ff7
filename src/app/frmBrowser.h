#pragma once

#include <QUrl>
#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QTextBrowser;
class QTimer;
class QToolBar;

// The program's web browser window: shows local pages (the help) itself and hands addresses
// of the web and of e-mail (http, https, mailto) to the desktop's own programs.
class frmBrowser : public QWidget
{
    Q_OBJECT
public:
    explicit frmBrowser(QWidget* parent = nullptr);

    /// The address opened when the window is shown for the first time; set it before showing.
    QString StartingAddress;

    /// Goes to an address: a local page is shown here, a web or mail address is handed to the
    /// desktop. An empty address does nothing.
    void navigieren(const QString& adresse);

    /// What an address is to this window.
    enum class Art { Leer, Lokal, Extern, Unbekannt };
    static Art art(const QString& adresse);
    /// The address as a URL: a path without a scheme (also with "\" separators) is a local file.
    static QUrl alsUrl(const QString& adresse);

    /// The window's size at design: 7860 x 6225 twips.
    QSize sizeHint() const override;

    /// Whether the window is loading a page.
    bool beschaeftigt() const { return m_beschaeftigt; }

    QToolBar* tbToolBar = nullptr;
    QLabel* lblAddress = nullptr;
    QComboBox* cboAddress = nullptr;
    QProgressBar* prgBusy = nullptr;
    QTextBrowser* brwWebBrowser = nullptr;
    QLabel* lblStatus = nullptr;
    QTimer* timTimer = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void tbToolBar_ButtonClick(const QString& key);
    void timTimer_Timer();
    void busyAn();
    void titelSetzen();
    void status(const QString& text);

    bool m_geladen = false;
    bool m_beschaeftigt = false;
};
