/*
 * Serves the extension calls of a TQDatastoreKYT: links and folders, check-out state, moves, and
 * tables of common privileges. Calls that need the datastore get it from _require, which raises
 * 458 until setDatastore has succeeded. Link and folder calls then share one kept worker, and the
 * others go to the datastore itself. Privilege tables are first marked as not held and then filled
 * from server codes. For an item, the codes come from compiled ACLs read through a replaceable
 * source and kept until the session, datastore or source changes.
 */
#include "TQDatastoreExtKYT.h"

#include <cstdint>

#include "PACLMgmtImpKYT.h"
#include "PConnectHandleKYT.h"
#include "PKeyCollection.h"
#include "PLinkCRUDKYT.h"
#include "PLogManagerKYT.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQCommonPrivilege.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQConfigurationMgmtKYT.h"
#include "TQDDO.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLSCfgDefKYT.h"
#include "TQLSConfigurationMgmtKYT.h"
#include "TQLinkCollection.h"
#include "TQPid.h"
#include "TQSequentialCollection.h"

namespace {

const char* const kName = "DATASTORE_EXTENSION";

// The names that listFunctions returns and isSupported compares against. The count is taken from
// the array's size, so a new entry needs no other change in those two.
const char* const kFunctions[] = {"getCommonPrivilege", "addLink",          "removeLink",
                                  "checkIn",            "checkOut",         "moveObject",
                                  "isCheckedOut",       "checkedOutUserid", "addToFolder",
                                  "removeFromFolder",   "getFoldersContainingDDO", "removeLinks",
                                  "getCommonItemPrivilege", "changePassword", "retrieveFormOverlay"};

// Server privilege code to the common codes it grants.
struct Grant {
    // A code as it occurs in the connection's privileges or in a compiled ACL.
    long server;
    std::vector<long> common;
};

// Built once, on the first call, and then shared. Different server codes may grant the same common
// code: 125 and 224 both grant 31. Codes 129, 133 and 134 have no entry, because they count only
// in the combinations that translatePrivileges tests.
const std::vector<Grant>& grants() {
    static const std::vector<Grant> table = {
        {121, {70}}, {122, {77}}, {123, {69}}, {124, {28}}, {125, {31}}, {126, {75}}, {127, {27}}, {128, {32}},
        {130, {73}}, {135, {33}}, {137, {74}}, {139, {46}}, {140, {44}}, {141, {34}}, {142, {35}}, {143, {43}},
        {144, {71}}, {145, {76}}, {224, {31}}, {700, {47}}, {701, {2}},  {702, {48}}, {703, {29}}, {704, {63}},
        {705, {64}}, {706, {1}},  {707, {6, 52, 53}}, {708, {4}}, {709, {5}},
        {710, {7, 17, 18, 19, 20, 21, 22, 23}},
        {711, {8, 9, 10, 11, 12, 13, 14, 15, 16, 62, 50, 51}},
        {712, {66}}, {713, {65}}, {714, {67, 55, 54}}, {715, {41}}, {716, {68}}, {717, {26}},
        {800, {800, 34, 35, 36, 37, 42, 43, 44, 45, 46}},
        {802, {802, 46}}, {900, {101}}, {905, {106}}, {906, {107}}, {907, {108}}, {908, {109}}};
    return table;
}

bool holds(const std::vector<long>& codes, long code) {
    for (long c : codes)
        if (c == code) return true;
    return false;
}

// The vector's elements are numbers stored in pointer form. They are converted back and must never
// be dereferenced. A null vector gives an empty list.
std::vector<long> codesOf(PVector* vector) {
    std::vector<long> out;
    for (unsigned long i = 0; vector != nullptr && i < vector->size(); ++i)
        out.push_back(static_cast<long>(reinterpret_cast<intptr_t>((*vector)[i])));
    return out;
}

}  // namespace

// ---------------------------------------------------------------- privilege source

PExtPrivilegeSourceKYT::~PExtPrivilegeSourceKYT() = default;

// Copies the server's table into plain values keyed by ACL code, so that nothing in the result
// depends on the collection. No table gives an empty map, which means no privileges for any ACL.
std::map<long, std::vector<long>> PExtPrivilegeSourceKYT::listCompiledACL(TQDatastoreKYT* ds, const char* userName) {
    std::map<long, std::vector<long>> out;
    PACLMgmtImpKYT acls(ds);
    std::unique_ptr<PKeyLongCollection> table(acls.listCompiledACL(userName));
    if (table == nullptr) return out;
    PKeyLongCollection::Cursor cursor(*table);
    for (int valid = cursor.setToFirst(); valid; valid = cursor.setToNext()) {
        // The vectors are owned by this loop: each is freed once its codes are copied.
        auto* vector = static_cast<PVector*>(cursor.element());
        out[table->keyAt(cursor)] = codesOf(vector);
        delete vector;
    }
    return out;
}

bool PExtPrivilegeSourceKYT::retrieveConfigParameters(TQDatastoreKYT* ds, short& bindingLevel, TQString& libraryACLName) {
    auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
    auto* management = static_cast<TQConfigurationMgmtKYT*>(def->datastoreAdmin()->configurationManagement());
    std::unique_ptr<TQLSCfgDefKYT> config(management->lsConfigurationMgmt()->retrieveConfigParameters());
    // Both output arguments keep their old values when there is no configuration, and the caller
    // must look at the result before using them.
    if (config == nullptr) return false;
    bindingLevel = config->getACLBindingLevel();
    libraryACLName = config->getLibraryACLName();
    return true;
}

// ---------------------------------------------------------------- identity

TQDatastoreExtKYT::TQDatastoreExtKYT()
    : _log(PLogManagerKYT::makeLogManager("TQDatastoreExtKYT")), _source(std::make_unique<PExtPrivilegeSourceKYT>()) {}

TQDatastoreExtKYT::TQDatastoreExtKYT(tqDatastore* ds)
    : _log(PLogManagerKYT::makeLogManager("TQDatastoreExtKYT")), _source(std::make_unique<PExtPrivilegeSourceKYT>()) {
    // Raises for a null or foreign datastore, so an object made with this constructor has a
    // datastore from the start.
    setDatastore(ds);
}

TQDatastoreExtKYT::~TQDatastoreExtKYT() {
    // The worker was made for the datastore and goes first, while the other members still exist.
    _linkWorker.reset();
}

// The name is fixed, so each attempt to set one is refused with 341.
void TQDatastoreExtKYT::setName(const char*) {
    vloRaiseCore<TQXDOError>(341, "TQDatastoreExtKYT::setName");
}

TQString TQDatastoreExtKYT::getName() const { return TQString(kName); }

tqDatastore* TQDatastoreExtKYT::getDatastore() { return _ds; }

void TQDatastoreExtKYT::setDatastore(tqDatastore* ds) {
    // Nothing changes before the datastore is known to be ours.
    if (ds == nullptr) vloRaiseCore<TQXDOError>(458, "TQDatastoreExtKYT::setDatastore");
    // Both the reported type and the actual class must match, because the class is used through
    // the cast pointer from here on.
    auto* kyt = dynamic_cast<TQDatastoreKYT*>(ds);
    if (!(ds->datastoreType() == "KYT") || kyt == nullptr)
        vloRaiseCore<TQXDOError>(342, "TQDatastoreExtKYT::setDatastore", "");
    // The new log manager is made before the old one is released, so a failure here leaves the
    // object as it was.
    PLogManagerKYT* fresh = PLogManagerKYT::makeLogManager("TQDatastoreExtKYT", ds);
    _log.reset(fresh);
    // The worker and the cached privileges belong to the former datastore and must not serve
    // another. Setting the same datastore again keeps them and renews only the log manager.
    if (kyt != _ds) {
        _linkWorker.reset();
        _cacheSession = "";
        _haveTable = _haveConfig = false;
        _compiledACL.clear();
    }
    _ds = kyt;
    tqDatastoreExt::setDatastore(ds);
}

void TQDatastoreExtKYT::setPrivilegeSource(std::unique_ptr<PExtPrivilegeSourceKYT> source) {
    // Null brings back the default source, so _source can be used without a null test. What was
    // cached came from the former source and is dropped with it.
    _source = source != nullptr ? std::move(source) : std::make_unique<PExtPrivilegeSourceKYT>();
    _haveTable = _haveConfig = false;
    _compiledACL.clear();
}

TQDatastoreKYT* TQDatastoreExtKYT::_require(const char* function) {
    if (_ds == nullptr) vloRaiseCore<TQXDOError>(458, function);
    return _ds;
}

int TQDatastoreExtKYT::isSupported(const char* functionName) {
    long count = 0;
    // The array comes from new[] and is owned here, so the array form of unique_ptr is needed to
    // free it. A null name matches nothing and gives 0.
    std::unique_ptr<TQString[]> names(listFunctions(count));
    for (long i = 0; functionName != nullptr && i < count; ++i)
        if (names[static_cast<size_t>(i)] == functionName) return 1;
    return 0;
}

TQString* TQDatastoreExtKYT::listFunctions(long& count) {
    count = static_cast<long>(sizeof kFunctions / sizeof kFunctions[0]);
    // The caller owns the array and frees it with delete[].
    auto* names = new TQString[static_cast<size_t>(count)];
    for (long i = 0; i < count; ++i) names[i] = kFunctions[i];
    return names;
}

// ---------------------------------------------------------------- links and folders

PLinkCRUDKYT* TQDatastoreExtKYT::_links(const char* function) {
    // Tested first, so that a missing datastore is reported under the caller's function name
    // before a worker is made. A kept worker always belongs to the current _ds, because
    // setDatastore drops it on a change. The returned pointer is only lent.
    TQDatastoreKYT* ds = _require(function);
    // No manager is given: the worker takes the datastore's for the calling
    // thread at each call.
    if (_linkWorker == nullptr) _linkWorker = std::make_unique<PLinkCRUDKYT>(ds, 1, nullptr);
    return _linkWorker.get();
}

void TQDatastoreExtKYT::addLink(TQLink* link) { _links("TQDatastoreExtKYT::addLink")->createLink(link); }

void TQDatastoreExtKYT::removeLink(TQLink* link) { _links("TQDatastoreExtKYT::removeLink")->deleteLink(link); }

void TQDatastoreExtKYT::removeLinks(tqCollection* links) {
    PLinkCRUDKYT* worker = _links("TQDatastoreExtKYT::removeLinks");
    auto* typed = dynamic_cast<TQLinkCollection*>(links);
    // The cast gives null both for a null argument and for a collection of another kind. Only the
    // second is refused here; a null argument goes on to the worker.
    if (links != nullptr && typed == nullptr) throwUsageError(303, "TQDatastoreExtKYT::removeLinks", "");
    worker->deleteLinks(typed);
}

void TQDatastoreExtKYT::addToFolder(tqDataObject* folder, tqDataObject* member) {
    PLinkCRUDKYT* worker = _links("TQDatastoreExtKYT::addToFolder");
    // An object that is no TQDDO reaches the worker as null, the same as a missing one. This also
    // holds for removeFromFolder and getFoldersContainingDDO.
    worker->createKYTFolderRelationship(dynamic_cast<TQDDO*>(folder), dynamic_cast<TQDDO*>(member));
}

void TQDatastoreExtKYT::removeFromFolder(tqDataObject* folder, tqDataObject* member) {
    PLinkCRUDKYT* worker = _links("TQDatastoreExtKYT::removeFromFolder");
    worker->deleteKYTFolderRelationship(dynamic_cast<TQDDO*>(folder), dynamic_cast<TQDDO*>(member));
}

TQSequentialCollection* TQDatastoreExtKYT::getFoldersContainingDDO(tqDataObject* ddo) {
    return _links("TQDatastoreExtKYT::getFoldersContainingDDO")->GetFoldersContainingDDO(dynamic_cast<TQDDO*>(ddo));
}

// ---------------------------------------------------------------- check-in state

// The datastore makes a worker for each call with the manager it gives the
// calling thread then: a worker kept from the first call would go on using
// the manager of that caller's thread, or of an ended session.
int TQDatastoreExtKYT::isCheckedOut(tqDataObject* ddo) {
    return _require("TQDatastoreExtKYT::isCheckedOut")->isCheckedOut(ddo);
}

TQString TQDatastoreExtKYT::checkedOutUserid(tqDataObject* ddo) {
    return _require("TQDatastoreExtKYT::checkedOutUserid")->checkedOutUserid(ddo);
}

void TQDatastoreExtKYT::checkOut(tqDataObject* ddo) { _require("TQDatastoreExtKYT::checkOut")->checkOut(ddo); }

void TQDatastoreExtKYT::checkIn(tqDataObject* ddo) { _require("TQDatastoreExtKYT::checkIn")->checkIn(ddo); }

// ---------------------------------------------------------------- datastore calls

void TQDatastoreExtKYT::moveObject(tqDataObject* source, tqDataObject* destination, long options) {
    _require("TQDatastoreExtKYT::moveObject")->moveObject(source, destination, options);
}

void TQDatastoreExtKYT::moveObject(tqDataObject* ddo, const char* destinationItemType) {
    _require("TQDatastoreExtKYT::moveObject")->moveObject(ddo, destinationItemType);
}

void TQDatastoreExtKYT::changePassword(const char* userId, const char* oldPassword, const char* newPassword) {
    // The texts are handed on untouched and never written to a trace.
    _require("TQDatastoreExtKYT::changePassword")->changePassword(userId, oldPassword, newPassword);
}

tqXDO* TQDatastoreExtKYT::retrieveFormOverlay(const char* name) {
    TQDatastoreKYT* ds = _require("TQDatastoreExtKYT::retrieveFormOverlay");
    try {
        return ds->retrieveFormOverlay(name);
    } catch (TQException& e) {
        // The location is added to a copy, and that copy is both logged and thrown.
        TQException again(e);
        again.addLocation(vloLocation("TQDatastoreExtKYT::retrieveFormOverlay"));
        if (_log->isEnabled_error()) _log->error(again.text(0));
        throw again;
    }
}

// ---------------------------------------------------------------- privileges

void TQDatastoreExtKYT::markKnownCodes(TQCommonPrivilege& table) {
    // Gives the codes 1 to 77, 101 to 114, 800 and 802 a definite "not held". Others, such as 78,
    // keep what the new table says of them. Must run before translatePrivileges, whose grants it
    // would otherwise overwrite.
    for (long code = 1; code <= 77; ++code) table.setAuthorization(code, TQCommonPrivilege::NOT_HELD);
    for (long code = 101; code <= 114; ++code) table.setAuthorization(code, TQCommonPrivilege::NOT_HELD);
    table.setAuthorization(800, TQCommonPrivilege::NOT_HELD);
    table.setAuthorization(802, TQCommonPrivilege::NOT_HELD);
}

// Only ever sets codes to held, so neither the order of the codes nor duplicates matter, and a
// code without an entry grants nothing. Server code 707 alone sets 6, 52 and 53.
void TQDatastoreExtKYT::translatePrivileges(TQCommonPrivilege& table, const std::vector<long>& codes) {
    for (long code : codes)
        for (const Grant& grant : grants())
            if (grant.server == code)
                for (long common : grant.common) table.setAuthorization(common, TQCommonPrivilege::HELD);
    // These common codes need several server codes at once. With 129, 130 and 133, this sets 38
    // and the last test sets 72, while 130 has already set 73 through the table. With 129 and 133
    // alone only 72 is set.
    if (holds(codes, 129) && holds(codes, 130) && holds(codes, 133)) table.setAuthorization(38, TQCommonPrivilege::HELD);
    if (holds(codes, 129) && holds(codes, 130) && holds(codes, 134)) table.setAuthorization(39, TQCommonPrivilege::HELD);
    if (holds(codes, 133) && holds(codes, 129)) table.setAuthorization(72, TQCommonPrivilege::HELD);
}

TQCommonPrivilege* TQDatastoreExtKYT::getCommonPrivilege() {
    TQDatastoreKYT* ds = _require("TQDatastoreExtKYT::getCommonPrivilege");
    // The privileges are read from the live connection, so a call without one is refused with 310.
    if (ds->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "TQDatastoreExtKYT::getCommonPrivilege", "");
    TQHandle* handle = ds->handle("DSKYT");
    auto* connect = handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
    PVector* privileges = connect != nullptr ? connect->getPrivileges() : nullptr;
    // Null tells the caller that no privileges are known, which differs from a table in which
    // nothing is held. A returned table belongs to the caller.
    if (privileges == nullptr) return nullptr;
    auto table = std::make_unique<TQCommonPrivilege>();
    markKnownCodes(*table);
    translatePrivileges(*table, codesOf(privileges));
    return table.release();
}

void TQDatastoreExtKYT::_checkSession() {
    // Uses _ds without a test, so callers must have passed _require. The line break keeps user
    // name and session id apart: "ab" with "c" and "a" with "bc" would otherwise give the same
    // key. Without a connection the key is the user name and the line break alone.
    TQString session = TQString(static_cast<const char*>(_ds->userName())) + "\n";
    TQHandle* handle = _ds->isConnected() ? _ds->handle("DSKYT") : nullptr;
    auto* connect = handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
    if (connect != nullptr) session += connect->getSessionId();
    if (session == _cacheSession) return;
    // A new session, perhaps of another user: what was read for the old one
    // no longer holds.
    _cacheSession = session;
    // Clearing both flags makes the next use read the configuration and the compiled ACLs again.
    _haveTable = _haveConfig = false;
    _compiledACL.clear();
}

TQString TQDatastoreExtKYT::_itemTypeViewACL(const TQString& objectType, short bindingLevel, int& itemLevelFlag) {
    // -1 means the flag was not looked up or could not be found. It differs from 0, for which the
    // view's ACL applies, and from 1, for which the caller takes the item's own.
    itemLevelFlag = -1;
    std::string type = static_cast<const char*>(objectType);
    const std::string::size_type semi = type.rfind(';');
    // Only the part after the last semicolon names the type here: "A;Claim" becomes "Claim". A
    // type that ends in a semicolon leaves nothing and gives no ACL name.
    if (semi != std::string::npos) type = type.substr(semi + 1);
    auto* def = static_cast<TQDatastoreDefKYT*>(_ds->datastoreDef());
    if (def == nullptr || type.empty()) return TQString("");
    std::unique_ptr<TQComponentTypeViewDefKYT> view(def->retrieveComponentTypeView(type.c_str()));
    if (view == nullptr) return TQString("");
    // At level 2 the item type decides. Its flag must be exactly 0 for the view's ACL to be used;
    // any other value, -1 included, returns no name and leaves the decision to the caller.
    if (bindingLevel == 2) {
        std::unique_ptr<tqEntityDef> entity(def->retrieveEntity(view->getItemTypeId()));
        auto* itemType = dynamic_cast<TQItemTypeDefKYT*>(entity.get());
        itemLevelFlag = itemType != nullptr ? itemType->getItemLevelACLFlag() : -1;
        if (itemLevelFlag != 0) return TQString("");
    }
    // The ACL name belongs to the item type view, so the component type view found above serves
    // only to lead to it.
    std::unique_ptr<TQItemTypeViewDefKYT> itemView(def->retrieveItemTypeView(view->getItemTypeViewId()));
    return itemView != nullptr ? itemView->getAclName() : TQString("");
}

// Finds the one ACL that governs the item, looks up the user's server codes for it, and translates
// them. Where no ACL or no entry is found, the caller gets a table with nothing held, not null.
// The caller owns the table.
TQCommonPrivilege* TQDatastoreExtKYT::getCommonItemPrivilege(tqDataObject* ddo) {
    const char* fn = "TQDatastoreExtKYT::getCommonItemPrivilege";
    TQDatastoreKYT* ds = _require(fn);
    if (ddo == nullptr) throwUsageError(303, fn, "");
    // Must come before the cached values are used, as it drops those of an earlier session.
    _checkSession();
    // Read once per session. A failed read leaves the flag false, so the next call tries again and
    // this one returns a table with nothing held.
    if (!_haveConfig) _haveConfig = _source->retrieveConfigParameters(ds, _bindingLevel, _libraryACL);
    auto table = std::make_unique<TQCommonPrivilege>();
    markKnownCodes(*table);
    if (!_haveConfig) return table.release();
    const short level = _bindingLevel;

    // The item's own ACL: a DDO without the property has none.
    auto itemACL = [&]() -> TQString {
        auto* object = dynamic_cast<TQDDO*>(ddo);
        // Property id 0 means absent, which covers both an object that is no TQDDO and one without
        // the property.
        const unsigned short id = object != nullptr ? object->propertyId("SYSROOTATTRS.ACLCODE") : 0;
        if (id == 0) return TQString("");
        return static_cast<TQString>(object->getProperty(id));
    };
    const TQPid* pid = ddo->getPidObject();
    const bool pidSet = pid != nullptr && pid->isSet();
    TQString aclName;
    bool illegal = false;
    if (pidSet) {
        const TQString objectType = const_cast<TQPid*>(pid)->getObjectType();
        int flag = -1;
        // The binding level selects the ACL: 0 the item type view's, 1 the item's own, 2 the
        // view's or the item's depending on the item type, 3 the library's.
        if (level == 0) aclName = _itemTypeViewACL(objectType, 0, flag);
        else if (level == 1) aclName = itemACL();
        else if (level == 2) {
            aclName = _itemTypeViewACL(objectType, 2, flag);
            // At level 2 a flag of 0 keeps the view's name, 1 replaces it by the item's own, and
            // -1 leaves it empty, so that nothing is held.
            if (flag == 1) aclName = itemACL();
        } else if (level == 3) aclName = _libraryACL;
        else illegal = true;
        if (illegal && _log->isEnabled_trace())
            _log->trace("TQDatastoreExtKYT::getCommonItemPrivilege() failed... Illegal ACL binding level... ");
    } else {
        // Without a set pid no item type is looked up, so levels 0 to 2 all rely on the item's own
        // property.
        if (level >= 0 && level <= 2) aclName = itemACL();
        else if (level == 3) aclName = _libraryACL;
        else if (_log->isEnabled_trace())
            _log->trace("TQDatastoreExtKYT::getCommonItemPrivilege() failed...Illegal ACL binding level...");
    }
    // Reached with no name for an illegal level too, so an unknown binding level grants nothing.
    if (aclName.length() == 0) return table.release();

    auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
    // The compiled table is keyed by number, so the name must be turned into its code. Without a
    // definition object -1 is looked up instead.
    const long aclCode = def != nullptr ? def->retrieveID(13, static_cast<const char*>(aclName)) : -1;
    const TQString user = ds->userName();
    // The flag, not the map, records that the table was read, so a user with no entries does not
    // cause a new request at each call. ACL changes made on the server show up only after the
    // cache is dropped.
    if (!_haveTable) {
        _compiledACL = _source->listCompiledACL(ds, static_cast<const char*>(user));
        _haveTable = true;
    }
    auto found = _compiledACL.find(aclCode);
    // The user has no entry for this ACL, and the table goes back with nothing held. The trace
    // gives the three values that led here.
    if (found == _compiledACL.end()) {
        if (_log->isEnabled_trace()) {
            _log->trace(TQString("TQDatastoreExtKYT::getCommonItemPrivilege: userName = ") + user);
            _log->trace(TQString("TQDatastoreExtKYT::getCommonItemPrivilege: aclName = ") + aclName);
            _log->trace(TQString("TQDatastoreExtKYT::getCommonItemPrivilege: aclId = ") + TQString(aclCode));
        }
        return table.release();
    }
    translatePrivileges(*table, found->second);
    return table.release();
}
