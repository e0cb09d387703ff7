#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

// The explanation before a bulk import: how the files of one regulator must be named, and
// whether to import now. The buttons hide the window and leave the answer in Importieren; the
// close box unloads it, so the next look loads it afresh and finds false.
class frmMassenimport : public QDialog
{
    Q_OBJECT
public:
    explicit frmMassenimport(QWidget* parent = nullptr);

    bool Importieren = false;            // false at load, true after CmdWeiter, false after CmdAbbrechen
    QPushButton* CmdAbbrechen = nullptr; // left
    QPushButton* CmdWeiter = nullptr;    // right
    std::array<QLabel*, 8> Label{};      // 0 bold dark red, 3 and 6 bold

    /// The loaded window, loaded (captions from the text keys, Importieren false) when none is.
    static frmMassenimport& geladen();
    /// Whether a window is loaded (hidden counts).
    static bool istGeladen();
    /// Unloads the loaded window, if any.
    static void entladen();

public slots:
    /// The close box and Escape: the window is unloaded.
    void reject() override;
};

/// Shows the loaded window modally (loading it first) and returns Importieren read afterwards; a
/// window closed by its close box is unloaded, so the read loads it afresh and yields false.
bool frmMassenimport_fragen(QWidget* parent = nullptr);
