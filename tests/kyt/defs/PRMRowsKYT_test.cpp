// Resource-manager rows into definitions: grouping by code, the account
// values, and the password column read bounded and strictly.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "ErrorOf.h"
#include "PRMRowsKYT.h"
#include "PVector.h"
#include "TQResourceMgrDefKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

using vlotest::errorOf;

namespace {

PRMRowKYT row(short code, const char* name, const char* type, long port, const std::string& password) {
    PRMRowKYT r;
    r.code = code;
    std::strcpy(r.name, name);
    std::strcpy(r.typeName, type);
    r.port = static_cast<int32_t>(port);
    std::memcpy(r.password, password.data(), std::min(password.size(), sizeof r.password));
    r.passwordLength = static_cast<unsigned>(password.size());
    r.maxFileSize = 1234.9f;
    return r;
}

TEST(PRMRowsKYT, RowsOfOneCodeMakeOneManager) {
    PRMRowsKYT rows(1, "", "test");
    for (auto r : {row(1, "RMA", "http", 80, "cHc="), row(1, "RMA", "ftp", 21, "cHc="), row(2, "RMB", "http", 81, "")})
        rows.add(r);
    std::unique_ptr<tqCollection> list(static_cast<tqCollection*>(rows.take().value()));
    ASSERT_EQ(list->cardinality(), 2);
    std::unique_ptr<tqIterator> it(list->createIterator());
    std::unique_ptr<TQResourceMgrDefKYT> a(static_cast<TQResourceMgrDefKYT*>(it->next()->value()));
    std::unique_ptr<TQResourceMgrDefKYT> b(static_cast<TQResourceMgrDefKYT*>(it->next()->value()));
    EXPECT_EQ(std::string(a->getRMPasswd()), "pw");
    EXPECT_EQ(a->getMaxFileSize(), 1234);
    std::unique_ptr<tqCollection> types(a->getAccessType());
    EXPECT_EQ(types->cardinality(), 2);
    std::unique_ptr<tqIterator> t(types->createIterator());
    while (t->more()) delete static_cast<TQAccessTypeDef*>(t->next()->value());
    EXPECT_EQ(std::string(b->getRMPasswd()), "");

    PRMRowsKYT names(4, "", "test");
    for (auto r : {row(1, "RMA", "http", 80, ""), row(1, "RMA", "ftp", 21, "")}) names.add(r);
    std::unique_ptr<PVector> v(static_cast<PVector*>(names.take().value()));
    ASSERT_EQ(v->size(), 2u);
    for (unsigned long i = 0; i < v->size(); ++i) delete static_cast<TQString*>((*v)[i]);
}

TEST(PRMRowsKYT, PasswordColumnIsReadBoundedAndStrictly) {
    const std::string full36 = encodePasswordKYT(std::string(36, 'p'));
    ASSERT_EQ(full36.size(), 48u);
    struct Case {
        std::string column;
        bool good;
    };
    for (const Case& c : std::vector<Case>{{full36 + std::string(2, '\0'), true},
                                           {full36 + "AB", false},   // 50 bytes, no terminator
                                           {std::string(50, 'A'), false},
                                           {"cH!=", false},
                                           {"cHc", false},
                                           {"c=Hc", false},
                                           {" cHc= ", true}}) {
        PRMRowsKYT rows(3, "", "test");
        auto r = row(1, "RMA", "http", 80, c.column);
        EXPECT_EQ(errorOf<TQUsageError>([&] { rows.add(r); }), c.good ? 0u : 3905u) << c.column;
    }
}

}  // namespace
