// The definition queries: the query text of each command, its evaluation
// with the retrieve options and projection of a query option, the search of
// a fetched collection, and the lookups that the caches answer first.
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "PClsEnv.h"
#include "PClsEnvKYT.h"
#include "PDocRoutingCacheKYT.h"
#include "PRoutingDDOKYT.h"
#include "PRoutingGuardKYT.h"
#include "PRoutingLookupKYT.h"
#include "PSessionKYT.h"
#include "TQDDO.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQNVPair.h"
#include "TQPid.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

// The leading decimal number of a key (an optional sign and digits), as
// atol reads it; 0 when there is none.
long keyNumber(const char* key) { return key != nullptr ? std::atol(key) : 0; }

enum Category { NONE, PROCESSES, NODES, LISTS };

Category categoryOf(int command) {
    switch (command) {
        case 1: case 2: case 7: case 10: return PROCESSES;
        case 3: case 4: case 8: case 11: case 13: return NODES;
        case 5: case 6: case 9: case 12: return LISTS;
        default: return NONE;
    }
}

bool byName(int command) { return command == 1 || command == 3 || command == 5 || (command >= 7 && command <= 9); }

}  // namespace

TQString TQDocRoutingServiceMgmtKYT::_constructQuery(int queryCommand, const char* key) {
    return routing::definitionQuery(queryCommand, key, _record->lsLevel == 2);
}

tqCollection* TQDocRoutingServiceMgmtKYT::_query(TQString query, long queryOption) {
    const char* itemType = nullptr;
    std::vector<const char*> paths;
    const bool level2 = _record->lsLevel == 2;
    switch (queryOption) {
        case 1:
        case 2:
            break;
        case 3: itemType = "ROUTINGPROCESS"; paths = {"TQ_KYT_ALL_ATTRS", "PROCESSNAME"}; break;
        case 4: itemType = "WORKNODE"; paths = {"TQ_KYT_ALL_ATTRS", "WORKNODENAME"}; break;
        case 5: itemType = "WORKLIST"; paths = {"TQ_KYT_ALL_ATTRS", "WORKLISTNAME"}; break;
        case 6:
            itemType = "ROUTINGPROCESS";
            paths = {"TQ_KYT_ALL_ATTRS", "ROUTINGSTEPS/TQ_KYT_ALL_ATTRS"};
            if (level2) paths.push_back("PROCESSDIAG/TQ_KYT_ALL_ATTRS");
            break;
        case 7:
        case 8:
            itemType = "WORKNODE";
            paths = {"TQ_KYT_ALL_ATTRS", "COLLRESUMELIST/TQ_KYT_ALL_ATTRS"};
            if (level2) paths.push_back("CONTDATADEF/TQ_KYT_ALL_ATTRS");
            break;
        default:
            vloRaise<TQException>(PClsEnvKYT::gantryMsg(3657) + " QPARAMS", 3657,
                                  routing::mgmtSite("TQDocRoutingServiceMgmtKYT::_query", __LINE__));
    }
    // The arrays and the path collection live for the call only.
    TQSequentialCollection pathList;
    for (const char* path : paths) pathList.addElement(TQAny(TQString(path)));
    TQNVPair projection[1];
    TQNVPair options[5];
    int n = 0;
    if (itemType == nullptr) {
        options[n++] = TQNVPair("RETRIEVE_OPTION", TQAny(static_cast<short>(queryOption == 1 ? 4 : 32)));
    } else {
        projection[0] = TQNVPair(itemType, TQAny(static_cast<tqCollection*>(&pathList)));
        options[n++] = TQNVPair("RETRIEVE_OPTION", TQAny(2L));
        options[n++] = TQNVPair("PROJECTION_LIST_SIZE", TQAny(1L));
        options[n++] = TQNVPair("PROJECTION_LIST", TQAny(static_cast<void*>(projection)));
    }
    options[n] = TQNVPair("End", TQAny(0L));
    TQAny answer = baseOfKYT(_datastore)->evaluate(query, 7, options);
    return static_cast<tqCollection*>(answer);
}

TQDDO* TQDocRoutingServiceMgmtKYT::_findDDOByValue(tqCollection* ddos, const char* attrName, const char* value) {
    if (ddos == nullptr || attrName == nullptr || value == nullptr) return nullptr;
    TQString attr(attrName);
    attr.upperCase();
    const bool byItemId = attr == "ITEMID";
    std::unique_ptr<tqIterator> it(ddos->createIterator());
    while (it->more()) {
        TQDDO* ddo = routing::ddoOf(it->next());
        if (ddo == nullptr) continue;
        if (byItemId) {
            if (routing::itemIdOf(ddo) == value) return ddo;
            continue;
        }
        const unsigned short id = ddo->dataId(attrName);
        if (id < 1) continue;
        if (anyToTrimmedString(ddo->getData(id)) == value) return ddo;
    }
    return nullptr;
}

tqCollection* TQDocRoutingServiceMgmtKYT::_cachedQuery(int cachePolicy, int queryCommand, const char* key,
                                                       int queryOption) {
    // A listing of all work nodes under any other key is refused before a
    // cache could answer it.
    if (queryCommand == 13 && (key == nullptr || std::string(key) != "-1")) _constructQuery(queryCommand, key);
    const bool cached = _isCached();
    const Category category = categoryOf(queryCommand);
    PTQDDOCache* cache = category == PROCESSES ? _record->processCache
                         : category == NODES   ? _record->workNodeCache
                         : category == LISTS   ? _record->workListCache
                                               : nullptr;
    // The type mask of a listing. A number that does not fit a bit of the
    // mask names no type: such a listing is neither answered from nor
    // entered under any mask.
    long mask = 0;
    bool masked = false;
    if (queryCommand == 2 || queryCommand == 10 || queryCommand == 4 || queryCommand == 11) {
        const long number = keyNumber(key);
        masked = true;
        if (_record->lsLevel == 2 && number >= 0)
            mask = number <= 30 ? 1L << number : 0;
        else
            mask = category == PROCESSES ? 3 : 67;
    } else if (queryCommand == 6 || queryCommand == 12) {
        masked = true;
        mask = 1;
    } else if (queryCommand == 13) {
        masked = true;
        mask = 127;
    }
    if (cached && cachePolicy == 1 && cache != nullptr) {
        if (byName(queryCommand)) {
            if (TQDDO* hit = cache->getByName(key)) {
                auto* out = new TQSequentialCollection();
                out->setName(DDO_CACHE_NAME);
                out->addElement(TQAny(static_cast<tqDataObjectBase*>(hit)));
                return out;
            }
        } else if (masked && mask != 0 && cache->isCached(mask)) {
            return cache->returnCache(mask);
        }
    }
    tqCollection* answer = _query(_constructQuery(queryCommand, key), queryOption);
    if (!cached || cache == nullptr || (queryCommand >= 7 && queryCommand <= 12)) return answer;
    try {
        switch (queryCommand) {
            case 1:
            case 3:
            case 5:
                cache->adjustCache(answer, 1, 0);
                break;
            case 2:
            case 4:
                if (mask != 0) cache->flushCache(mask);
                cache->adjustCache(answer, 1, mask);
                break;
            case 6:
                cache->flushCache();
                cache->adjustCache(answer, 1, 1);
                break;
            case 13:
                cache->flushCache(127);
                cache->adjustCache(answer, 1, 127);
                break;
            default:
                break;
        }
    } catch (...) {
        routing::releaseLookup(answer);
        throw;
    }
    return answer;
}

TQPid* TQDocRoutingServiceMgmtKYT::_retrievePid(int cachePolicy, int queryCommand, const char* key, int) {
    tqCollection* found = nullptr;
    return routing::guarded(
        routing::mgmtSite("TQDocRoutingServiceMgmtKYT::_retrievePid", __LINE__),
        [&]() -> TQPid* {
            found = _cachedQuery(cachePolicy, queryCommand, key, 1);
            TQDDO* first = routing::firstDDO(found);
            TQPid* pid = nullptr;
            if (first != nullptr && first->getPidObject() != nullptr) pid = const_cast<TQPid*>(first->getPidObject())->clone();
            routing::releaseLookup(found);
            found = nullptr;
            return pid;
        },
        [&] { routing::releaseLookup(found); });
}

TQString* TQDocRoutingServiceMgmtKYT::_queryNames(int cachePolicy, int queryCommand, const char* key,
                                                  int queryOption, long& count) {
    tqCollection* found = nullptr;
    TQString* names = nullptr;
    return routing::guarded(
        routing::mgmtSite("TQDocRoutingServiceMgmtKYT::_queryNames", __LINE__),
        [&]() -> TQString* {
            found = _cachedQuery(cachePolicy, queryCommand, key, queryOption);
            if (routing::isEmpty(found)) {
                routing::releaseLookup(found);
                found = nullptr;
                return nullptr;
            }
            const char* attr = queryCommand == 10   ? "PROCESSNAME"
                               : queryCommand == 11 ? "WORKNODENAME"
                               : queryCommand == 12 ? "WORKLISTNAME"
                                                    : nullptr;
            names = new TQString[found->cardinality()];
            long filled = 0;
            std::unique_ptr<tqIterator> it(found->createIterator());
            while (attr != nullptr && it->more()) {
                TQDDO* ddo = routing::ddoOf(it->next());
                names[filled++] = ddo != nullptr ? getDataAsString(ddo, attr) : TQString("");
            }
            it.reset();
            count = filled;
            routing::releaseLookup(found);
            found = nullptr;
            return std::exchange(names, nullptr);
        },
        [&] {
            delete[] names;
            routing::releaseLookup(found);
        });
}
