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

/// Reads the file header and the first channel header of a buffer file (the codec of
/// core/Bufferdatei.h) and checks them against the file's size; the samples are not read here.
/// nullopt with the user's text of the reason in `fehler` when the file is refused.
std::optional<Pufferkopf> Pufferkopf_lesen(const QString& pfad, QString* fehler = nullptr);
