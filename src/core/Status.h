#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The progress window "Status": no control box, 4800 x 840 twips, bold 8.25-point font. A hidden
// Label (a line of description that a caller may show, in the place of Gauge1), Gauge1 (0..100,
// progress within the current item) and Gauge2 (progress over the items; callers may set its
// maximum). It centres itself on the screen when it is created; callers set the caption, show it
// modeless and close it when done (it deletes itself on close).
class Status : public QWidget
{
    Q_OBJECT
public:
    explicit Status(QWidget* parent = nullptr);

    QLabel* Label = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QProgressBar* Gauge2 = nullptr;

protected:
    /// A minimise asked of the window manager is undone: a progress window stays in view, and
    /// minimising a dialog of the main window would take the whole program with it.
    void changeEvent(QEvent* e) override;
};
