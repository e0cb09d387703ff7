#include "exchange/Massenimport.h"

#include <gtest/gtest.h>

// Files of one regulator share the part before "-m<number>"; every other name is its own serial.
TEST(Massenimport, SerialNumberFromTheFileName)
{
    const struct
    {
        const char* datei;
        const char* seriennummer;
    } faelle[] = {
        {"Name-m1.bfs", "Name"},
        {"Name-M2.BFS", "Name"},
        {"Name.bfs", "Name"},
        {"Name-mx.bfs", "Name-mx"},
        {"Name-m.bfs", "Name-m"},        // no number behind the marker
        {" A 12 -m10.bfs", "A 12"},      // trimmed before the marker
        {"Sn-m3-m4.bfs", "Sn-m3-m4"},    // the first marker decides: "3-m4" is no number
        {"-m1.bfs", ""},
        {"x.b", ""},                     // shorter than an extension
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Massenimport_Seriennummer(QString::fromUtf8(f.datei)), QString::fromUtf8(f.seriennummer)) << f.datei;
}
