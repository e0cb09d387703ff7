/*
 * Maps the main window's image numbers to standard icons of the current application style; any
 * number not listed, or a missing style, gives an empty QIcon.
 */
#include "app/Symbolbilder.h"

#include <QApplication>
#include <QStyle>

QIcon Symbolbild(int nummer)
{
    QStyle* s = QApplication::style();
    // A null style returns an empty icon instead of being dereferenced.
    if (!s)
        return {};
    switch (nummer) {
    case 35: return s->standardIcon(QStyle::SP_DriveHDIcon);
    case 38: return s->standardIcon(QStyle::SP_ArrowUp);
    case 40: return s->standardIcon(QStyle::SP_BrowserReload);
    case 43: return s->standardIcon(QStyle::SP_DialogCloseButton);
    case 44: return s->standardIcon(QStyle::SP_ComputerIcon);
    case 45: return s->standardIcon(QStyle::SP_DialogOpenButton);
    case 46: return s->standardIcon(QStyle::SP_FileIcon);
    case 47: return s->standardIcon(QStyle::SP_FileDialogDetailedView);
    case 48: return s->standardIcon(QStyle::SP_FileDialogListView);
    case 50: return s->standardIcon(QStyle::SP_FileDialogContentsView);
    case 52: return s->standardIcon(QStyle::SP_DirHomeIcon);
    // Numbers between the listed ones, such as 36 or 49, also end here.
    default: return {};
    }
}
