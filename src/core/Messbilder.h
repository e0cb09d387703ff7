#pragma once

#include <QString>

// Names of the pictures of a measurement in the data directory's folder Messbilder.

/// Name of the loop picture of a measurement not yet stored, as handed to Bild_speichern:
/// "Messung", the user id, "_" and the window number. The separator keeps user 1 with
/// window 11 and user 11 with window 1 apart.
QString Messbild_Name(double BenutzerID, int fensterNr);

/// Folder of the pictures: <data directory>/Messbilder.
QString Messbild_Ordner();

/// Path of the picture with the given name, without extension: <folder>/M<name>. Saving a
/// measurement renames <folder>/M<Messbild_Name(...)>.jpg to <folder>/M<messid>.jpg.
QString Messbild_Pfad(const QString& name);
