/*
 * Checks attribute definitions, server definitions and third-party server definitions, which
 * mainly store what they are given. Most tests set values and read them back, including odd ones
 * that must come through unchanged. The less plain rules concern names: an attribute caches its
 * entity's name, can rename that entity, and builds its qualified name through a virtual call. The
 * position of the virtual functions is checked as well, because code that calls through the table
 * depends on it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "NotAvailableCase.h"
#include "TQThirdPartyServerDef.h"
#include "VtableSlot.h"
#include "tqAttrDef.h"
#include "tqDatastore.h"
#include "tqEntityDef.h"
#include "tqServerDef.h"

namespace {

// The type comes first and the name second. Both are strings, so a swapped pair would compile and
// show only in the name and type checks.
class Datastore : public tqDatastore {
public:
    Datastore(const char* type, const char* name) : tqDatastore(type, name) {}
};

// Reaches the protected constructor that binds an entity.
class EntityAttr : public tqAttrDef {
public:
    // The datastore may be null; the entity test binds an entity without one.
    EntityAttr(tqDatastore* ds, tqEntityDef* entity) : tqAttrDef(ds, entity) {}
};

// Overrides the name: the qualified-name operations follow it.
class PrefixedAttr : public tqAttrDef {
public:
    // The base version is called by its qualified name, since a plain call would recurse into this
    // override.
    TQString getName() override { return TQString("P.") + tqAttrDef::getName(); }
};

// Gives the tests a server definition bound to a chosen datastore, leaving the base class's
// operations as they are.
class ServerDef : public tqServerDef {
public:
    explicit ServerDef(tqDatastore* ds) : tqServerDef(ds) {}
};

}  // namespace

TEST(tqAttrDef, StoreAndDeleteRaise341) {
    tqAttrDef attr;
    // Each case holds the call, the text and the function name expected of its error. The texts
    // here begin with a blank that is part of the expectation.
    const NotAvailableCase cases[] = {
        {[&] { attr.add(); }, " tqAttrDef::add()", "tqAttrDef::add"},
        {[&] { attr.del(); }, " tqAttrDef::del()", "tqAttrDef::del"},
    };
    expectNotAvailable(cases, "common/tqAttrDef");
}

TEST(tqAttrDef, DefaultsAndFieldsStoredAsSet) {
    tqAttrDef a;
    EXPECT_STREQ(a.getName(), "");
    EXPECT_STREQ(a.getEntityName(), "");
    EXPECT_STREQ(a.getDescription(), "");
    EXPECT_EQ(a.getType(), 0);
    // The bitwise OR is 0 only if every operand is 0, so one check covers seven fields. A sum
    // could hide values that cancel out.
    EXPECT_EQ(a.getSize() | a.getId() | a.getMin() | a.getMax() | a.getScale() | a.getPrecision() | a.getStringType(), 0);
    // A new attribute can be null, updated and queried, but is not text searchable.
    EXPECT_EQ(a.isNullable(), 1);
    EXPECT_EQ(a.isUpdatable(), 1);
    EXPECT_EQ(a.isQueryable(), 1);
    EXPECT_EQ(a.isTextSearchable(), 0);
    EXPECT_EQ(a.getDatastore(), nullptr);
    EXPECT_EQ(a.getEntity(), nullptr);
    // Without a datastore both answers are empty strings, so a caller need not check the pointer
    // first.
    EXPECT_STREQ(a.datastoreName(), "");
    EXPECT_STREQ(a.datastoreType(), "");

    // Flags are kept as the number given and not reduced to 0 or 1. Code that reads them should
    // test for nonzero, since 7 and -3 come back as they are.
    a.setNullable(7);
    a.setUpdatable(0);
    a.setQueryable(-3);
    a.setTextSearchable(9);
    // The largest unsigned 16-bit number must survive; held in a signed short it would read back
    // as -1.
    a.setType(65535);
    a.setSize(-1);
    // Negative numbers are stored without a range check, for the size and the id alike.
    a.setId(-2);
    a.setMin(-100);
    a.setMax(100);
    a.setScale(2);
    a.setPrecision(31);
    a.setStringType(4);
    a.setDescription("d");
    EXPECT_EQ(a.isNullable(), 7);
    EXPECT_EQ(a.isUpdatable(), 0);
    EXPECT_EQ(a.isQueryable(), -3);
    EXPECT_EQ(a.isTextSearchable(), 9);
    EXPECT_EQ(a.getType(), 65535);
    EXPECT_EQ(a.getSize(), -1);
    EXPECT_EQ(a.getId(), -2);
    EXPECT_EQ(a.getMin(), -100);
    EXPECT_EQ(a.getMax(), 100);
    EXPECT_EQ(a.getScale(), 2);
    EXPECT_EQ(a.getPrecision(), 31);
    EXPECT_EQ(a.getStringType(), 4);
    EXPECT_STREQ(a.getDescription(), "d");

    Datastore ds("TYPE", "NAME");
    tqAttrDef bound(&ds);
    EXPECT_STREQ(bound.datastoreName(), "NAME");
    EXPECT_STREQ(bound.datastoreType(), "TYPE");
}

TEST(tqAttrDef, EntityNameFollowsTheBoundEntityOnce) {
    tqEntityDef entity;
    entity.setName("X");
    // The entity is a local object and the attribute only points to it, so the attribute must not
    // delete it.
    EntityAttr attr(nullptr, &entity);
    // This first read copies the name into the attribute. That is why the rename to Z just below
    // does not show.
    EXPECT_STREQ(attr.getEntityName(), "X");
    entity.setName("Z");
    EXPECT_STREQ(attr.getEntityName(), "X");  // filled once, then kept
    // Sets the attribute's own copy and passes the name on to the bound entity, so other users of
    // that entity see Y too.
    attr.setEntityName("Y");
    EXPECT_STREQ(entity.getName(), "Y");  // renames the entity definition itself

    tqEntityDef other;
    other.setName("O");
    // Binding another entity swaps the pointer only. The name already held stays Y, although the
    // new entity is called O.
    attr.setEntity(&other);
    EXPECT_EQ(attr.getEntity(), &other);
    EXPECT_STREQ(attr.getEntityName(), "Y");

    tqAttrDef unbound;
    // With no entity bound there is nothing to rename, and the name is simply kept in the
    // attribute.
    unbound.setEntityName("Y");
    EXPECT_STREQ(unbound.getEntityName(), "Y");
}

TEST(tqAttrDef, QualifiedNameIsThePlainName) {
    tqAttrDef attr;
    // The text is stored whole as the plain name and is not split at the dot.
    attr.setQualifiedName("A.B");
    EXPECT_STREQ(attr.getName(), "A.B");
    EXPECT_STREQ(attr.getQualifiedName(), "A.B");
    long n = 0;
    // The base version does not split either: A.B.C comes back as a single part. The array belongs
    // to the caller and is freed with delete[].
    std::unique_ptr<TQString[]> parts(attr.parsedQualifiedName("A.B.C", n));
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(parts[0], "A.B.C");

    PrefixedAttr prefixed;
    // The setter stores n without the prefix. The prefix is added on reading, because
    // getQualifiedName calls the virtual getName.
    prefixed.setQualifiedName("n");
    EXPECT_STREQ(prefixed.getQualifiedName(), "P.n");  // through the overriding getName
}

TEST(tqAttrDef, OperationsKeepTheirSlots) {
    using A = tqAttrDef;
    // The order of this list is the expectation: the first entry must sit in slot 1, the second in
    // slot 2 and so on. A virtual function inserted or moved among them shifts those behind it and
    // breaks callers built against the old layout.
    const long slots[] = {
        vtableSlot(&A::getDatastore),    vtableSlot(&A::setDatastore),      vtableSlot(&A::getEntity),
        vtableSlot(&A::setEntity),       vtableSlot(&A::datastoreName),     vtableSlot(&A::datastoreType),
        vtableSlot(&A::getEntityName),   vtableSlot(&A::setEntityName),     vtableSlot(&A::getName),
        vtableSlot(&A::setName),         vtableSlot(&A::getDescription),    vtableSlot(&A::setDescription),
        vtableSlot(&A::getType),         vtableSlot(&A::setType),           vtableSlot(&A::getSize),
        vtableSlot(&A::setSize),         vtableSlot(&A::getId),             vtableSlot(&A::setId),
        vtableSlot(&A::isNullable),      vtableSlot(&A::setNullable),       vtableSlot(&A::getPrecision),
        vtableSlot(&A::setPrecision),    vtableSlot(&A::getScale),          vtableSlot(&A::setScale),
        vtableSlot(&A::getMax),          vtableSlot(&A::setMax),            vtableSlot(&A::getMin),
        vtableSlot(&A::setMin),          vtableSlot(&A::getStringType),     vtableSlot(&A::setStringType),
        vtableSlot(&A::isUpdatable),     vtableSlot(&A::setUpdatable),      vtableSlot(&A::isQueryable),
        vtableSlot(&A::setQueryable),    vtableSlot(&A::add),               vtableSlot(&A::del),
        vtableSlot(&A::isTextSearchable), vtableSlot(&A::setTextSearchable), vtableSlot(&A::getQualifiedName),
        vtableSlot(&A::setQualifiedName), vtableSlot(&A::parsedQualifiedName),
    };
    // The index printed on failure counts from 0, so a message with 4 concerns the fifth entry,
    // expected in slot 5.
    for (long i = 0; i < static_cast<long>(std::size(slots)); ++i) EXPECT_EQ(slots[i], i + 1) << i;

    using S = tqServerDef;
    // The server definition has its own table, and its numbering starts again at slot 1.
    const long server[] = {vtableSlot(&S::datastore), vtableSlot(&S::getDatastore), vtableSlot(&S::setDatastore),
                           vtableSlot(&S::getName),   vtableSlot(&S::setName),      vtableSlot(&S::datastoreType)};
    for (long i = 0; i < static_cast<long>(std::size(server)); ++i) EXPECT_EQ(server[i], i + 1) << i;
}

// Both datastore getters must agree after each change, and the type is read from whichever
// datastore is bound at that moment.
TEST(tqServerDef, NameAndDatastore) {
    Datastore a("TA", "NA"), b("TB", "NB");
    ServerDef server(&a);
    EXPECT_EQ(server.datastore(), &a);
    EXPECT_EQ(server.getDatastore(), &a);
    EXPECT_STREQ(server.datastoreType(), "TA");
    EXPECT_STREQ(server.getName(), "");
    server.setName("srv");
    // Rebinding leaves the server's own name alone; only the answers that come from the datastore
    // change.
    server.setDatastore(&b);
    EXPECT_EQ(server.datastore(), &b);
    EXPECT_EQ(server.getDatastore(), &b);
    EXPECT_STREQ(server.datastoreType(), "TB");
    EXPECT_STREQ(server.getName(), "srv");
    // Unbinding is allowed, and the type then becomes an empty string.
    server.setDatastore(nullptr);
    EXPECT_STREQ(server.datastoreType(), "");
}

TEST(TQThirdPartyServerDef, StoresWhatIsSet) {
    TQThirdPartyServerDef def;
    EXPECT_STREQ(def.getHostName(), "");
    EXPECT_STREQ(def.getPassword(), "");
    EXPECT_EQ(def.getPort(), 0);
    EXPECT_EQ(def.getInputContentLength(), 0);
    EXPECT_EQ(def.isAsyncOperation(), 0);

    // Five billion does not fit in 32 bits, so the length must be held and passed in 64 bits all
    // the way.
    def.setInputContentLength(5000000000LL);
    EXPECT_EQ(def.getInputContentLength(), 5000000000LL);
    def.setInputContentLength(-7);
    EXPECT_EQ(def.getInputContentLength(), -7);
    // Port and length accept negative numbers, and the asynchronous flag set below keeps its 2
    // instead of becoming 1.
    def.setPort(-1);
    def.setRetention(30);
    def.setAsyncOperation(2);
    EXPECT_EQ(def.getPort(), -1);
    EXPECT_EQ(def.getRetention(), 30);
    EXPECT_EQ(def.isAsyncOperation(), 2);

    using Get = TQString (TQThirdPartyServerDef::*)();
    using Set = void (TQThirdPartyServerDef::*)(TQString);
    // Pairs each text getter with its setter, so that one loop can exercise them all. A new text
    // field needs a row here to be covered.
    const struct {
        Get get;
        Set set;
    } texts[] = {
        {&TQThirdPartyServerDef::getCreationDate, &TQThirdPartyServerDef::setCreationDate},
        {&TQThirdPartyServerDef::getFileName, &TQThirdPartyServerDef::setFileName},
        {&TQThirdPartyServerDef::getFilePath, &TQThirdPartyServerDef::setFilePath},
        {&TQThirdPartyServerDef::getHostName, &TQThirdPartyServerDef::setHostName},
        {&TQThirdPartyServerDef::getInputFileList, &TQThirdPartyServerDef::setInputFileList},
        {&TQThirdPartyServerDef::getMimeType, &TQThirdPartyServerDef::setMimeType},
        {&TQThirdPartyServerDef::getPassword, &TQThirdPartyServerDef::setPassword},
        {&TQThirdPartyServerDef::getProtocol, &TQThirdPartyServerDef::setProtocol},
        {&TQThirdPartyServerDef::getReplicaList, &TQThirdPartyServerDef::setReplicaList},
        {&TQThirdPartyServerDef::getUpdateDate, &TQThirdPartyServerDef::setUpdateDate},
        {&TQThirdPartyServerDef::getUserId, &TQThirdPartyServerDef::setUserId},
    };
    // Each text lands in its own field. Range loops: g++ 12 at -O2 with the
    // sanitizers takes an indexed call through a member pointer for a read
    // of an uninitialised index.
    long n = 0;
    // All fields are filled before any is read, each with a different number from 0 to 10. Reading
    // straight after each set would miss a later setter that overwrites an earlier field.
    for (const auto& text : texts) (def.*text.set)(TQString(n++));
    n = 0;
    // Must walk the table in the same order as the loop above, since the number expected is the
    // row's position.
    for (const auto& text : texts) {
        EXPECT_STREQ((def.*text.get)(), TQString(n)) << n;
        ++n;
    }
}
