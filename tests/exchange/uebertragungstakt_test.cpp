#include "core/Globals.h"
#include "exchange/frmBasisDownload.h"
#include "exchange/frmFTPtransfer.h"

#include <gtest/gtest.h>

namespace {

// A test shortens one transfer window's tick and time-out; the other window keeps its own, and
// the reset between tests brings back both windows' standard values.
TEST(Uebertragungstakt, EachWindowKeepsItsOwnValuesUntilTheReset)
{
    resetState();
    frmBasisDownload::setTakt(20);
    frmBasisDownload::setZeitlimit(300);
    EXPECT_EQ(frmFTPtransfer::takt(), 1000);
    EXPECT_EQ(frmFTPtransfer::zeitlimit(), 15000);
    frmFTPtransfer::setTakt(30);
    EXPECT_EQ(frmBasisDownload::takt(), 20);
    EXPECT_EQ(frmBasisDownload::zeitlimit(), 300);

    resetState();
    EXPECT_EQ(frmBasisDownload::takt(), 2000);
    EXPECT_EQ(frmBasisDownload::zeitlimit(), 30000);
    EXPECT_EQ(frmFTPtransfer::takt(), 1000);
    EXPECT_EQ(frmFTPtransfer::zeitlimit(), 15000);
}

} // namespace
