#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The progress window: a caption, a hidden label and two bars (Gauge1 within the current item,
// Gauge2 over the items, both 0..100). It centres itself on the screen; callers show it
// modeless and close it when done.
class Status : public QWidget
{
    Q_OBJECT
public:
    explicit Status(QWidget* parent = nullptr);

    QLabel* Label = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QProgressBar* Gauge2 = nullptr;
};
