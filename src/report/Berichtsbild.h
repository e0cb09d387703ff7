#pragma once

#include <QImage>
#include <QString>

/// Loads a picture that a report draws (the page view's picture loader). A missing or unreadable
/// file leaves a null image and its message in the user's language in `fehler`, naming the file
/// but not the folder it was looked for in.
QImage Berichtsbild_laden(const QString& pfad, QString& fehler);
