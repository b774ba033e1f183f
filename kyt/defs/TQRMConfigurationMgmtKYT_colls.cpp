// Storage collections on the library server: KYTLISTCOLL lists them,
// KYTDEFINECOLL defines one, KYTDEFINEREPLRULES its replication rules, the
// pairs in a parameter block.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KYTDateTime.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDefSpCallKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "TQAdminDomainDefKYT.h"
#include "TQLogMessageInserts.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "TQSMSCollectionDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

using namespace parmelement;

namespace {

using Lock = std::lock_guard<os::RecursiveLock>;

// Buffer sizes count the terminator: the name column is bound with one byte less, so its last byte
// stays zero.
constexpr unsigned kNameColumn = 46;
constexpr unsigned kNameParam = 45;   // at most 44 characters
// Stands in wherever a collection carries no administrative domain.
constexpr long kDefaultDomain = 2;

// strip changes the string it is called on, so it works on a copy and the caller's name keeps its
// form.
TQString strippedName(const TQString& name) {
    TQString s = name;
    s.strip();
    return s;
}

long domainOf(TQSMSCollectionDefKYT* collection) {
    return collection->getAdminDomain() != nullptr ? collection->getAdminDomain()->getID() : kDefaultDomain;
}

}  // namespace

// Request selects the rows and the form of the answer. 1 gives all rows as definitions, 2 those
// whose name matches exactly, 4 the names alone as strings; each answers with a collection,
// possibly empty. 3 gives the first row and 5 the first whose stripped name matches, as a single
// definition, or an empty result when there is none. The caller owns the collection and its
// elements, or the definition, and must cast according to the request it made.
TQAny& TQRMConfigurationMgmtKYT::_listRetrieveSMSCollections(TQAny& result, const char* name, short request,
                                                            short smsCode, short rmCode, long domainCode) {
    const char* const operation = "TQRMConfigurationMgmtKYT::_listRetrieveSMSCollections";
    const bool tracing = _logger->isEnabled_trace();
    if (tracing) _logger->trace("+ TQRMConfigurationMgmtKYT::_listRetrieveSMSCollections()");
    // Emptied first, so a call that raises leaves no earlier pointer in the caller's result.
    result = TQAny();
    // These locals are bound to the statement or to its columns. They stand outside the lambdas
    // because they are used across more than one of them.
    int32_t domainValue = static_cast<int32_t>(domainCode);
    short rmValue = rmCode;
    short smsValue = smsCode;
    short rowRM = 0, rowCode = 0, prefetch = 0;
    int32_t rowDomain = 0;
    char userid[33], rowName[kNameColumn], created[40];
    const std::string wanted = name != nullptr ? name : "";
    const TQString wantedStripped = strippedName(TQString(wanted.c_str()));
    auto list = std::make_unique<TQSequentialCollection>();
    std::unique_ptr<TQSMSCollectionDefKYT> one;
    bool any = false;
    try {
        // The call is made of three steps: the first lambda binds the inputs, the second turns a
        // failed return code into an exception, the third reads the rows.
        runDefSpKYT(
            _ds, operation, "KYTLISTCOLL", 0,
            [&](PDefSpCallKYT& call) {
                // The order is domain, manager, collection, which differs from the order of this
                // method's own parameters.
                call.bindInputs(10, domainValue, rmValue, smsValue);
                call.resultSet(13, 7);
            },
            [&](PDefSpCallKYT& call) {
                if (call.failed()) vloRaiseLSKYT<TQUsageError>(3915, operation, call.returnCode, call.state);
            },
            [&](PDefSpCallKYT& call) {
                KYT::ResultSet& rows = *call.rows;
                KYT::Timestamp stamp(*call.handle->getConnection());
                rows.bind(1, rowRM);
                rows.bind(2, rowCode);
                rows.bind(3, userid, sizeof userid - 1);
                rows.bind(4, stamp);
                rows.bind(5, prefetch);
                rows.bind(6, rowDomain);
                rows.bind(7, rowName, kNameColumn - 1);
                // An unknown request reads no rows and leaves the result empty.
                if (request < 1 || request > 5) return;
                // Runs before every fetch, the first included, so a short value cannot keep the
                // tail of a longer one from the row before, and created is an empty string when a
                // row has no timestamp.
                auto clear = [&] {
                    std::memset(userid, 0, sizeof userid);
                    std::memset(rowName, 0, sizeof rowName);
                    std::memset(created, 0, sizeof created);
                };
                for (clear(); rows.next(); clear()) {
                    if (request == 4) {
                        // The name goes out as the server gave it, not stripped.
                        TQAny text(static_cast<void*>(new TQString(rowName)));
                        list->addElement(text);
                        any = true;
                        continue;
                    }
                    if (request == 2 && wanted != rowName) continue;
                    // Both sides are stripped here, while request 2 compares the names as they
                    // stand.
                    if (request == 5 && !(strippedName(TQString(rowName)) == wantedStripped)) continue;
                    if (!rows.isNull(4)) {
                        // A local array, as the call takes a writable format. Fields are filled
                        // with zeros, so a last part of 12 is written as 000012.
                        char format[] = "%4.4d-%2.2d-%2.2d-%2.2d.%2.2d.%2.2d.%6.6d";
                        stamp.getTimestampString(created, format);
                    }
                    auto c = std::make_unique<TQSMSCollectionDefKYT>(rowName, rowCode, rowRM, prefetch, userid, created);
                    // The domain carries the row's code and nothing else. It is handed to the
                    // definition and not deleted here.
                    auto* domain = new TQAdminDomainDefKYT();
                    domain->setID(rowDomain);
                    c->setAdminDomain(domain);
                    if (request == 3 || request == 5) {
                        // The first fit ends the read; later rows are not looked at.
                        one = std::move(c);
                        break;
                    }
                    // From here the list alone refers to the definition, so the handler below has
                    // to delete it if a later row raises.
                    TQAny element(static_cast<void*>(c.release()));
                    list->addElement(element);
                    any = true;
                }
            });
    } catch (...) {
        // The list holds untyped pointers, so its elements are deleted by hand, and the cast has
        // to match what the request put in: strings for 4, definitions otherwise. A single
        // definition is freed by its own pointer.
        if (request == 4) {
            std::unique_ptr<tqIterator> it(list->createIterator());
            while (it->more()) delete static_cast<TQString*>(it->next()->value());
        } else {
            std::unique_ptr<tqIterator> it(list->createIterator());
            while (it->more()) delete static_cast<TQSMSCollectionDefKYT*>(it->next()->value());
        }
        throw;
    }
    (void)any;
    // The callers cast the untyped pointer back to tqCollection, so it has to be converted to that
    // base before it loses its type. An empty list is still handed out, so these requests do not
    // answer with null.
    if (request == 1 || request == 2 || request == 4)
        result = TQAny(static_cast<void*>(static_cast<tqCollection*>(list.release())));
    else if (one) result = TQAny(static_cast<void*>(one.release()));
    if (tracing) _logger->trace("- TQRMConfigurationMgmtKYT::_listRetrieveSMSCollections()");
    return result;
}

// addSMSCollection passes action 1 and the delete methods pass 3. The answer is the collection
// code as it stands after the call, which is how a new collection learns its code.
short TQRMConfigurationMgmtKYT::_defineUpdateSMSCollection(TQSMSCollectionDefKYT* collection, short action, short,
                                                           long domainCode) {
    const char* const operation = "TQRMConfigurationMgmtKYT::_defineUpdateSMSCollection";
    const bool tracing = _logger->isEnabled_trace();
    if (tracing) _logger->trace("+ TQRMConfigurationMgmtKYT::_defineUpdateSMSCollection()");
    // The message depends on the action: 3913 for 1, 3914 for 2 and 3917 for the rest. The name
    // check and the failed call both use it.
    const int failure = action == 1 ? 3913 : action == 2 ? 3914 : 3917;
    const TQString name = strippedName(collection->getName());
    // The name is fitted before the call, so one of 44 characters passes and one of 45 raises with
    // nothing sent to the server.
    char nameValue[kNameParam];
    // A longer name would be cut to another collection's name.
    if (!copyFitKYT(nameValue, kNameParam, name)) vloRaiseNamedKYT<TQUsageError>(failure, operation, name);
    short actionValue = action;
    short rmValue = collection->getRMCode();
    short codeValue = collection->getSMSCollectionCode();
    short prefetch = collection->getPrefetchInd();
    int32_t domainValue = static_cast<int32_t>(domainCode);
    runDefSpKYT(
        _ds, operation, "KYTDEFINECOLL", 0,
        [&](PDefSpCallKYT& call) {
            call.bindInputs(10, actionValue, rmValue);
            // Bound in both directions: the code goes in with the collection and the server's
            // value comes back in the same variable.
            call.statement->bind(12, codeValue, KYT::PARAM_INOUT, nullptr);
            call.bindInputs(13, prefetch, domainValue);
            call.statement->bindVarchar(15, nameValue, kNameParam, KYT::PARAM_IN, nullptr);
        },
        [&](PDefSpCallKYT& call) {
            if (!call.failed()) return;
            int message = failure;
            // These return codes override the message chosen by action: 7027 on a delete raises
            // 3910, while an unlisted code on a delete keeps 3917.
            if (call.returnCode == 7010 || call.returnCode == 7027) message = 3910;
            else if (call.returnCode == 7023) message = 3917;
            vloRaiseLSKYT<TQUsageError>(message, operation, call.returnCode, call.state);
        },
        nullptr);
    if (tracing) _logger->trace("- TQRMConfigurationMgmtKYT::_defineUpdateSMSCollection()");
    return codeValue;
}

// Sends all the pairs in a single call. The action also picks the message raised on an unlisted
// failure; the collection is named by its manager code and its own code.
void TQRMConfigurationMgmtKYT::_defineUpdateReplicaRules(tqCollection* replicas, short action, short rmCode,
                                                         short smsCode) {
    const char* const operation = "TQRMConfigurationMgmtKYT::_defineUpdateReplicaRules";
    const bool tracing = _logger->isEnabled_trace();
    if (tracing) _logger->trace("+ TQRMConfigurationMgmtKYT::_defineUpdateReplicaRules()");
    // Tested first, so a missing or closed connection raises before anything is bound.
    if (_ds == nullptr || !_ds->isConnected())
        vloRaiseCore<TQDatastoreError>(310, operation, "");
    short actionValue = action;
    short rmValue = rmCode;
    short smsValue = smsCode;
    int32_t count = 0;
    runDefSpKYT(
        _ds, operation, "KYTDEFINEREPLRULES", 1,
        [&](PDefSpCallKYT& call) {
            call.bindInputs(10, actionValue, rmValue, smsValue);
            // Null replicas are allowed: the count stays 0 and the parameter block is bound with
            // nothing stored in it.
            if (replicas != nullptr) {
                std::unique_ptr<tqIterator> it(replicas->createIterator());
                while (it->more()) {
                    auto* pair = static_cast<TQRMSMSPairDefKYT*>(it->next()->value());
                    // Each pair is stored as manager code, then collection code. Three pairs make
                    // six stores and a count of 3.
                    call.parms->store(kReplRM, pair->getRMCode());
                    call.parms->store(kReplColl, pair->getSMSCode());
                    ++count;
                }
            }
            // The count and the block are bound after the loop, when the number of pairs is known
            // and all of them are stored.
            call.statement->bind(13, count, KYT::PARAM_IN, nullptr);
            call.parms->bind(14, KYT::PARAM_IN);
        },
        [&](PDefSpCallKYT& call) {
            // Any failed call is a failure, whatever the action: an update
            // answered with an unlisted code must not read as success.
            if (!call.failed()) return;
            TQLogMessageInserts inserts;
            inserts.insert(TQString(call.returnCode));
            inserts.insert(TQString("RM Code = ") + TQString(static_cast<long>(rmCode)));
            const PThrowSite site{operation};
            // The listed codes are tried first, each with its own message, and raised as
            // TQAlreadyExistException. Whatever is left falls through to the general TQException,
            // with 5214 for action 3 and 5213 for other actions.
            if (call.returnCode == 7010 || call.returnCode == 7027)
                vloRaise<TQAlreadyExistException>(PClsEnvKYT::gantryMsg(5210, static_cast<int>(call.returnCode)), 5210,
                                                  site, inserts, call.returnCode, call.state);
            if (call.returnCode == 7023)
                vloRaise<TQAlreadyExistException>(PClsEnvKYT::gantryMsg(5216, static_cast<int>(call.returnCode)), 5216,
                                                  site, inserts, call.returnCode, call.state);
            const int message = action == 3 ? 5214 : 5213;
            vloRaise<TQException>(PClsEnvKYT::gantryMsg(message, static_cast<int>(call.returnCode)),
                                  static_cast<unsigned long>(message), site, inserts, call.returnCode, call.state);
        },
        nullptr);
    if (tracing) _logger->trace("- TQRMConfigurationMgmtKYT::_defineUpdateReplicaRules()");
}

// Passes when every replica's collection exists and lies in the given domain, and raises at the
// first that does not. Nothing is written, so callers run it before they define anything. Null or
// empty replicas pass.
void TQRMConfigurationMgmtKYT::validateDomain(long domainCode, tqCollection* replicas) {
    const char* const operation = "TQRMConfigurationMgmtKYT::validateDomain";
    if (replicas == nullptr) return;
    std::unique_ptr<tqIterator> it(replicas->createIterator());
    while (it->more()) {
        auto* pair = static_cast<TQRMSMSPairDefKYT*>(it->next()->value());
        short rmCode = pair->getRMCode();
        // A manager code of 0 means that the pair names its manager instead, so the code is looked
        // up by name. It is kept in the local variable, and the pair is not changed.
        if (rmCode == 0) {
            TQAny found;
            _listRetrieveResourceMgrs(found, pair->getRMName(), 2, -1, -1);
            std::unique_ptr<TQResourceMgrDefKYT> rm(static_cast<TQResourceMgrDefKYT*>(found.value()));
            // A manager that does not exist is the caller's mistake, not a
            // reason to read through a null definition.
            if (rm == nullptr) vloRaiseNamedKYT<TQUsageError>(7184, operation, pair->getRMName());
            rmCode = rm->getRMCode();
        }
        TQAny found;
        // A pair with a collection code is read by that code with request 3. One with code 0 is
        // read by stripped name with request 5, among the collections of this manager.
        if (pair->getSMSCode() != 0) _listRetrieveSMSCollections(found, "", 3, pair->getSMSCode(), rmCode, -1);
        else _listRetrieveSMSCollections(found, pair->getSMSName(), 5, -1, rmCode, -1);
        std::unique_ptr<TQSMSCollectionDefKYT> collection(static_cast<TQSMSCollectionDefKYT*>(found.value()));
        // A collection that is missing and one in another domain raise the same message, with the
        // collection name taken from the pair.
        if (collection == nullptr || domainOf(collection.get()) != domainCode)
            vloRaiseNamedKYT<TQUsageError>(7184, operation, pair->getSMSName());
    }
}

// The order matters: replicas are validated before the server is changed, the definition yields
// the code that the replication rules need, and the cache is filled last, so a server call that
// raises leaves the cache as it was. The caller keeps its object and finds the new code in it.
void TQRMConfigurationMgmtKYT::addSMSCollection(TQSMSCollectionDefKYT* collection) {
    const char* const operation = "TQRMConfigurationMgmtKYT::addSMSCollection";
    if (collection == nullptr) throwUsageError(303, operation);
    Lock lock(_mutex);
    // The default is written into the caller's object, so the collection has a domain afterwards
    // too.
    if (collection->getAdminDomain() == nullptr) {
        auto* domain = new TQAdminDomainDefKYT();
        domain->setID(kDefaultDomain);
        collection->setAdminDomain(domain);
    }
    const long domain = domainOf(collection);
    tqCollection* replicas = collection->getReplica();
    const bool hasReplicas = replicas->cardinality() > 0;
    // The session is asked only when there are replicas, and the check runs only where the server
    // has administrative domains enabled.
    if (hasReplicas && sessionOfKYT(*connectedKYT(_ds, "TQRMConfigurationMgmtKYT::validateDomain")).ops().adminDomainEnabled()) validateDomain(domain, replicas);
    const short code = _defineUpdateSMSCollection(collection, 1, -1, domain);
    // Set before the copy for the cache is made, because the cache builds its index key from the
    // definition's own code.
    collection->setSMSCollectionCode(code);
    if (hasReplicas) _defineUpdateReplicaRules(replicas, 1, collection->getRMCode(), code);
    if (isCached() == 1) {
        // Cached as the server keeps it: under the stripped name.
        TQSMSCollectionDefKYT defined(*collection);
        const TQString name = strippedName(collection->getName());
        // The copy is renamed, so the caller's collection keeps its name as given.
        defined.setName(name);
        _cacheSMSCollection(name, &defined);
    }
}

// Works on the server alone: the cache is neither read nor changed.
void TQRMConfigurationMgmtKYT::updateReplicaRulesForSMSCollection(TQSMSCollectionDefKYT* collection) {
    if (collection == nullptr) throwUsageError(303, "TQRMConfigurationMgmtKYT::updateReplicaRulesForSMSCollection");
    tqCollection* replicas = collection->getReplica();
    if (replicas->cardinality() > 0 && sessionOfKYT(*connectedKYT(_ds, "TQRMConfigurationMgmtKYT::validateDomain")).ops().adminDomainEnabled()) validateDomain(domainOf(collection), replicas);
    // Sent even when there are no replicas, with a count of 0, whereas addSMSCollection leaves the
    // call out in that case.
    _defineUpdateReplicaRules(replicas, 2, collection->getRMCode(), collection->getSMSCollectionCode());
}

namespace {

// Takes over a listing: each definition gets an owner of its own and the collection object is
// freed. This relies on the collection not deleting its elements. Null gives an empty vector, so
// callers can loop without a test.
std::vector<std::unique_ptr<TQSMSCollectionDefKYT>> takeListing(tqCollection* list) {
    std::vector<std::unique_ptr<TQSMSCollectionDefKYT>> out;
    std::unique_ptr<tqCollection> owned(list);
    if (!owned) return out;
    std::unique_ptr<tqIterator> it(owned->createIterator());
    while (it->more()) out.emplace_back(static_cast<TQSMSCollectionDefKYT*>(it->next()->value()));
    return out;
}

}  // namespace

// Callers pass -1 for a limit they do not want. The listing comes straight from the server and
// belongs to the caller.
tqCollection* TQRMConfigurationMgmtKYT::_requestSMSCollections(long domainCode, short rmCode) {
    TQAny result;
    _listRetrieveSMSCollections(result, "", 1, -1, rmCode, domainCode);
    return static_cast<tqCollection*>(result.value());
}

tqCollection* TQRMConfigurationMgmtKYT::listSMSCollections() {
    Lock lock(_mutex);
    const bool cached = isCached() == 1;
    if (cached && _collListComplete) return _listCachedSMSCollections(-1);
    tqCollection* list = _requestSMSCollections(-1, -1);
    if (list == nullptr) return new TQSequentialCollection();
    // The cache stores copies, so the list can still be handed to the caller, who owns it.
    if (cached) _cacheListedSMSCollections(list);
    _collListComplete = 1;
    return list;
}

tqCollection* TQRMConfigurationMgmtKYT::listSMSCollections(short rmCode) {
    Lock lock(_mutex);
    const bool cached = isCached() == 1;
    // Only a complete cache knows every collection of a manager: one read
    // by code alone must not hide the manager's others.
    if (cached && _collListComplete) {
        // An empty answer is freed here and the server is asked after all.
        std::unique_ptr<tqCollection> held(_getSMSCollCacheByRMCode(rmCode));
        if (held->cardinality() > 0) return held.release();
    }
    tqCollection* list = _requestSMSCollections(-1, rmCode);
    if (list == nullptr) return new TQSequentialCollection();
    if (cached) _cacheListedSMSCollections(list);
    return list;
}

// The one-argument overloads differ by type alone: a long is a domain code, a short a manager
// code. An int literal fits both equally well, so the argument needs its exact type.
tqCollection* TQRMConfigurationMgmtKYT::listSMSCollections(long domainCode) {
    Lock lock(_mutex);
    const bool cached = isCached() == 1;
    // With a complete cache an empty answer for the domain is final, unlike the listing by
    // manager, which then goes on to the server.
    if (cached && _collListComplete) return _listCachedSMSCollections(domainCode);
    tqCollection* list = _requestSMSCollections(domainCode, -1);
    if (list == nullptr) return new TQSequentialCollection();
    if (cached) _cacheListedSMSCollections(list);
    return list;
}

// The lock covers both the name lookup and the listing; the overload called locks again, which the
// recursive mutex allows.
tqCollection* TQRMConfigurationMgmtKYT::listSMSCollections(const char* domainName) {
    Lock lock(_mutex);
    return listSMSCollections(_getAdminDomainCode(domainName));
}

// Filters the domain's listing by manager. If three are listed on managers 1, 1 and 2, asking for
// manager 2 keeps one, and the other two are freed with the vector.
tqCollection* TQRMConfigurationMgmtKYT::listSMSCollections(long domainCode, short rmCode) {
    Lock lock(_mutex);
    auto kept = std::make_unique<TQSequentialCollection>();
    bool any = false;
    for (auto& c : takeListing(listSMSCollections(domainCode))) {
        any = true;
        if (c->getRMCode() != rmCode) continue;
        TQAny element(static_cast<void*>(c.release()));
        kept->addElement(element);
    }
    // A domain that has collections, but none on this manager, gives an empty answer here. The
    // server is asked with both limits only when the domain listing came back empty.
    if (any) return kept.release();
    tqCollection* list = _requestSMSCollections(domainCode, rmCode);
    if (list == nullptr) return new TQSequentialCollection();
    if (isCached() == 1) _cacheListedSMSCollections(list);
    return list;
}

tqCollection* TQRMConfigurationMgmtKYT::listSMSCollections(const char* domainName, short rmCode) {
    Lock lock(_mutex);
    return listSMSCollections(_getAdminDomainCode(domainName), rmCode);
}

// Reads the names from the server, not from the cache. The caller owns the array and must release
// it with delete[]. No names gives null with a count of 0.
TQString* TQRMConfigurationMgmtKYT::_listSMSCollectionNames(long domainCode, short rmCode, long& count) {
    count = 0;
    TQAny result;
    _listRetrieveSMSCollections(result, "", 4, -1, rmCode, domainCode);
    std::unique_ptr<tqCollection> names(static_cast<tqCollection*>(result.value()));
    if (!names || names->cardinality() == 0) return nullptr;
    auto* out = new TQString[static_cast<size_t>(names->cardinality())];
    std::unique_ptr<tqIterator> it(names->createIterator());
    while (it->more()) {
        // Each string is freed once it has been copied into the array; the collection goes with
        // its own pointer.
        std::unique_ptr<TQString> name(static_cast<TQString*>(it->next()->value()));
        out[count++] = *name;
    }
    return out;
}

TQString* TQRMConfigurationMgmtKYT::listSMSCollectionNames(long& count) { return _listSMSCollectionNames(-1, -1, count); }

TQString* TQRMConfigurationMgmtKYT::listSMSCollectionNames(short rmCode, long& count) {
    return _listSMSCollectionNames(-1, rmCode, count);
}

TQString* TQRMConfigurationMgmtKYT::listSMSCollectionNames(long domainCode, long& count) {
    return _listSMSCollectionNames(domainCode, -1, count);
}

TQString* TQRMConfigurationMgmtKYT::listSMSCollectionNames(const char* domainName, long& count) {
    // Zeroed here as well, so the count is 0 even if the lookup of the domain name does not
    // return.
    count = 0;
    return _listSMSCollectionNames(_getAdminDomainCode(domainName), -1, count);
}

TQString* TQRMConfigurationMgmtKYT::listSMSCollectionNames(long domainCode, short rmCode, long& count) {
    return _listSMSCollectionNames(domainCode, rmCode, count);
}

TQString* TQRMConfigurationMgmtKYT::listSMSCollectionNames(const char* domainName, short rmCode, long& count) {
    count = 0;
    return _listSMSCollectionNames(_getAdminDomainCode(domainName), rmCode, count);
}

// One name can stand for collections on several managers, so the answer is a collection, empty
// rather than null when there are none. Either way the caller owns it and its elements.
tqCollection* TQRMConfigurationMgmtKYT::retrieveSMSCollection(const char* collectionName) {
    Lock lock(_mutex);
    const bool cached = isCached() == 1;
    if (cached) {
        CollectionList* held = _getCachedSMSCollections(collectionName);
        // A name that is not held does not prove that it is missing on the server, so the method
        // goes on to ask.
        if (held != nullptr && !held->empty()) {
            auto* out = new TQSequentialCollection();
            for (const auto& c : *held) {
                TQAny element(static_cast<void*>(new TQSMSCollectionDefKYT(*c)));
                out->addElement(element);
            }
            return out;
        }
    }
    TQAny result;
    _listRetrieveSMSCollections(result, collectionName, 2, -1, -1, -1);
    auto* list = static_cast<tqCollection*>(result.value());
    if (list == nullptr) return new TQSequentialCollection();
    // Stored under the name asked for, replacing what was held under it unless the number is the
    // same.
    if (cached) _cacheSMSCollections(collectionName, list);
    return list;
}

void TQRMConfigurationMgmtKYT::delSMSCollection(const char* collectionName) {
    Lock lock(_mutex);
    // Retrieving may itself put the name into the cache, so the cache can be cleared only after
    // this loop. A delete that raises leaves the remaining collections alone and the cached name
    // in place.
    for (auto& c : takeListing(retrieveSMSCollection(collectionName)))
        _defineUpdateSMSCollection(c.get(), 3, c->getSMSCollectionCode(), domainOf(c.get()));
    if (isCached() == 1) _uncacheSMSCollections(collectionName);
}

// Deletes the collections of this name that are on the given manager; those on other managers are
// read but stay on the server.
void TQRMConfigurationMgmtKYT::delSMSCollection(const char* collectionName, short rmCode) {
    Lock lock(_mutex);
    for (auto& c : takeListing(retrieveSMSCollection(collectionName)))
        if (c->getRMCode() == rmCode)
            _defineUpdateSMSCollection(c.get(), 3, c->getSMSCollectionCode(), domainOf(c.get()));
    if (isCached() == 1) _uncacheSMSCollection(collectionName, rmCode);
}

void TQRMConfigurationMgmtKYT::delSMSCollectionByRMCode(long domainCode, short rmCode) {
    Lock lock(_mutex);
    long domain = domainCode;
    const bool cached = isCached() == 1;
    // The listing is taken over as separate copies before the loop starts, so removing cache
    // entries inside it does not disturb the iteration.
    for (auto& c : takeListing(listSMSCollections(domainCode, rmCode))) {
        // The collection's own domain goes before the one asked for.
        if (c->getAdminDomain() != nullptr) domain = c->getAdminDomain()->getID();
        _defineUpdateSMSCollection(c.get(), 3, c->getSMSCollectionCode(), domain);
        // Removed after each delete rather than at the end, so if a later one raises, the cache no
        // longer offers those already gone.
        if (cached) _uncacheSMSCollection(c->getName(), rmCode);
    }
}
