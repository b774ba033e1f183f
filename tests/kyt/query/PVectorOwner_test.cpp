// The owner's header alone, as a file of the engine that names the vector
// without its definition: the owner must still run the vector's destructor
// (the leak check sees the elements' array otherwise) and free its elements.
#include "PQueryUtilKYT.h"

#include <gtest/gtest.h>

namespace {

TEST(PVectorOwnerKYT, FreesTheVectorAndItsElementsWhereOnlyItsNameIsKnown) {
    PVector* ids = nullptr;
    PQueryUtilKYT::PVectorPrepend(ids, nullptr);  // a new, empty vector
    ASSERT_NE(ids, nullptr);
    for (long id : {7L, 9L, 7L}) PQueryUtilKYT::PVectorAddLong(ids, id);
    {
        PVectorOwnerKYT<&PQueryUtilKYT::PVectorDeleteElements> owner(ids);
        EXPECT_EQ(PQueryUtilKYT::PVectorFindLong(owner.v, 7), 2);
    }
    PVectorOwnerKYT<&PQueryUtilKYT::PVectorDeleteElements> none(nullptr);
    EXPECT_EQ(none.release(), nullptr);
}

}  // namespace
