#pragma once

#include <QString>

// Names of a measurement's files in the data directory: its buffer file in the folder
// Messungen, its loop and curve pictures in the folder Messbilder. Every reader, writer and
// remover of these files names them here; the names are written in the letter case given and
// found in any case when read.

/// Name of the loop picture of a measurement not yet stored, as handed to Bild_speichern:
/// "Messung", the user id, "_" and the window number. The separator keeps user 1 with
/// window 11 and user 11 with window 1 apart.
QString Messbild_Name(double BenutzerID, int fensterNr);

/// Folder of the pictures: <data directory>/Messbilder.
QString Messbild_Ordner();

/// Path of the picture with the given name, without extension: <folder>/M<name>. Saving a
/// measurement renames <folder>/M<Messbild_Name(...)>.jpg to <folder>/M<messid>.jpg.
QString Messbild_Pfad(const QString& name);

/// The loop picture of a measurement not yet stored, as its window's analysis leaves it for the
/// save to take: <folder>/M<Messbild_Name(BenutzerID, fensterNr)>.jpg.
QString Schleifenbild_vorlaeufig(double BenutzerID, int fensterNr);

/// The buffer file of stored measurement `messid`: <datenverzeichnis>/Messungen/M<id>.BFS, an
/// import copy (the file as it was read in) M<id>.bfs.
QString Messdatei_Pfad(const QString& datenverzeichnis, qint64 messid, bool import);
/// The loop picture of stored measurement `messid`: <datenverzeichnis>/Messbilder/M<id>.jpg.
QString Schleifenbild_Pfad(const QString& datenverzeichnis, qint64 messid);
/// The curve picture of stored measurement `messid`: <datenverzeichnis>/Messbilder/A<id>.jpg.
QString Kurvenbild_Pfad(const QString& datenverzeichnis, qint64 messid);
