// Component-type indexes on the library server: KYTDEFINDEXONCOMP creates
// or drops one, KYTLISTINDEXONCOMP answers one row per index column, the
// rows of an index together and in column order.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "PDatastoreDefCacheKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefSpCallKYT.h"
#include "PItemTypeRowsKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PPlainCollectionKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PTxManagerKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeIndexDefKYT.h"
#include "TQSequentialCollection.h"

using namespace parmelement;

namespace {

constexpr unsigned kIndexNameField = 33;
constexpr unsigned kNameColumn = 33;
constexpr unsigned kSchemaColumn = 129;
constexpr unsigned kRuleColumn = 11;
constexpr unsigned kColumnNameColumn = 4002;
constexpr unsigned kOrderColumn = 6;

const char* const kDefine = "PDatastoreDefImpKYT::defineComponentTypeIndex";
const char* const kList = "PDatastoreDefImpKYT::listOrRetrieveCPIndexes";

// Digits `count` from `start` (0-based) of a text that holds at least
// start + count characters, as a decimal number.
long digitsAt(const TQString& text, unsigned start, unsigned count) {
    char part[8] = {};
    std::memcpy(part, static_cast<const char*>(text) + start, count);
    return std::strtol(part, nullptr, 10);
}

}  // namespace

long PDatastoreDefImpKYT::defineComponentTypeIndex(TQComponentTypeIndexDefKYT* index, short action) {
    _trace("+ PDatastoreDefImpKYT::defineComponentTypeIndex()");
    if (index == nullptr) throwUsageError(303, kDefine);
    TQDatastoreKYT* ds = connectedKYT(_datastore, kDefine);
    PTxManagerKYT* tx = sessionOfKYT(*ds).txManager();
    if (tx != nullptr && tx->getState() == PTxManagerKYT::TX_EXPLICIT)
        vloRaiseKYT<TQUsageError>(5048, kDefine);
    const int failure = action == 1 ? 3892 : 3893;
    char name[kIndexNameField];
    // The name travels in a field of 32 characters: cut, a drop could
    // remove another index.
    if (!copyFitKYT(name, kIndexNameField, index->getName())) vloRaiseNamedKYT<TQUsageError>(failure, kDefine, index->getName());
    short actionValue = action;
    short unique = index->isUnique() ? 1 : 0;
    int32_t compTypeId = static_cast<int32_t>(index->getComponentTypeId());
    short count = 0;
    tqCollection* attrs = index->getAttrs();
    runDefSpKYT(
        _datastore, kDefine, "KYTDEFINDEXONCOMP", 1,
        [&](PDefSpCallKYT& call) {
            checkConnected();
            PDefCollectionKYT::forEach<tqAttrDef>(attrs, [&](tqAttrDef* a) {
                auto* attr = static_cast<TQAttrDefKYT*>(a);
                call.parms->store(kGroupMemberId, static_cast<long>(attr->getGroupMemberId()));
                call.parms->store(kGroupId, static_cast<long>(attr->getGroupId()));
                call.parms->store(kIndexOrder, static_cast<short>(attr->getIndexOrder()));
                ++count;
            });
            call.statement->bind(10, actionValue, KYT::PARAM_IN, nullptr);
            call.statement->bindChar(11, name, kIndexNameField, KYT::PARAM_IN, nullptr);
            call.statement->bind(12, unique, KYT::PARAM_IN, nullptr);
            call.statement->bind(13, compTypeId, KYT::PARAM_INOUT, nullptr);
            call.statement->bind(14, count, KYT::PARAM_IN, nullptr);
            call.parms->bind(15, KYT::PARAM_IN);
        },
        [&](PDefSpCallKYT& call) {
            if (!call.failed()) return;
            switch (call.returnCode) {
                case 3605:
                case 3606:
                case 3616:
                case 3657:
                case 3688: vloRaiseLSKYT<TQUsageError>(static_cast<int>(call.returnCode), kDefine, call.returnCode, call.state);
                default: vloRaiseLSKYT<TQUsageError>(failure, kDefine, call.returnCode, call.state);
            }
        },
        nullptr);
    _trace("- PDatastoreDefImpKYT::defineComponentTypeIndex()");
    return compTypeId;
}

namespace {

// An index of the first row of its columns, still without them.
TQComponentTypeIndexDefKYT* newIndex(tqDatastore* datastore, int32_t compType, const char* rowName,
                                     const char* rowSchema, const char* rowRule) {
    auto* index = new TQComponentTypeIndexDefKYT(datastore);
    index->setComponentTypeId(compType);
    TQString name(rowName);
    name.strip();
    index->setName(name);
    index->setIndexSchema(rowSchema);
    TQString rule(rowRule);
    rule.strip();
    index->setUnique(rule == "U" || rule == "P");
    index->setAttrs(new TQSequentialCollection());
    return index;
}

// One column of an index as the attribute it stands for, with its order.
TQAttrDefKYT* indexColumn(tqDatastore* datastore, const char* rowColumn, const char* rowOrder) {
    auto* attr = new TQAttrDefKYT(datastore);
    TQString column(rowColumn);
    column.strip();
    // Only a name of the full "ATTR" + 5 + 5 digit form is read as ids;
    // anything shorter is a plain column name.
    if (column.length() < 14 || std::strncmp(column, "ATTR", 4) != 0) {
        attr->setAttrGroupMemberName(column);
        attr->setGroupId(0);
        attr->setGroupMemberId(0);
    } else {
        attr->setGroupId(digitsAt(column, 4, 5));
        attr->setGroupMemberId(digitsAt(column, 9, 5));
    }
    TQString order(rowOrder);
    order.strip();
    attr->setIndexOrder(order == "A" ? 0 : 1);
    return attr;
}

}  // namespace

TQAny& PDatastoreDefImpKYT::listOrRetrieveCPIndexes(TQAny& result, const char* indexName, short request,
                                                    long componentTypeId) {
    _trace("+ PDatastoreDefImpKYT::listOrRetrieveCPIndexes()");
    result = TQAny();
    checkConnected();
    int32_t compTypeParam = static_cast<int32_t>(componentTypeId);
    int32_t rowCompType = 0;
    char rowName[kNameColumn];
    char rowSchema[kSchemaColumn];
    char rowRule[kRuleColumn];
    short rowColumns = 0;
    char rowColumn[kColumnNameColumn];
    short rowPosition = 0;
    char rowOrder[kOrderColumn];

    TQSequentialCollection* list = nullptr;
    TQComponentTypeIndexDefKYT* current = nullptr;   // not yet in the list
    TQComponentTypeIndexDefKYT* retrieved = nullptr;
    auto dropAll = [&] {
        if (list != nullptr) {
            PPlainCollectionKYT::forEach<TQComponentTypeIndexDefKYT>(list, [](TQComponentTypeIndexDefKYT* i) { delete i; });
            delete list;
            list = nullptr;
        }
        if (current != retrieved) delete current;
        delete retrieved;
        current = retrieved = nullptr;
    };
    try {
        runDefSpKYT(
            _datastore, kList, "KYTLISTINDEXONCOMP", 0,
            [&](PDefSpCallKYT& call) {
                call.statement->bind(10, compTypeParam, KYT::PARAM_IN, nullptr);
                call.resultSet(11, 8);
            },
            [&](PDefSpCallKYT& call) {
                if (!call.failed()) return;
                if (call.returnCode == 3616 || call.returnCode == 3657 || call.returnCode == 3688)
                    vloRaiseLSKYT<TQUsageError>(static_cast<int>(call.returnCode), kList, call.returnCode, call.state);
                vloRaiseLSKYT<TQUsageError>(3981, kList, call.returnCode, call.state);
            },
            [&](PDefSpCallKYT& call) {
                KYT::ResultSet& rows = *call.rows;
                bindColumnsKYT(rows, rowCompType, rowName, rowSchema, rowRule, rowColumns, rowColumn, rowPosition,
                               rowOrder);
                auto next = [&] {
                    std::memset(rowName, 0, sizeof rowName);
                    std::memset(rowSchema, 0, sizeof rowSchema);
                    std::memset(rowRule, 0, sizeof rowRule);
                    std::memset(rowColumn, 0, sizeof rowColumn);
                    std::memset(rowOrder, 0, sizeof rowOrder);
                    return rows.next();
                };
                if (request == 1) list = new TQSequentialCollection();
                while (next()) {
                    if (request == 2 && !equalsIgnoreCase(rowName, indexName != nullptr ? indexName : "")) continue;
                    if (request != 1 && request != 2) break;
                    if (rowPosition == 1) {
                        if (request == 1 && current != nullptr) delete current;   // an index cut short
                        if (request == 2) {
                            delete retrieved;
                            retrieved = nullptr;
                        }
                        current = newIndex(_datastore, rowCompType, rowName, rowSchema, rowRule);
                        if (request == 2) retrieved = current;
                    }
                    if (current == nullptr) continue;
                    PDefCollectionKYT::add<tqAttrDef>(current->getAttrs(), indexColumn(_datastore, rowColumn, rowOrder));
                    if (rowPosition == rowColumns && request == 1) {
                        TQAny element(static_cast<void*>(current));
                        list->addElement(element);
                        current = nullptr;
                    }
                }
            });
    } catch (...) {
        dropAll();
        throw;
    }
    if (request == 1) {
        if (current != nullptr) delete current;
        result = TQAny(static_cast<tqCollection*>(list));
    } else if (request == 2 && retrieved != nullptr) {
        result = TQAny(static_cast<void*>(retrieved));
    }
    _trace("- PDatastoreDefImpKYT::listOrRetrieveCPIndexes()");
    return result;
}

tqCollection* PDatastoreDefImpKYT::listComponentTypeIndexes(const char* compTypeName) {
    long id = -1;
    if (compTypeName != nullptr) {
        id = _cache->retrieveID(5, compTypeName);
        if (id < 0)
            vloRaiseKYT<TQUsageError>(3898, "PDatastoreDefImpKYT::listComponentTypeIndexes", compTypeName);
    }
    TQAny result;
    listOrRetrieveCPIndexes(result, nullptr, 1, id);
    if (result.isNull() || result.value() == nullptr) return new TQSequentialCollection();
    return static_cast<tqCollection*>(result.value());
}
