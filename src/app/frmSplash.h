#pragma once

#include <QWidget>

class QLabel;

// The start window: no caption bar, centred, closed by any key or a click.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QLabel* lblVersion = nullptr;
    QLabel* imgOEM = nullptr;
    QLabel* OS = nullptr;
    QLabel* info1 = nullptr;
    QLabel* info2 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};
