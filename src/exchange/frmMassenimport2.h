#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

// The progress of a running bulk import, a child window of the main window: the count of the
// files done and a button that asks the import to stop after its current file.
class frmMassenimport2 : public QWidget
{
    Q_OBJECT
public:
    explicit frmMassenimport2(QWidget* parent = nullptr);

    QPushButton* CmdImportAbbrechen = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblAz = nullptr;                 // "Az" at load (bold, red, centred), then the count
    QCheckBox* ChkImportAbbrechen = nullptr; // the abort flag; never visible

    /// Counts one file: "Az" first becomes "0", then the shown number + 1. The count goes on past
    /// 32768 (a 64-bit number).
    void zaehlen();

protected:
    void closeEvent(QCloseEvent* e) override;
};

/// Loads and shows the progress window not modal at the top left of the main window's client
/// area (3030 x 1605 twips), abort flag cleared; returns it (the loaded one when already loaded).
frmMassenimport2* frmMassenimport2_zeigen();
/// The loaded progress window, nullptr when none (also when the user closed it).
frmMassenimport2* frmMassenimport2_geladen();
/// Closes the progress window when it is loaded.
void frmMassenimport2_entladen();
