// The storage-management extension: its values and change flag, isSet, the
// extension name through both interfaces, and what a copy keeps.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "TQStorageManageInfoKYT.h"

namespace {

// Copying into std::string makes EXPECT_EQ compare characters; two plain char pointers would be
// compared by address. The conversion must give a non-null pointer for an empty value too.
std::string text(const TQString& s) { return static_cast<const char*>(s); }

static_assert(std::is_base_of_v<tqStorageManageInfo, TQStorageManageInfoKYT>);

// Holding setter and getter as member pointers lets one loop put the same checks to all five
// values. A value added to the extension is covered once it has a row in the table.
struct Field {
    const char* name;
    void (TQStorageManageInfoKYT::*set)(const char*);
    TQString (TQStorageManageInfoKYT::*get)();
};
const Field kFields[] = {
    {"expiration date", &TQStorageManageInfoKYT::setExpirationDate, &TQStorageManageInfoKYT::getExpirationDate},
    {"collection name", &TQStorageManageInfoKYT::setCollectionName, &TQStorageManageInfoKYT::getCollectionName},
    {"management class", &TQStorageManageInfoKYT::setManagementClass, &TQStorageManageInfoKYT::getManagementClass},
    {"storage class", &TQStorageManageInfoKYT::setStorageClass, &TQStorageManageInfoKYT::getStorageClass},
    {"store site", &TQStorageManageInfoKYT::setStoreSite, &TQStorageManageInfoKYT::getStoreSite},
};

TEST(StorageManageInfo, ANewExtensionIsEmptyUnchangedAndNamedAfterItsClass) {
    TQStorageManageInfoKYT info;
    for (const Field& f : kFields) EXPECT_EQ(text((info.*f.get)()), "") << f.name;
    EXPECT_EQ(info.getChangeFlag(), 0);
    EXPECT_EQ(info.isSet(), 0);
    EXPECT_EQ(text(info.getName()), "TQStorageManageInfoKYT");
    const tqExtension& asExtension = info;
    EXPECT_EQ(text(asExtension.getName()), "TQStorageManageInfoKYT");
}

TEST(StorageManageInfo, EachValueIsKeptSetsTheChangeFlagAndMakesTheExtensionSet) {
    for (const Field& f : kFields) {
        TQStorageManageInfoKYT info;
        (info.*f.set)("SMS.VALUE.1");
        EXPECT_EQ(text((info.*f.get)()), "SMS.VALUE.1") << f.name;
        // Rows are told apart by address, so a setter that writes into a neighbour's value is
        // caught and reported with both names.
        for (const Field& other : kFields) {
            if (&other == &f) continue;
            EXPECT_EQ(text((info.*other.get)()), "") << f.name << " reached " << other.name;
        }
        EXPECT_EQ(info.getChangeFlag(), 1) << f.name;
        EXPECT_EQ(info.isSet(), 1) << f.name;
        // An empty value still counts as a change, and leaves nothing set.
        (info.*f.set)("");
        // The calls above have left the flag at 1. Without this reset the check below would pass
        // even if setting an empty value marked nothing.
        info.setChangeFlag(0);
        (info.*f.set)("");
        EXPECT_EQ(info.getChangeFlag(), 1) << f.name;
        EXPECT_EQ(info.isSet(), 0) << f.name;
    }
}

TEST(StorageManageInfo, TheNameIsOneThroughBothInterfacesAndLeavesTheChangeFlag) {
    TQStorageManageInfoKYT info;
    tqExtension& asExtension = info;
    // Written through the base and read through the class, then the other way round: two separate
    // name members would disagree in one of the directions.
    asExtension.setName("ArchiveRules");
    EXPECT_EQ(text(info.getName()), "ArchiveRules");
    EXPECT_EQ(text(asExtension.getName()), "ArchiveRules");
    info.setName("Other");
    EXPECT_EQ(text(asExtension.getName()), "Other");
    EXPECT_EQ(info.getChangeFlag(), 0);
    EXPECT_EQ(info.isSet(), 0);
}

TEST(StorageManageInfo, ACopyKeepsTheValuesAndFlagButTakesTheClassName) {
    // 0 shows that copying raises no flag of its own, and 7 that the number is taken over as it
    // is, not reduced to 1.
    for (int flag : {0, 1, 7}) {
        TQStorageManageInfoKYT source;
        int n = 0;
        // The values run from V1 to V5, so a copy that swaps two of them fails. The flag is set
        // after this loop because each setter puts it to 1.
        for (const Field& f : kFields) (source.*f.set)(("V" + std::to_string(++n)).c_str());
        source.setChangeFlag(flag);
        source.setName("Renamed");
        TQStorageManageInfoKYT copy(source);
        n = 0;
        for (const Field& f : kFields) EXPECT_EQ(text((copy.*f.get)()), "V" + std::to_string(++n)) << f.name;
        EXPECT_EQ(copy.getChangeFlag(), flag);
        EXPECT_EQ(copy.isSet(), 1);
        EXPECT_EQ(text(copy.getName()), "TQStorageManageInfoKYT");
        EXPECT_EQ(text(static_cast<const tqExtension&>(copy).getName()), "TQStorageManageInfoKYT");
        EXPECT_EQ(text(source.getName()), "Renamed");
    }
}

}  // namespace
