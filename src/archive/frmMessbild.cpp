/*
 * Shows one picture at its own size inside a margin of kAbstand twips, in a modal dialog placed
 * near the right edge of the primary screen; frmMessbild_zeigen creates the dialog and runs it,
 * and WA_DeleteOnClose frees it after closing.
 */
#include "archive/frmMessbild.h"

#include "core/Sprache.h"
#include "core/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>

namespace {

// Margin around the picture on every side, in twips.
constexpr int kAbstand = 135;

} // namespace

frmMessbild::frmMessbild(const QPixmap& Bild, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMessbild"));
    setAttribute(Qt::WA_DeleteOnClose);
    ImgMessbild = new QLabel(this);
    ImgMessbild->setObjectName(QStringLiteral("ImgMessbild"));
    ImgMessbild->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ImgMessbild->setPixmap(Bild);
    ImgMessbild->move(Twips::px(kAbstand), Twips::px(kAbstand));
    ImgMessbild->resize(Bild.size());
    setWindowTitle(Sprachtext(QStringLiteral("Messbild_Titel")));
    resize(Bild.width() + 2 * Twips::px(kAbstand), Bild.height() + 2 * Twips::px(kAbstand));
    // Right-aligns the frame to the screen's free area; std::max keeps the left edge at 0 when the
    // window is wider than that area.
    if (QScreen* s = QApplication::primaryScreen())
        move(std::max(0, s->availableGeometry().right() - frameGeometry().width()), Twips::px(100));
}

void frmMessbild::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The label follows the window minus both margins, floored at 0, and does not scale, so
    // shrinking the window crops the picture.
    ImgMessbild->resize(std::max(0, width() - 2 * Twips::px(kAbstand)), std::max(0, height() - 2 * Twips::px(kAbstand)));
}

void frmMessbild_zeigen(const QPixmap& Bild, QWidget* parent)
{
    auto* v = new frmMessbild(Bild, parent);
    v->setWindowModality(Qt::ApplicationModal);
    v->exec();
}
