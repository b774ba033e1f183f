#pragma once
// The plain rows and values that the parts of the item type's definition
// (reading, defining, comparing) share: a foreign key's attribute pairs, the
// row of one component attribute, of one view attribute and of one
// automatic link rule; with them the column binder, the failure path of a
// definition read, which the readers of users and ACLs use too, and that of
// a definition change.
#include <cstddef>
#include <vector>

#include "PClsEnvKYT.h"
#include "PStepKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQString.h"
#include "tqCollection.h"
#include "tqIterator.h"

class PLogManagerKYT;
class PSpParmKYT;
class TQAttrDefKYT;
class TQAutoLinkDefKYT;
class tqDatastore;
class TQForeignKeyDefKYT;
namespace KYT {
class ResultSet;
}

// Binds `values` to the row's columns 1, 2, ... in order; a text buffer
// takes what fits before its terminator.
template <class Rows, class Value>
void bindColumnKYT(Rows& rows, unsigned int column, Value& value) {
    rows.bind(column, value);
}
template <class Rows, std::size_t N>
void bindColumnKYT(Rows& rows, unsigned int column, char (&text)[N]) {
    rows.bind(column, text, static_cast<unsigned int>(N - 1));
}
template <class Rows, class... Values>
void bindColumnsKYT(Rows& rows, Values&... values) {
    unsigned int column = 0;
    (bindColumnKYT(rows, ++column, values), ...);
}

// A read of the item type's definitions inside the implicit transaction,
// run as a step: on a failure the call ends and `undo` drops what the read
// built and ends the transaction; a TQException (its open rows closed
// first) passes on with the location of `site`, anything else becomes
// TQException 3854 there.
template <class Rows, class Call, class Undo, class Body>
auto runReadKYT(const PThrowSite& site, Rows*& rows, Call& call, Undo undo, Body&& body) -> decltype(body()) {
    const auto undoRead = [&] {
        call.reset();
        undo();
    };
    return runStepKYT(site, undoRead, [&]() -> decltype(body()) {
        try {
            return body();
        } catch (TQException&) {
            if (rows != nullptr) rows->close();
            throw;
        }
    });
}

// The failure side of a definition change: a copy of `e`, located at
// `site`, logged at error level and marked thrown, for the caller to throw
// as a TQException of its own.
TQException loggedCopyKYT(PLogManagerKYT* logger, const TQException& e, const PThrowSite& site);

struct PForeignKeyPairKYT {
    TQString sequence, source, target, flag;
};

// The key's pairs in sequence order; none when it lists none.
std::vector<PForeignKeyPairKYT> foreignKeyPairsOf(TQForeignKeyDefKYT* key);

// An attribute's entry in the block of an item type's addition or change,
// after its own numbers: its flag, default type, range, default value and
// representative mark.
void storeAttrSettingsKYT(PSpParmKYT& block, TQAttrDefKYT* attr, short flag);

// The elements of a collection that holds plain pointers (keys, relations,
// rules), in its order; the collection stays the caller's.
template <class T>
std::vector<T*> plainElementsOfKYT(tqCollection* list) {
    std::vector<T*> out;
    if (list == nullptr) return out;
    tqIterator* it = list->createIterator();
    while (it->more()) out.push_back(static_cast<T*>(it->next()->value()));
    delete it;
    return out;
}

// The text with its surrounding blanks taken off.
TQString strippedCopyKYT(const TQString& text);

// One row of a component's attributes: entity, component, attribute,
// group, sequence, flags, default type, minimum, maximum, default value and
// usage, bound in that order from column 1.
struct PCompAttrRowKYT {
    long entityId = 0, compId = 0, attrId = 0, groupId = 0, minValue = 0, maxValue = 0;
    short sequence = 0, flags = 0, defaultType = 0, usage = 0;
    char defaultValue[257];

    void bind(KYT::ResultSet* rows);
    // The next row, its default value cleared first; false after the last.
    bool next(KYT::ResultSet* rows);
    // The row's sequence, flags, default, range and usage on the attribute.
    void fill(TQAttrDefKYT* attr) const;
};

// One row of a component view's attributes: entity, view, attribute, group,
// view flags, view sequence, operator, compare value, flags, minimum,
// maximum, default type and default value, bound in that order from column 1.
struct PViewAttrRowKYT {
    long entityId = 0, viewId = 0, attrId = 0, groupId = 0, minValue = 0, maxValue = 0;
    short viewFlags = 0, sequence = 0, op = 0, flags = 0, defaultType = 0;
    char compare[255];
    char defaultValue[257];

    void bind(KYT::ResultSet* rows);
    // The next row, its texts cleared first; false after the last.
    bool next(KYT::ResultSet* rows);
    // What every view attribute takes from its row; the compare value and
    // the row exclusion are the reader's to set.
    void fill(TQAttrDefKYT* attr) const;
};

// One row of the automatic link rules: source entity and component, target
// entity and component, link type, attribute, group and sequence, bound in
// that order from column 1.
struct PAutoLinkRowKYT {
    long sourceEntity = 0, sourceComp = 0, targetEntity = 0, targetComp = 0, linkType = 0, attrId = 0, groupId = 0;
    short sequence = 0;

    void bind(KYT::ResultSet* rows);
    // A new rule with all of the row but the group, which each reader sets
    // in its own way.
    TQAutoLinkDefKYT* newRule(tqDatastore* ds) const;
};

// One row of the foreign key pairs: source component, attribute and group,
// pair number, target component, attribute and group, target column, delete
// and update rules, constraint, schema and table, bound in that order from
// column 1, and the pair flag as column 14 where the server sends it.
struct PForeignKeyRowKYT {
    long sourceComp = 0, sourceAttr = 0, sourceGroup = 0, targetComp = 0, targetAttr = 0, targetGroup = 0;
    short number = 0, deleteRule = 0, updateRule = 0, pairFlag = 0;
    char targetColumn[19], constraint[19], schema[129], table[19];

    void bind(KYT::ResultSet* rows, bool withPairFlag);
    // The next row, its texts and pair flag cleared first; false after the last.
    bool next(KYT::ResultSet* rows);
};
