#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;

// The viewer of one measurement picture at its own size, opened modally from the window of
// stored measurements. The window fits the picture when it opens; made smaller, it cuts the
// picture off, it never scales it.
class frmMessbild : public QDialog
{
    Q_OBJECT
public:
    /// Bild: the picture to show (the opener's image).
    explicit frmMessbild(const QPixmap& Bild, QWidget* parent = nullptr);

    QLabel* ImgMessbild = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

/// Shows the picture in a new viewer, modally.
void frmMessbild_zeigen(const QPixmap& Bild, QWidget* parent);
