/*
 * Retrieves items with the system attributes or with those a schema mapping names, and stores
 * values in the DDO under the mapped name instead of the native one. The overloads lead to the one
 * that takes a collection and an option word, which works in batches: it groups the objects by
 * view, builds a projection list per item type view and hands that list to the base class.
 * Building the list also fills _fedAttrMap, which setAttributePropertiesInDDO reads, so the list
 * must be built before values arrive. The lists are passed as raw pointers and stay owned by
 * members until the batch has ended.
 */
#include "PRetrieveFedItemKYT.h"

#include <set>
#include <type_traits>

#include "PClsEnvKYT.h"
#include "PItemOptionsKYT.h"
#include "PLogManagerKYT.h"
#include "PParseSeparatedString.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PUtilCRUDKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "tqAttrDef.h"
#include "tqAttrMapping.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"
#include "tqSchemaMapping.h"

namespace {

const char* const kFile = "PRetrieveFedItemKYT";

TQPidKYT* pidOf(tqDataObject* ddo) {
    // A null pid needs no test of its own, because dynamic_cast turns null into null.
    return ddo != nullptr ? dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(ddo->getPidObject())) : nullptr;
}

// Entry and exit lines around `body`; a failure passing through leaves the
// warning line and goes on unchanged.
template <class Body>
auto traced(PLogManagerKYT* log, const char* name, Body&& body) -> decltype(body()) {
    if (log->isEnabled_trace_entry_exit()) log->trace_entry_exit(TQString(" + ") + name);
    try {
        // A body without a result needs its own branch, as result can't be a void variable. In
        // both branches the exit line is written after the body has succeeded.
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            if (log->isEnabled_trace_entry_exit()) log->trace_entry_exit(TQString(" - ") + name);
        } else {
            auto result = body();
            if (log->isEnabled_trace_entry_exit()) log->trace_entry_exit(TQString(" - ") + name);
            return result;
        }
    } catch (...) {
        if (log->isEnabled_trace()) log->trace(TQString("  ") + name + "=> " + "!!!WARNING: EXCEPTION PROPAGATED!!!");
        throw;
    }
}

}  // namespace

// ---------------------------------------------------------------- options

PRetrieveFedOptionsKYT::PRetrieveFedOptionsKYT() : _log(PLogManagerKYT::makeLogManager("PRetrieveFedOptionsKYT")) {}

// Stores the option word alone. The flags that getCheckOut and isLatestVersion report are derived
// in parseOptions.
PRetrieveFedOptionsKYT::PRetrieveFedOptionsKYT(long option)
    : _option(option | 32), _log(PLogManagerKYT::makeLogManager("PRetrieveFedOptionsKYT")) {}

PRetrieveFedOptionsKYT::~PRetrieveFedOptionsKYT() = default;

void PRetrieveFedOptionsKYT::setOption(long option) {
    traced(_log, "PRetrieveFedOptionsKYT::setOption(long option)", [&] { _option = option | 32; });
}

// Derives the flags from the word as passed in, then stores it with bit 32 on. validateOptions
// comes last, since it corrects the stored word and _mappedAttrs together.
void PRetrieveFedOptionsKYT::parseOptions(long option) {
    traced(_log, "PRetrieveFedOptionsKYT::parseOptions(long option)", [&] {
        _systemAttrsOnly = (option & 4) ? 1 : 0;
        _mappedAttrs = (option & 2) ? 1 : 0;
        _latestVersion = (option & 256) ? 1 : 0;
        _checkOut = (option & kRetrieveCheckOut) ? 1 : 0;
        // Resets the level at each parse, so a value given to setLevel lasts until the next one.
        _level = 3;
        _option = option | 32;
        validateOptions();
    });
}

// Leaves exactly one of bits 4 (system attributes) and 2 (mapped attributes) on. With both on,
// system wins: 6 is stored as 38 and becomes 36. With neither, mapped is chosen: 33 becomes 35.
void PRetrieveFedOptionsKYT::validateOptions() {
    traced(_log, "PRetrieveFedOptionsKYT::validateOptions()", [&] {
        const bool system = (_option & 4) != 0;
        const bool mapped = (_option & 2) != 0;
        if (system && mapped) {
            _option &= ~2L;
            _mappedAttrs = 0;
        } else if (!system && !mapped) {
            _option |= 2;
            _mappedAttrs = 1;
        }
    });
}

int PRetrieveFedOptionsKYT::isSet(short option) {
    return traced(_log, "PRetrieveFedOptionsKYT::isSet(short option)", [&] {
        // The cast stops sign extension. An option of 0x8000 is negative as a short; widened
        // directly it would also match each bit above it in the option word.
        const int result = (_option & static_cast<unsigned short>(option)) != 0 ? 1 : 0;
        if (_log->isEnabled_debug()) _log->debug(TQString("\n\treturning ") + TQString(static_cast<long>(result)));
        return result;
    });
}

short PRetrieveFedOptionsKYT::isLatestVersion() {
    return traced(_log, "PRetrieveFedOptionsKYT::isLatestVersion()", [&] {
        if (_log->isEnabled_debug()) _log->debug(TQString("\n\treturning ") + TQString(_latestVersion));
        return static_cast<short>(_latestVersion);
    });
}

short PRetrieveFedOptionsKYT::getCheckOut() {
    return traced(_log, "PRetrieveFedOptionsKYT::getCheckOut()", [&] {
        if (_log->isEnabled_debug()) _log->debug(TQString("\n\treturning ") + TQString(_checkOut));
        return static_cast<short>(_checkOut);
    });
}

short PRetrieveFedOptionsKYT::getRWToken() {
    return traced(_log, "PRetrieveFedOptionsKYT::getRWToken()", [&] {
        if (_log->isEnabled_debug()) _log->debug(TQString("\n\treturning ") + TQString(_rwToken));
        return _rwToken;
    });
}

short PRetrieveFedOptionsKYT::getLevel() {
    return traced(_log, "PRetrieveFedOptionsKYT::getLevel()", [&] {
        if (_log->isEnabled_debug()) _log->debug(TQString("\n\treturning ") + TQString(_level));
        return _level;
    });
}

void PRetrieveFedOptionsKYT::setLevel(short level) {
    traced(_log, "PRetrieveFedOptionsKYT::setLevel(short level)", [&] { _level = level; });
}

// ---------------------------------------------------------------- retriever

PRetrieveFedItemKYT::PRetrieveFedItemKYT(tqDatastore* ds, PTxManagerKYT* tx)
    : PRetrieveItemKYT(ds, tx), _fedLog(PLogManagerKYT::makeLogManager("PRetrieveFedItemKYT", ds)) {}

PRetrieveFedItemKYT::~PRetrieveFedItemKYT() = default;

// Keeps the text in _errorText before raising, so it can still be read after the exception.
// Callers use the pointers they have just tested, so this must not return.
void PRetrieveFedItemKYT::_fail(unsigned long id, const TQString& detail, const char* fn, unsigned long line) {
    _errorText = PClsEnvKYT::gantryMsg(static_cast<int>(id)) + detail;
    vloRaise<TQException>(_errorText, id, PThrowSite{kFile, fn, line});
}

// Works from the outside in: the four pairs point at the projection array, and its pairs point at
// the collections. Pointers handed out by constructProjectionList are invalid after this.
void PRetrieveFedItemKYT::_releaseBatchLists() {
    _fourPairs.reset();
    _projectionPairs.reset();
    _projectionCollections.clear();
}

// Each pass takes one batch from the iterator and adds its size to taken; the loop ends when the
// collection's cardinality is reached or the iterator runs out. An empty collection makes no call.
void PRetrieveFedItemKYT::retrieveItem(tqCollection* ddos, long options) {
    const char* name = "PRetrieveFedItemKYT::retrieveItem(tqCollection *ddoColl, long options)";
    traced(_fedLog, name, [&] {
        if (ddos == nullptr) throwUsageError(303, {kFile, "PRetrieveFedItemKYT::retrieveItem", __LINE__}, "");
        _fedOptions.parseOptions(options);
        std::unique_ptr<tqIterator> it(ddos->createIterator());
        const unsigned long total = ddos->cardinality();
        unsigned long taken = 0;
        try {
            while (taken < total && it->more()) {
                // Parsed again for each batch, because the pairs of the batch before were parsed
                // into the same _options.
                _options.parseOptions(options);
                taken += static_cast<unsigned long>(transCollectionToHash(it.get(), options));
                long count = 0;
                TQNVPair* pairs = constructProjectionList(count, options);
                // A batch from which every object was left out makes no call.
                if (!_byView.empty()) {
                    _options.parseOptions(pairs, count);
                    // The class name in the call matters: without it the override here would run,
                    // turn the pairs back into an option word and start this loop again.
                    PRetrieveItemKYT::retrieveItem(ddos, pairs, count);
                }
                resetBatch();
                _releaseBatchLists();
            }
        } catch (...) {
            // The same clearing as after a good batch, so that a failed retrieve leaves no groups
            // or lists behind for the next one.
            resetBatch();
            _releaseBatchLists();
            throw;
        }
    });
}

// Wraps the object in a collection of one and runs the batch path. Afterwards the object's type
// decides whether the content of its parts is fetched too, which happens for a root component that
// is a document.
void PRetrieveFedItemKYT::retrieveItem(tqDataObject* ddo, long options) {
    const char* name = "PRetrieveFedItemKYT::retrieveItem(tqDataObject *dataObject, long options)";
    traced(_fedLog, name, [&] {
        if (ddo == nullptr) throwUsageError(303, {kFile, "PRetrieveFedItemKYT::retrieveItem", __LINE__}, "");
        TQSequentialCollection one;
        one.addElement(TQAny(static_cast<tqDataObjectBase*>(ddo)));
        _singleObject = 1;
        retrieveItem(&one, options);
        TQPidKYT* pid = pidOf(ddo);
        const TQString type = PUtilCRUDKYT::getObjectType(pid, 1);
        int mustDelete = 0;
        TQComponentTypeViewDefKYT* view = _dsDef->getComponentTypeView_RO(static_cast<const char*>(type), mustDelete);
        if (view == nullptr) _fail(3962, TQString("\nObject Type: ") + type, "PRetrieveFedItemKYT::retrieveItem", __LINE__);
        // Read before the view may be deleted. mustDelete reports whether the view handed out has
        // to be freed here.
        const bool root = view->isRoot() != 0;
        if (mustDelete) delete view;
        auto* kytDS = datastoreKYTOf(baseOfKYT(_ds));
        auto* asDDO = dynamic_cast<TQDDO*>(ddo);
        if (root && kytDS != nullptr && asDDO != nullptr && sessionOfKYT(*kytDS).ops().isDocument(asDDO)) retrieveContentForParts(asDDO);
    });
}

void PRetrieveFedItemKYT::retrieveItem(tqDataObject* ddo, const TQNVPair* options, long count) {
    const char* name = "PRetrieveFedItemKYT::retrieveItem(tqDataObject *dataObject, TQNVPair *options, long numberOfOptions)";
    // Reduces the pairs to an option word, so other pairs in the array have no effect on this
    // retrieve.
    traced(_fedLog, name, [&] { retrieveItem(ddo, parseTQNVPair(options, count)); });
}

void PRetrieveFedItemKYT::retrieveItem(tqCollection* ddos, const TQNVPair* options, long count) {
    const char* name = "PRetrieveFedItemKYT::retrieveItem(tqCollection *ddoColl, TQNVPair *options, long numberOfOptions)";
    traced(_fedLog, name, [&] {
        if (ddos == nullptr) throwUsageError(303, {kFile, "PRetrieveFedItemKYT::retrieveItem", __LINE__}, "");
        retrieveItem(ddos, parseTQNVPair(options, count));
    });
}

long PRetrieveFedItemKYT::parseTQNVPair(const TQNVPair* options, long count) {
    return traced(_fedLog, "PRetrieveFedItemKYT::parseTQNVPair(TQNVPair *options, long numberOfOptions)", [&] {
        // The default, 33, stands when the array is null, no pair has the name, or the value is
        // null or 0. The first pair of that name decides even when its value is 0, because the
        // loop stops there. A value of 6 returns 6.
        long result = 33;
        for (long i = 0; options != nullptr && i < count; ++i) {
            if (!(options[i].getName() == "RETRIEVE_OPTION")) continue;
            const TQAny value = options[i].getValue();
            const long word = value.isNull() ? 0 : static_cast<long>(value);
            if (word != 0) result = word;
            break;
        }
        if (_fedLog->isEnabled_debug())
            _fedLog->debug(TQString("\treturning ") + TQString(result) + (result == 33 ? "(Itemtree No Links | Content No)" : ""));
        return result;
    });
}

// Turns the view ids of the current batch into the pairs for the base class's retrieve. The array
// returned belongs to this object: the caller must not delete it, and it lasts until the next
// build or release.
TQNVPair* PRetrieveFedItemKYT::constructProjectionList(long& numOfProjs, long options) {
    const char* name = "PRetrieveFedItemKYT::constructProjectionList(long &numOfProjs, long options)";
    return traced(_fedLog, name, [&]() -> TQNVPair* {
        // The length of the returned array, not the number of projection lists; that number goes
        // into the first pair.
        numOfProjs = 4;
        _releaseBatchLists();
        // Several component views can belong to one item type view, which gets a single
        // projection. If keys "1001" and "1002" both lead to 1000, the objects under "1001" are
        // used and the second key adds nothing.
        std::set<long> handled;
        std::vector<TQNVPair> kept;
        for (const std::string& key : _keys) {
            // Keys are view ids written as decimal text: "1001" gives 1001.
            const long viewId = std::atol(key.c_str());
            int viewDelete = 0;
            TQComponentTypeViewDefKYT* view = _dsDef->getComponentTypeView_RO(viewId, viewDelete);
            if (view == nullptr) _fail(3962, TQString("\nViewId: ") + TQString(viewId), name, __LINE__);
            // Copied out first, as the view may be deleted on the next line.
            const long itemTypeViewId = view->getItemTypeViewId();
            if (viewDelete) delete view;
            int itemDelete = 0;
            TQItemTypeViewDefKYT* itemView = _dsDef->retrieveItemTypeView_RO(itemTypeViewId, itemDelete);
            if (itemView == nullptr) _fail(3955, TQString("\nViewId: ") + TQString(itemTypeViewId), name, __LINE__);
            try {
                // May throw when no mapping is found, so itemView, a raw pointer, is freed in the
                // handler as well as on the normal way.
                if (handled.insert(itemTypeViewId).second) kept.push_back(createProjectionListForITVDef(itemView, _byView[key]));
            } catch (...) {
                if (itemDelete) delete itemView;
                throw;
            }
            if (itemDelete) delete itemView;
        }
        // The array is made once the number of lists is known. Without any list the pointer stays
        // null, and PROJECTION_LIST carries an empty TQAny.
        if (!kept.empty()) {
            _projectionPairs.reset(new TQNVPair[kept.size()]);
            for (size_t i = 0; i < kept.size(); ++i) _projectionPairs[i] = kept[i];
        }
        _fourPairs.reset(new TQNVPair[4]);
        _fourPairs[0] = TQNVPair("PROJECTION_LIST_SIZE", TQAny(static_cast<long>(kept.size())));
        // Passed as an untyped pointer without a length; a reader needs PROJECTION_LIST_SIZE from
        // the pair before it.
        _fourPairs[1] = TQNVPair("PROJECTION_LIST", _projectionPairs ? TQAny(static_cast<void*>(_projectionPairs.get())) : TQAny());
        _fourPairs[2] = TQNVPair("isFed", TQAny(1));
        _fourPairs[3] = TQNVPair("RETRIEVE_OPTION", TQAny(options));
        if (_fedLog->isEnabled_debug()) {
            TQString text("\n\treturning TQNVPairs with values :");
            for (int i = 0; i < 3; ++i) {
                text += TQString("\n\t\tTQNVPair[") + TQString(static_cast<long>(i)) + "] : " + _fourPairs[i].getName() + "->";
                const TQAny value = _fourPairs[i].getValue();
                if (value.typeCode() == TQAny(TQString("")).typeCode()) text += value.toString();
            }
            _fedLog->debug(text);
        }
        return _fourPairs.get();
    });
}

// Returns a pair of the view's name and a collection of attribute names. For system attributes
// that is one fixed name; for mapped attributes it is the native qualified names, each also noted
// in _fedAttrMap with its mapped attribute.
TQNVPair PRetrieveFedItemKYT::createProjectionListForITVDef(TQItemTypeViewDefKYT* view, const std::vector<TQDDO*>& ddos) {
    const char* name = "PRetrieveFedItemKYT::createProjectionListForITVDef(TQItemTypeViewDefKYT *itemTypeViewDef, PVector *vDDOs)";
    return traced(_fedLog, name, [&]() -> TQNVPair {
        auto names = std::make_unique<TQSequentialCollection>();
        if (_fedOptions.isSet(4)) {
            names->addElement(TQAny(TQString("TQ_KYT_SYSTEM_ATTRS")));
        } else if (_fedOptions.isSet(2)) {
            // The first object stands for the whole group: its object type selects the mapping, so
            // the objects of a group should share one. An empty group has nothing to look up and
            // is refused.
            if (ddos.empty()) _fail(3854, TQString(""), name, __LINE__);
            TQPidKYT* firstPid = pidOf(ddos[0]);
            auto* kytDS = datastoreKYTOf(baseOfKYT(_ds));
            const TQString objectType = firstPid != nullptr ? firstPid->getObjectType() : TQString("");
            tqSchemaMapping* mapping = kytDS != nullptr ? baseOfKYT(kytDS)->getMapping(static_cast<const char*>(objectType)) : nullptr;
            if (mapping == nullptr) {
                if (_fedLog->isEnabled_debug()) {
                    TQString text = TQString("Schema lookup based on DDO's object type") +
                                    "\nList of some ddos (mapped to native KYT entity " + view->getName() +
                                    ") with schemas not found:";
                    for (TQDDO* ddo : ddos) {
                        TQPidKYT* pid = pidOf(ddo);
                        if (pid != nullptr && baseOfKYT(kytDS)->getMapping(static_cast<const char*>(pid->getObjectType())) == nullptr)
                            text += TQString("\n") + pid->pidString();
                    }
                    _fedLog->debug(text);
                }
                const TQString detail = TQString(" for ddo with pid '") + (firstPid != nullptr ? firstPid->pidString() : TQString("")) + "'";
                // Set here and not through _fail, because this text comes from the core messages.
                _errorText = PCoreStatics::coreMessage(476, "") + detail;
                vloRaise<TQException>(_errorText, 476, PThrowSite{kFile, name, __LINE__});
            }
            std::unique_ptr<tqCollection> attrMappings(mapping->listAttrMappings());
            // A mapping without attributes would project nothing, so it is refused with the same
            // id as a missing mapping.
            if (attrMappings == nullptr || attrMappings->cardinality() == 0)
                vloRaiseCore<TQException>(476, {kFile, name, __LINE__}, "");
            std::unique_ptr<tqIterator> it(attrMappings->createIterator());
            while (it->more()) {
                auto* attrMapping = static_cast<tqAttrMapping*>(it->next()->value());
                tqAttrDef* native = attrMapping != nullptr ? attrMapping->getMapToAttr() : nullptr;
                // A mapped attribute without a native counterpart is left out of the projection.
                if (native == nullptr) continue;
                const TQString key = native->getQualifiedName();
                // emplace keeps the first entry: when two mapped attributes point at one native
                // attribute, values go to the one listed first.
                _fedAttrMap.emplace(std::string(static_cast<const char*>(key)), attrMapping->getMappedAttr());
                names->addElement(TQAny(key));
            }
        }
        TQNVPair pair(static_cast<const char*>(view->getName()), TQAny(static_cast<tqCollection*>(names.get())));
        // The pair holds a plain pointer to the collection. Moving the owner into the member
        // leaves the collection's address unchanged and keeps it alive until the batch lists are
        // released.
        _projectionCollections.push_back(std::move(names));
        if (_fedLog->isEnabled_debug())
            _fedLog->debug(TQString("\n\treturning TQNVPair with value : ") + pair.getName() + "->");
        return pair;
    });
}

// Expects an object type of at least three fields parted by semicolons and returns the first.
// "Claims;X;Y" gives "Claims", while "Claims;X" and "Claims; ;Y" are refused with 400.
TQString PRetrieveFedItemKYT::getFedEntityName(TQPidKYT* pid) {
    return traced(_fedLog, "PRetrieveFedItemKYT::getFedEntityName(TQPidKYT *pid)", [&]() -> TQString {
        if (PUtilCRUDKYT::isPidComplete(pid) == 0) _fail(3974, TQString(""), "PRetrieveFedItemKYT::getFedEntityName", __LINE__);
        const TQString objectType = pid->getObjectType();
        PParseSeparatedString fields(static_cast<const char*>(objectType), ';', 0);
        const long n = fields.numberOfStrings();
        bool bad = n < 2;
        for (long i = 1; !bad && i <= 3; ++i) {
            // A field beyond the last one counts as empty, so an object type of two fields fails
            // at i = 3. The strip works on a copy; the name returned below keeps its blanks.
            TQString field = i <= n ? fields.string(static_cast<int>(i)) : TQString("");
            field.strip();
            if (field.length() == 0) bad = true;
        }
        if (bad) {
            // The text shown with the refusal is the whole object type for fewer than two fields,
            // nothing for exactly two, and the third field otherwise.
            const TQString shown = n < 2 ? objectType : (n >= 3 ? fields.string(3) : TQString(""));
            vloRaiseCore<TQException>(400, {kFile, "PRetrieveFedItemKYT::getFedEntityName", __LINE__}, static_cast<const char*>(shown));
        }
        const TQString result = fields.string(1);
        if (_fedLog->isEnabled_debug()) _fedLog->debug(TQString("\n\treturning fed entity name : ") + result);
        return result;
    });
}

// Stores one value under the mapped attribute's name. For a single-valued attribute a later call
// replaces the value; for a multi-valued one it appends to the collection, so values keep the
// order of the calls.
void PRetrieveFedItemKYT::setAttributePropertiesInDDO(TQDDO* ddo, TQAttrDefKYT* attr, const TQAny& value,
                                                      short typeCode) {
    const char* name =
        "PRetrieveFedItemKYT::setAttributePropertiesInDDO(TQDDO * ddo,TQAttrDefKYT* attrDef, TQAny attrValue,short dataType)";
    traced(_fedLog, name, [&] {
        int mustDelete = 0;
        TQComponentTypeViewDefKYT* view = _dsDef->getComponentTypeView_RO(attr->getComponentViewId(), mustDelete);
        // Deletes the view on the way out just when the lookup has handed it over; otherwise the
        // pointer stays null.
        std::unique_ptr<TQComponentTypeViewDefKYT> owned(mustDelete ? view : nullptr);
        const TQString qualified = attr->getQualifiedName();
        auto found = _fedAttrMap.find(std::string(static_cast<const char*>(qualified)));
        // The map is filled while the projection for mapped attributes is built. An attribute that
        // was not part of it has no name to be stored under and is refused.
        if (found == _fedAttrMap.end() || found->second == nullptr)
            _fail(5115, TQString("\nAttribute Name: ") + qualified, name, __LINE__);
        const TQString fedName = found->second->getName();
        const short max = view != nullptr ? view->getCardinalityMax() : 1;
        // A maximum of 1 or below 0 means a single value; 0 and anything from 2 up mean several.
        // Without a view the maximum counts as 1.
        const bool multi = !(max == 1 || max < 0);
        unsigned short id = ddo->dataId(static_cast<const char*>(fedName));
        if (id != 0) {
            if (!multi) {
                ddo->setData(id, value);
            } else {
                const TQAny current = ddo->getData(id);
                auto* coll = current.typeCode() == TQAny::tc_collection ? static_cast<tqCollection*>(current) : nullptr;
                // Data that exists but holds no collection yet, such as an unset value, gets a new
                // one; a value already there that is no collection is replaced by it.
                if (coll == nullptr) coll = new TQSequentialCollection();
                const TQAny multiType(static_cast<unsigned short>(1024));
                // Changes the type property where it exists and adds it where it doesn't.
                // Multi-valued data carries 1024 here, and typeCode is not used for it.
                if (ddo->dataPropertyId(id, "type") != 0) ddo->setDataProperty(id, ddo->dataPropertyId(id, "type"), multiType);
                else ddo->addDataProperty(id, "type", multiType);
                coll->addElement(value);
                ddo->setData(id, TQAny(coll));
            }
        } else {
            id = ddo->addData(static_cast<const char*>(fedName));
            if (!multi) {
                ddo->setData(id, value);
                ddo->addDataProperty(id, "type", TQAny(static_cast<short>(typeCode)));
            } else {
                // The type goes first, so that the item binds the collection.
                ddo->addDataProperty(id, "type", TQAny(static_cast<unsigned short>(1024)));
                auto* coll = new TQSequentialCollection();
                coll->addElement(value);
                ddo->setData(id, TQAny(static_cast<tqCollection*>(coll)));
            }
        }
        // Added once: later values of the same attribute find the property and leave it as it is.
        if (ddo->dataPropertyId(id, "nullable") == 0) ddo->addDataProperty(id, "nullable", TQAny(attr->isNullable()));
    });
}
