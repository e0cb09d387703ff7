#pragma once

#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
struct Kanalliste;

// The channel picker: the header data of a buffer file and its channels, of which the user
// chooses which to read (the two pressures always, and at most one more).
class BI : public QDialog
{
    Q_OBJECT
public:
    explicit BI(QWidget* parent = nullptr);

    /// Lists the channels and header data of a file; its first three entries are chosen.
    void fuellen(const Kanalliste& liste);
    /// The entries chosen in the list now.
    std::vector<bool> auswahl() const;
    /// Shows the picker modally. The chosen entries on Read; nullopt on Cancel or close.
    std::optional<std::vector<bool>> waehlen();

    QLabel* Label3 = nullptr; // "Date:"
    QLabel* Label4 = nullptr; // date and time of the recording
    QLabel* Label1 = nullptr; // "Points:"
    QLabel* Label2 = nullptr; // point count
    QLabel* Label7 = nullptr; // "Scanrate:"
    QLabel* Label8 = nullptr; // s per sample
    QLabel* Label5 = nullptr; // "Timeunit:"
    QLabel* Label6 = nullptr; // time unit
    QListWidget* List1 = nullptr;
    QLabel* Label9 = nullptr; // hint
    QPushButton* Command1 = nullptr; // Read
    QPushButton* Command2 = nullptr; // Cancel

private:
    void List1_Click(QListWidgetItem* eintrag);
    void auswahlSetzen(const std::vector<bool>& a);
};
