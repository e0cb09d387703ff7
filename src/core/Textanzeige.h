#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QUrl;

// A read-only view of a text file of the program (the log, a print control file), with a
// button that hands the file to the desktop's own editor. The file is read as Windows-1252
// text unless it is valid UTF-8.
class Textanzeige final : public QWidget
{
    Q_OBJECT
public:
    explicit Textanzeige(const QString& pfad, QWidget* parent = nullptr);

    /// Reads the file again (it may have grown) and scrolls to its end; false when it cannot be read.
    bool neuLaden();
    QString pfad() const { return m_pfad; }

    QLabel* lblDatei = nullptr;
    QPlainTextEdit* txtInhalt = nullptr;
    QPushButton* cmdEditor = nullptr;
    QPushButton* cmdSchliessen = nullptr;

private:
    void cmdEditor_Click();

    QString m_pfad;
};

/// Shows the file in its viewer window (one per file, brought to the front when it is open).
/// A file that does not exist is reported and no window opens; nullptr then.
Textanzeige* Textdatei_anzeigen(const QString& pfad);

/// Hands the file to the desktop's editor without waiting for it; a failure is reported. False then.
bool Im_Editor_oeffnen(const QString& pfad, QWidget* parent = nullptr);

/// Replaces the way a file is handed to the desktop's editor (tests; {}: QDesktopServices).
void Textanzeige_Oeffner_setzen(std::function<bool(const QUrl&)> oeffner);
