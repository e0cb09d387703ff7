#pragma once

#include <QString>

#include <cstdint>
#include <optional>

/// What a buffer file's headers say about its samples.
struct Pufferkopf
{
    int32_t punkte = 0;   // point count of every channel
    float xSchritt = 0;   // time step, s per sample
};

/// Reads the file header (10 bytes; point count big-endian in bytes 6 to 9) and the first channel
/// header (x step as big-endian IEEE single in its bytes 27 to 30) of a buffer file.
std::optional<Pufferkopf> Pufferkopf_lesen(const QString& pfad, QString* fehler = nullptr);
