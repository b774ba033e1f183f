// The view worker's writes: one view per call (KYTDEFITEMTYPEVIEW,
// KYTDEFINECOMPVIEW, KYTBUILDCOMPVIEW), and whole view trees added, updated
// in place or replaced, and deleted in the order the server needs. A failed
// standalone addition deletes again the nodes it had defined, by the ids
// the server gave them, and gives each attribute back the filter it held.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "KYTStatement.h"
#include "PParmElementsKYT.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PDefSpCallKYT.h"
#include "PItemTypeRowsKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQHandle.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLogMessageInserts.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"

namespace {

using namespace parmelement;

// One procedure call with the bracket the caller asks for: with ownTx 0 the
// call runs inside the caller's implicit transaction and a failure leaves
// that transaction alone.
void runViewSp(tqDatastore* ds, const char* operation, const char* procedure, int useBlock, int ownTx,
               const PDefSpStepKYT& bind, const PDefSpStepKYT& judge) {
    // `bind` fills the parameters before the call and `judge` looks at the return code after it.
    // An error raised in either one leaves the run before the commit is reached.
    TQDatastoreKYT* kyt = connectedKYT(ds, operation);
    PTxManagerKYT* tx = nullptr;
    // Captures `tx` by reference, because the transaction manager is fetched only later, inside
    // the step.
    auto rollback = [&] {
        if (ownTx) rollbackQuietlyKYT(tx);
    };
    runStepKYT(operation, rollback, [&] {
        if (ownTx) {
            tx = sessionOfKYT(*kyt).txManager();
            tx->startImplicitTx();
        }
        PDefSpStatementKYT statement(sessionOfKYT(ds, operation), procedure, useBlock);
        statement.run(kyt, bind, judge, nullptr, nullptr);
        if (ownTx) tx->commitImplicitTx();
    });
}

void checkViewName(PDatastoreDefCacheKYT* cache, const TQString& name, const char* method) {
    // The cases need no break, since each one raises. Any other result lets the name pass.
    switch (cache->isValidName(name)) {
        case 1: vloRaiseNamedKYT<TQUsageError>(4150, method, name);
        case 2: vloRaiseNamedKYT<TQUsageError>(3940, method, name);
        case 3: vloRaiseNamedKYT<TQUsageError>(4153, method, name);
        default: break;
    }
}

// A text in a zeroed field of `size` bytes; a longer one is cut to size - 1.
void copyCut(char* field, unsigned size, const char* text) {
    // The zeroed last byte stays the terminator: a name of 40 characters in a field of 33 bytes
    // keeps its first 32. A null text leaves an empty field.
    std::memset(field, 0, size);
    if (text != nullptr) std::strncpy(field, text, size - 1);
}

// The first parameters of both view define calls, 10 to 14: the action,
// the language, the view id (in and out), the name and the description. The
// texts are cut to their fields; a language code is four characters at the
// most, the rest of its field zeros (the component view's field has no room
// for a terminator).
template <std::size_t LanguageSize>
struct ViewCallHead {
    short action;
    char language[LanguageSize];
    // Stays 0 for an addition. For an update or a deletion the caller sets it before bind.
    long id = 0;
    char name[33];
    char description[255];

    ViewCallHead(short sentAction, const char* languageCode, const char* viewName, const char* viewDescription)
        : action(sentAction) {
        std::memset(language, 0, sizeof language);
        if (languageCode != nullptr)
            std::memcpy(language, languageCode, std::min(std::strlen(languageCode), std::size_t{4}));
        copyCut(name, sizeof name, viewName);
        copyCut(description, sizeof description, viewDescription);
    }
    // The id is bound in both directions, so after an addition the server's new id is found in
    // `id`. The object has to outlive the call, which is why both define methods create it before
    // runViewSp.
    void bind(KYT::Statement& st) {
        st.bind(10, action, KYT::PARAM_IN, nullptr);
        st.bindChar(11, language, sizeof language, KYT::PARAM_IN, nullptr);
        st.bind(12, id, KYT::PARAM_INOUT, nullptr);
        st.bindChar(13, name, sizeof name, KYT::PARAM_IN, nullptr);
        st.bindChar(14, description, sizeof description, KYT::PARAM_IN, nullptr);
    }
};

// Keeps the cache's loaded keywords of the view's class in step with a
// define: an addition enters the view's keyword, a deletion takes it out.
void keepKeywordInStep(PDatastoreDefCacheKYT* cache, bool loaded, short keywordClass, short action, long id,
                       const char* name) {
    // Keywords that are not loaded need no upkeep. An update, action 2, leaves the loaded ones as
    // they are.
    if (!loaded) return;
    if (action == 1) cache->addToKeywordCache(keywordClass, id, name);
    else if (action == 3) cache->removeFromKeywordCache(keywordClass, id, name);
}

int txState(tqDatastore* ds) { return sessionOfKYT(*datastoreKYTOf(ds)).txManager()->getState(); }

// Applies the compare value's filter to the attribute: a value selects rows
// (operator 1, rows excluded otherwise); none keeps the operator.
void applyFilter(TQAttrDefKYT* attr) {
    // This overwrites the operator and the exclude flag on the attribute itself, which is why
    // addSubEntityViews notes the old values before it defines a node.
    if (attr->getViewCompareValue().length() > 0) {
        attr->setViewOperator(1);
        attr->setExcludeRow(1);
    } else {
        attr->setExcludeRow(0);
    }
}

// A changed description of `view` comes from its keyword (of keyword class
// `keywordClass`) when the keyword is in the session's `language`: true
// when it was taken.
template <class View>
bool takeKeywordDescription(View* view, short keywordClass, const char* language) {
    if (!view->isDescriptionChanged()) return false;
    TQNLSKeywordDefKYT* keyword = view->getNLSKeywordObject();
    if (keyword == nullptr) return false;
    // The class is set before the language test, so the keyword keeps it even when its description
    // is not taken. A null session language compares as an empty code.
    keyword->setClass(keywordClass);
    if (keyword->getLanguageCode() != (language != nullptr ? language : "")) return false;
    view->setDescription(keyword->getDescription());
    return true;
}

// The description sent: the view's own, or its name (which the view then
// keeps) when it has none.
template <class View>
TQString describedOrNamed(View* view, const TQString& name) {
    TQString description = view->getDescription();
    if (description.length() == 0) {
        description = name;
        view->setDescription(name);
    }
    return description;
}

}  // namespace

// ------------------------------------------------------- one item-type view

long PItemTypeViewDefImpKYT::defineItemTypeView(TQItemTypeViewDefKYT* view, short action, tqCollection* compViews,
                                                 int withOwnTx) {
    // Action 1 adds, 2 updates and 3 deletes. `compViews` holds the tree's component views, whose
    // ids are sent along, so for an addition they must have been defined first. A deletion may
    // pass null and then sends a count of 0.
    const char* const method = "PItemTypeViewDefImpKYT::defineItemTypeView";
    if (txState(_datastore) == 2) vloRaiseNamedKYT<TQUsageError>(5048, method);
    // Without component views an addition or update ends here with -1, before the server is
    // called. Since a nonzero server code raises, the other normal result is 0.
    if (compViews == nullptr && action != 3) return -1;
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeViewDefImpKYT::defineItemTypeView()");
    const long viewId = view->getItemTypeViewId();
    const TQString name = view->getName();
    checkViewName(_cache, name, method);
    const char* language = _connectHandle != nullptr ? _connectHandle->getLanguageCode() : nullptr;
    takeKeywordDescription(view, 18, language);
    // Cleared whether or not the keyword's text was taken; this is the last step of a tree's
    // definition that reads the flag.
    view->setDescriptionChanged(false);
    const TQString description = describedOrNamed(view, name);
    long itemTypeId = view->getItemTypeId();
    // An item type known only by name is looked up under class 2. If no positive id comes out,
    // 4151 is raised before a transaction is started.
    if (itemTypeId <= 0 && view->getItemTypeName().length() > 0) itemTypeId = _cache->retrieveID(2, view->getItemTypeName());
    if (itemTypeId <= 0) vloRaiseNamedKYT<TQUsageError>(4151, method, name);

    long aclCode = view->getAclCode();
    short count = 0;
    std::vector<TQComponentTypeViewDefKYT*> nodes;
    if (compViews != nullptr) {
        nodes = PDefCollectionKYT::elements<TQComponentTypeViewDefKYT>(compViews);
        count = static_cast<short>(nodes.size());
    }
    long returnCode = 0;
    ViewCallHead<5> head(action, language, name, description);
    runViewSp(
        _datastore, method, "KYTDEFITEMTYPEVIEW", 1, withOwnTx,
        [&](PDefSpCallKYT& call) {
            checkConnected();
            if (action != 1) {
                head.id = viewId;
                // Only a negative id is looked up by name. A view with id -1 and a known name is
                // updated under the id found; if the name is unknown too, 3955 is raised.
                if (head.id < 0) head.id = _cache->retrieveID(18, name);
                if (head.id < 0) vloRaiseNamedKYT<TQUsageError>(3955, method, name);
                // Ids below 1000 are refused for deletion, whether they came from the view or from
                // the name.
                if (action == 3 && head.id < 1000) vloRaiseNamedKYT<TQUsageError>(3959, method, name);
            }
            // One id per node, in the order of `compViews`; the count in parameter 17 tells how
            // many are in the block bound as 18.
            for (TQComponentTypeViewDefKYT* node : nodes) call.parms->store(kCompViewId, node->getComponentViewId());
            KYT::Statement& st = *call.statement;
            head.bind(st);
            st.bind(15, itemTypeId, KYT::PARAM_IN, nullptr);
            st.bind(16, aclCode, KYT::PARAM_IN, nullptr);
            st.bind(17, count, KYT::PARAM_IN, nullptr);
            call.parms->bind(18, KYT::PARAM_IN);
        },
        [&](PDefSpCallKYT& call) {
            returnCode = call.returnCode;
            if (call.returnCode == 0) return;
            const long rc = call.returnCode;
            // These two codes serve as message numbers themselves. The other failures are told
            // apart by action: 3956 for an addition, 3957 for a deletion and 3958 for an update.
            if (rc == 7015 || rc == 7123) vloRaiseLSKYT<TQUsageError>(static_cast<int>(rc), method, call.returnCode, call.state);
            vloRaiseLSKYT<TQUsageError>(action == 1 ? 3956 : action == 3 ? 3957 : 3958, method, call.returnCode, call.state);
        });
    // Only an addition gets a new id. It is set on the caller's view, so later calls can address
    // the view by it.
    if (action == 1) view->setItemTypeViewId(head.id);
    keepKeywordInStep(_cache, _cache->isItemTypeViewKeywordsLoaded(), 18, action, head.id, name);
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- PItemTypeViewDefImpKYT::defineItemTypeView()");
    return returnCode;
}

// ---------------------------------------------------- one component view

namespace {

// A failed definition of a component type view, raised by the server's
// return code.
void checkCompViewCall(const char* method, short action, const PDefSpCallKYT& call, const TQString& name) {
    if (call.returnCode == 0) return;
    const long rc = call.returnCode;
    struct Map {
        long rc;
        int message;
    };
    // A listed code has its own message whatever the action was: 7304 raises 3708 for an addition
    // as for a deletion. A code listed nowhere falls to the last line, so 7301 during an update
    // raises 3894.
    for (Map m : {Map{7300, 3704}, Map{7303, 3707}, Map{7304, 3708}, Map{7305, 3709}, Map{7307, 3711}})
        if (rc == m.rc) vloRaiseLSKYT<TQUsageError>(m.message, method, call.returnCode, call.state);
    // For these two codes the text also names the view, and the server's code is passed on next to
    // message 4011.
    if (rc == 7010 || rc == 7027)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(4011, static_cast<int>(rc)) +
                                   " component type view name = " + name,
                               4011, PThrowSite{method}, PCoreStatics::emptyInserts(), rc,
                               call.state);
    vloRaiseLSKYT<TQUsageError>(action == 1 ? 3892 : action == 3 ? 3893 : 3894, method, call.returnCode, call.state);
}

}  // namespace

// The attribute entries of a new view: its own attributes, then each
// group's members; a member known by name takes its id, group and filter
// from the cache. Returns how many were stored.
short PItemTypeViewDefImpKYT::_storeViewEntries(PSpParmKYT& block, tqCollection* attrs, tqCollection* groups,
                                                const TQString& name, const char* method) {
    // Each entry stores one value under each of five element kinds, so the values of one attribute
    // share a position and the returned count fits all five. `member` marks a group's member,
    // whose group id is the group's own and is not replaced by the cache's.
    short entries = 0;
    auto entry = [&](TQAttrDefKYT* attr, long groupId, bool member) {
        long attrId = attr->getGroupMemberId();
        TQString compare = attr->getViewCompareValue();
        TQAttrDefKYT* source = attr;
        // Held outside the look-up block because `source` may point to it until the entry has been
        // stored.
        std::unique_ptr<TQAttrDefKYT> fetched;
        auto filter = [&](TQAttrDefKYT* a) {
            applyFilter(a);
            const unsigned short type = a->getType();
            // An attribute of the view's own with type 18 or 19 may not carry a compare value; a
            // group's member is not tested for this.
            if (!member && a->getViewCompareValue().length() > 0 && (type == 18 || type == 19)) {
                TQLogMessageInserts inserts;
                inserts.insert(a->getName());
                inserts.insert(name);
                inserts.insert(name);
                vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(7249), 7249,
                                       PThrowSite{method}, inserts);
            }
        };
        // Runs on the caller's attribute even when the cache's attribute is sent in the end, so
        // the caller's object is changed in both cases.
        filter(attr);
        const TQString memberName = attr->getAttrGroupMemberName();
        // A negative member id means that the attribute is known by name only. The cache's
        // attribute then supplies the id, compare value, flag and operator, and its own filter is
        // applied before the operator is read.
        if (attrId < 0 && memberName.length() > 0) {
            fetched.reset(_cache->getAttr(memberName));
            if (fetched != nullptr) {
                attrId = fetched->getGroupMemberId();
                if (!member) groupId = fetched->getGroupId();
                compare = fetched->getViewCompareValue();
                filter(fetched.get());
                source = fetched.get();
                // A found attribute must have a member id; if it is still negative, 3729 is raised
                // and the definition stops before the call is made.
                if (attrId < 0) vloRaiseNamedKYT<TQUsageError>(3729, method, memberName);
            }
        }
        block.store(kAttributeId, attrId);
        block.store(kCompositeAttrId, groupId);
        block.store(kAttrFlag, source->getAttrViewFlag());
        block.store(kViewOperator, source->getViewOperator());
        block.store(kCompareValue, static_cast<const char*>(compare));
        ++entries;
    };
    for (TQAttrDefKYT* a : PDefCollectionKYT::elements<TQAttrDefKYT>(attrs)) entry(a, a->getGroupId(), false);
    for (auto* g : PDefCollectionKYT::elements<TQComponentTypeAttrGroupDefKYT>(groups)) {
        long groupId = g->getID();
        // A group without an id is looked up by name under class 6. The id found is then sent with
        // each of its members.
        if (groupId < 0) groupId = _cache->retrieveID(6, g->getName());
        if (groupId < 0) vloRaiseNamedKYT<TQUsageError>(3798, method, g->getName());
        std::unique_ptr<tqCollection> members(g->getAttrs(90));
        for (TQAttrDefKYT* m : PDefCollectionKYT::elements<TQAttrDefKYT>(members.get())) entry(m, groupId, true);
    }
    return entries;
}

// Defines, updates or deletes one node, not its children. The transaction state is not tested
// here; addItemTypeView, updateItemTypeView and delItemTypeView test it before they come this way.
void PItemTypeViewDefImpKYT::defineComponentTypeView(TQComponentTypeViewDefKYT* view, short action, int withOwnTx) {
    const char* const method = "PItemTypeViewDefImpKYT::defineComponentTypeView";
    if (_logger->isEnabled_trace_entry_exit())
        _logger->trace_entry_exit("+ PItemTypeViewDefImpKYT::defineComponentTypeView()");
    const long viewId = view->getComponentViewId();
    const int root = view->isRoot();
    const TQString name = view->getName();
    checkViewName(_cache, name, method);
    const char* language = _connectHandle != nullptr ? _connectHandle->getLanguageCode() : nullptr;
    // The flag is cleared only when the description was taken. If the keyword is in another
    // language the flag stays set, and the block after the call hands the keyword to the datastore
    // definition.
    if (takeKeywordDescription(view, 3, language)) view->setDescriptionChanged(false);
    const TQString description = describedOrNamed(view, name);
    long compTypeId = view->getComponentTypeId();
    if (compTypeId <= 0 && view->getComponentTypeName().length() > 0)
        compTypeId = _cache->retrieveID(5, view->getComponentTypeName());
    if (compTypeId <= 0) vloRaiseNamedKYT<TQUsageError>(4152, method, name);

    std::unique_ptr<tqCollection> attrs(view->getAttrs());
    std::unique_ptr<tqCollection> groups(view->getAttrGroups());
    ViewCallHead<4> head(action, language, name, description);
    short entries = 0;
    runViewSp(
        _datastore, method, "KYTDEFINECOMPVIEW", 1, withOwnTx,
        [&](PDefSpCallKYT& call) {
            checkConnected();
            // Raised before the call is made, so a view with an id below 1000 is not deleted.
            if (action == 3 && viewId < 1000) vloRaiseNamedKYT<TQUsageError>(3966, method, name);
            if (action != 1) head.id = viewId;
            PSpParmKYT& block = *call.parms;
            // Attribute entries go along with an addition only; an update or a deletion sends a
            // count of 0.
            if (action == 1) entries = _storeViewEntries(block, attrs.get(), groups.get(), name, method);
            KYT::Statement& st = *call.statement;
            head.bind(st);
            st.bind(15, compTypeId, KYT::PARAM_IN, nullptr);
            st.bind(16, entries, KYT::PARAM_IN, nullptr);
            block.bind(17, KYT::PARAM_IN);
        },
        [&](PDefSpCallKYT& call) { checkCompViewCall(method, action, call, name); });
    // Has to follow the call, because the keyword's code is the view id and an addition learns
    // that id from the server.
    if ((action == 1 || action == 2) && view->isDescriptionChanged()) {
        TQNLSKeywordDefKYT* keyword = view->getNLSKeywordObject();
        if (keyword != nullptr) {
            keyword->setCode(head.id);
            keyword->setClass(3);
            // An update hands over an empty description too, so a text can be blanked; an addition
            // hands over only one that has text.
            if (action == 2 || keyword->getDescription().length() > 0)
                static_cast<TQDatastoreDefKYT*>(_datastore->datastoreDef())->setDescription(keyword);
        }
    }
    // A root keeps a flag that is still set, because defineItemTypeView runs on the same view
    // afterwards and reads it for the class 18 description.
    if (!root) view->setDescriptionChanged(false);
    // addSubEntityViews reads this id right after the call to build the view and to link its
    // children, and removeAddedViews deletes by it.
    if (action == 1) view->setComponentViewId(head.id);
    keepKeywordInStep(_cache, _cache->isCompTypeViewKeywordsLoaded(), 3, action, head.id, name);
    if (_logger->isEnabled_trace_entry_exit())
        _logger->trace_entry_exit("- PItemTypeViewDefImpKYT::defineComponentTypeView()");
}

// Takes the id of a view the server already knows, so an addition can call it only after
// defineComponentTypeView. The id is the one parameter, hence no parameter block is asked for.
void PItemTypeViewDefImpKYT::buildCompView(long compViewId) {
    const char* const method = "PItemTypeViewDefImpKYT::buildCompView";
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeViewDefImpKYT::buildCompView()");
    long id = compViewId;
    runViewSp(
        _datastore, method, "KYTBUILDCOMPVIEW", 0, ownTx,
        [&](PDefSpCallKYT& call) { call.statement->bind(10, id, KYT::PARAM_IN, nullptr); },
        [&](PDefSpCallKYT& call) {
            if (!call.failed()) return;
            struct Map {
                long rc;
                int message;
            };
            // This table belongs to this procedure: 7010 raises 3611 here, while checkCompViewCall
            // answers the same code with 4011. Codes not listed raise 3969.
            for (Map m : {Map{7009, 3610}, Map{7010, 3611}, Map{7102, 3636}, Map{7103, 3637}, Map{7104, 3638},
                          Map{7106, 3640}, Map{7111, 3645}, Map{7131, 3665}})
                if (call.returnCode == m.rc) vloRaiseLSKYT<TQUsageError>(m.message, method, call.returnCode, call.state);
            vloRaiseLSKYT<TQUsageError>(3969, method, call.returnCode, call.state);
        });
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- PItemTypeViewDefImpKYT::buildCompView()");
}

// ------------------------------------------------------------ whole trees

void PItemTypeViewDefImpKYT::addItemTypeView(tqEntityDef* entity, int mode) {
    // Defines the component views from the top down, gathering them in `defined`, and then the
    // item-type view that refers to their ids. Mode 2 is the call from updateItemTypeView, which
    // has already started a transaction.
    const char* const method = "PItemTypeViewDefImpKYT::addItemTypeView";
    auto* view = static_cast<TQItemTypeViewDefKYT*>(entity);
    if (txState(_datastore) == 2) vloRaiseNamedKYT<TQUsageError>(5048, method);
    // A view classified as a document part may not have sub-entities. This is refused before
    // anything is defined.
    if (view->getClassification() == TQ_KYT_CLASS_DOCUMENT_PART && view->hasSubEntities() != 0) vloRaiseNamedKYT<TQUsageError>(4165, method);
    std::unique_ptr<TQSequentialCollection> defined(new TQSequentialCollection());
    const int flag = mode == 2 ? noOwnTx : ownTx;
    // The list holds raw pointers to attributes, so entries from another call must not stay in it.
    _savedFilters.clear();
    try {
        addSubEntityViews(view, defined.get(), 1, flag);
        defineItemTypeView(view, 1, defined.get(), flag);
    } catch (TQException& e) {
        defined.reset();
        // A standalone addition deletes its nodes again one by one. With mode 2 this is skipped,
        // and the failure goes to the rollback in updateItemTypeView.
        if (mode != 2) removeAddedViews(view);
        // Needed for mode 2, where the list still exists; after removeAddedViews the pointer is
        // already null.
        delete _addedViews;
        _addedViews = nullptr;
        _savedFilters.clear();
        throw loggedCopyKYT(_logger, e, method);
    }
    delete _addedViews;
    _addedViews = nullptr;
    _savedFilters.clear();
}

void PItemTypeViewDefImpKYT::addSubEntityViews(TQComponentTypeViewDefKYT* view, tqCollection* defined, int isTop,
                                               int withOwnTx) {
    // Handles one node and then its children. Parents come first because a child takes its
    // parent's view id, which exists only once the server has defined the parent. `defined`
    // collects the nodes for defineItemTypeView, and `_addedViews` keeps them for the clean-up.
    const char* const method = "PItemTypeViewDefImpKYT::addSubEntityViews";
    // The filters the definition is about to set are noted first, for the
    // clean-up to give back.
    auto saveFilter = [](std::vector<SavedFilter>& saved, TQAttrDefKYT* attr) {
        // The first note of an attribute wins: if it is met again, perhaps after a definition has
        // changed it, the values from before the change are kept.
        for (const SavedFilter& s : saved)
            if (s.attr == attr) return;
        saved.push_back({attr, attr->getViewOperator(), attr->getViewCompareValue(), attr->isExcludeRow()});
    };
    {
        std::unique_ptr<tqCollection> attrs(view->getAttrs());
        for (TQAttrDefKYT* a : PDefCollectionKYT::elements<TQAttrDefKYT>(attrs.get())) saveFilter(_savedFilters, a);
        std::unique_ptr<tqCollection> groups(view->getAttrGroups());
        for (auto* g : PDefCollectionKYT::elements<TQComponentTypeAttrGroupDefKYT>(groups.get())) {
            std::unique_ptr<tqCollection> members(g->getAttrs(90));
            for (TQAttrDefKYT* m : PDefCollectionKYT::elements<TQAttrDefKYT>(members.get()))
                saveFilter(_savedFilters, m);
        }
    }
    defineComponentTypeView(view, 1, withOwnTx);
    // Only a node the server defined is one to delete again.
    PDefCollectionKYT::add<tqEntityDef>(defined, view);
    if (_addedViews == nullptr) _addedViews = new PVector(10);
    _addedViews->addLast(view);
    const long compViewId = view->getComponentViewId();
    buildCompView(compViewId);
    _itemTypes->generateAccessModule(compViewId);

    auto* root = isTop ? dynamic_cast<TQItemTypeViewDefKYT*>(view) : nullptr;
    // A top view classified as a document gets one more child here, a view of its parts. It is
    // built from the root and then defined by the loop below like the other children.
    if (root != nullptr && root->getClassification() == TQ_KYT_CLASS_DOCUMENT) {
        long itemTypeId = root->getItemTypeId();
        if (itemTypeId < 1 && root->getItemTypeName().length() > 0)
            itemTypeId = _cache->retrieveID(2, root->getItemTypeName());
        if (itemTypeId < 1) vloRaiseNamedKYT<TQUsageError>(4151, method, root->getName());
        // With item type id 1005 the component type looked up is KYTParts1005. If root view 1203
        // was just defined, the new child is named KYTPartsV1203; removeAddedViews forms the same
        // name to find the child, so the two must stay in step.
        TQString partsName = TQString("KYTParts") + TQString(itemTypeId);
        partsName.strip();
        const long partsId = _cache->retrieveID(5, partsName);
        if (partsId < 0) vloRaiseNamedKYT<TQUsageError>(3898, method, partsName);
        auto* parts = static_cast<TQComponentTypeViewDefKYT*>(root->createSubEntity());
        TQString partsViewName = TQString("KYTPartsV") + TQString(compViewId);
        partsViewName.strip();
        parts->setName(partsViewName);
        parts->setDescription(partsViewName);
        parts->setComponentTypeId(partsId);
        parts->setParentId(compViewId);
        parts->setItemTypeId(itemTypeId);
        parts->setDeleteRule(1);
        const short versioning = root->getVersioningType();
        // Versioning type 1 gives class 1, types 0 and 2 give class 2, and another value leaves
        // the class as createSubEntity set it.
        if (versioning == 1) parts->setComponentTypeClass(1);
        else if (versioning == 0 || versioning == 2) parts->setComponentTypeClass(2);
        TQAttrDefKYT* attr = nullptr;
        // A text-searchable root lends a copy of its search attribute, or nothing when it has
        // none. A root that is not searchable gets a newly made attribute instead.
        if (root->isTextSearchable()) {
            if (TQAttrDefKYT* search = root->getTextSearchAttr()) attr = new TQAttrDefKYT(*search);
        } else {
            attr = new TQAttrDefKYT(_datastore);
            attr->setGroupMemberId(20);
            attr->setTextSearchable(1);
            attr->setSequenceNo(1);
            attr->setAttrFlag(3);
        }
        if (attr != nullptr) parts->addAttr(attr);
        // Must come before the test for sub-entities below, so that a document without other
        // children still has its parts view defined.
        root->addSubEntity(parts);
    }
    if (view->hasSubEntities() == 0) return;
    for (TQComponentTypeDefKYT* c : view->getSubEntitiesFromMemory()) {
        auto* child = static_cast<TQComponentTypeViewDefKYT*>(c);
        child->setParentId(compViewId);
        child->setItemTypeId(view->getItemTypeId());
        addSubEntityViews(child, defined, 0, ownTx);
    }
}

// Gives back the noted filters throughout the tree, matching attributes by address. An attribute
// without a note, as in a node the addition did not reach, is left as it is.
void PItemTypeViewDefImpKYT::resetViewFilters(TQComponentTypeViewDefKYT* view) {
    auto restore = [&](TQAttrDefKYT* a) {
        for (const SavedFilter& s : _savedFilters)
            if (s.attr == a) {
                a->setViewOperator(s.viewOperator);
                a->setViewCompareValue(s.compareValue);
                a->setExcludeRow(s.excludeRow);
            }
    };
    std::unique_ptr<tqCollection> attrs(view->getAttrs());
    for (TQAttrDefKYT* a : PDefCollectionKYT::elements<TQAttrDefKYT>(attrs.get())) restore(a);
    std::unique_ptr<tqCollection> groups(view->getAttrGroups());
    for (auto* g : PDefCollectionKYT::elements<TQComponentTypeAttrGroupDefKYT>(groups.get())) {
        std::unique_ptr<tqCollection> members(g->getAttrs(90));
        for (TQAttrDefKYT* m : PDefCollectionKYT::elements<TQAttrDefKYT>(members.get())) restore(m);
    }
    if (view->hasSubEntities() == 0) return;
    for (TQComponentTypeDefKYT* c : view->getSubEntitiesFromMemory())
        resetViewFilters(static_cast<TQComponentTypeViewDefKYT*>(c));
}

// Undoes a failed standalone addition: it deletes the defined nodes, restores the filters and
// takes the generated parts view off the tree.
void PItemTypeViewDefImpKYT::removeAddedViews(TQItemTypeViewDefKYT* view) {
    if (_addedViews == nullptr) {
        // No node was defined, but the first one may have had its filters set before its call
        // failed.
        resetViewFilters(view);
        return;
    }
    const short classification = view->getClassification();
    const long rootViewId = view->getComponentViewId();
    // Goes from the last node to the first, so children are deleted before their parents. The test
    // comes before the decrement: three nodes give 2, 1, 0, and an empty list gives no pass,
    // though the index is unsigned.
    for (unsigned long i = _addedViews->size(); i-- > 0;) {
        auto* node = static_cast<TQComponentTypeViewDefKYT*>((*_addedViews)[i]);
        try {
            // A node that cannot be deleted does not stop the loop; the remaining ones are still
            // tried.
            defineComponentTypeView(node, 3, ownTx);
        } catch (TQException&) {
            // The failure that stopped the addition is the one to report.
        }
    }
    // Also the node whose own definition failed had its filters set.
    resetViewFilters(view);
    // The parts view was hung on the caller's tree by addSubEntityViews, so without this step a
    // second attempt would find one already there. It comes after the filters are restored,
    // because the saved notes may point to attributes of this child.
    if (classification == TQ_KYT_CLASS_DOCUMENT) {
        TQString partsViewName = TQString("KYTPartsV") + TQString(rootViewId);
        partsViewName.strip();
        try {
            if (view->getSubEntity(partsViewName) != nullptr) view->removeSubEntity(static_cast<const char*>(partsViewName));
        } catch (TQException&) {
        }
    }
    delete _addedViews;
    _addedViews = nullptr;
}

// Updates a node before its children and gathers the nodes in that order for defineItemTypeView.
// Attribute entries are not sent, as defineComponentTypeView stores them only for an addition.
void PItemTypeViewDefImpKYT::updateSubEntityViews(TQComponentTypeViewDefKYT* view, tqCollection* defined) {
    PDefCollectionKYT::add<tqEntityDef>(defined, view);
    defineComponentTypeView(view, 2, ownTx);
    if (view->hasSubEntities() == 0) return;
    for (TQComponentTypeDefKYT* c : view->getSubEntitiesFromMemory()) {
        auto* child = static_cast<TQComponentTypeViewDefKYT*>(c);
        child->setParentId(view->getComponentViewId());
        child->setItemTypeId(view->getItemTypeId());
        updateSubEntityViews(child, defined);
    }
}

void PItemTypeViewDefImpKYT::updateItemTypeView(tqEntityDef* entity) {
    const char* const method = "PItemTypeViewDefImpKYT::updateItemTypeView";
    auto* view = static_cast<TQItemTypeViewDefKYT*>(entity);
    if (txState(_datastore) == 2) vloRaiseNamedKYT<TQUsageError>(5048, method);
    // A view whose id equals its item type's id is updated in place, for example 1005 and 1005.
    // With view id 1010 and item type id 1005 it is deleted and added again, and so gets new ids
    // from the server.
    if (view->getItemTypeViewId() == view->getItemTypeId()) {
        TQSequentialCollection defined;
        updateSubEntityViews(view, &defined);
        defineItemTypeView(view, 2, &defined, ownTx);
        return;
    }
    PTxManagerKYT* tx = sessionOfKYT(*datastoreKYTOf(_datastore)).txManager();
    tx->startImplicitTx();
    try {
        // The deletion comes first and finds the stored view by name; the addition then defines
        // the caller's tree under that name.
        delItemTypeView(view, 2);
        addItemTypeView(view, 2);
        tx->commitImplicitTx();
    } catch (TQException& e) {
        rollbackQuietlyKYT(tx);
        // The same exception goes on to the caller, with this method added to its locations.
        e.addLocation(vloLocation(method));
        throw;
    }
}

void PItemTypeViewDefImpKYT::deleteSubEntityViews(TQComponentTypeViewDefKYT* view) {
    std::vector<TQComponentTypeDefKYT*> children;
    // The list of children is taken before the node's own deletion, and the recursion then works
    // from that list. Each node goes before those below it.
    if (view->hasSubEntities() != 0) children = view->getSubEntitiesFromMemory();
    defineComponentTypeView(view, 3, ownTx);
    for (TQComponentTypeDefKYT* c : children) deleteSubEntityViews(static_cast<TQComponentTypeViewDefKYT*>(c));
}

// Uses the given entity for its name only: what is deleted is the tree the cache holds under that
// name, not the tree the caller passes.
void PItemTypeViewDefImpKYT::delItemTypeView(tqEntityDef* entity, int mode) {
    const char* const method = "PItemTypeViewDefImpKYT::delItemTypeView";
    auto* view = static_cast<TQComponentTypeViewDefKYT*>(entity);
    if (txState(_datastore) == 2) vloRaiseNamedKYT<TQUsageError>(5048, method);
    const TQString name = view->getName();
    // An empty name is not looked up and counts as unknown, so it raises 3955 like a name without
    // an id.
    const long id = name.length() == 0 ? 0 : _cache->retrieveID(3, name);
    if (id < 1) vloRaiseNamedKYT<TQUsageError>(3955, method, name);
    // Asked for with 0, the answer is a copy to be freed here, whereas ListedView asks with 1 and
    // may get the cache's own object. The copy must also be an item-type view, so the name of a
    // component view further down a tree raises 3955.
    std::unique_ptr<TQComponentTypeViewDefKYT> stored(_cache->getCompTypeView(id, 0));
    auto* storedRoot = dynamic_cast<TQItemTypeViewDefKYT*>(stored.get());
    if (storedRoot == nullptr) vloRaiseNamedKYT<TQUsageError>(3955, method, name);
    std::unique_ptr<TQSequentialCollection> children(listChildCompTypeViews(id));
    // The elements are clones that the list does not free, so they are deleted by hand on both
    // ways out.
    const auto copies = PDefCollectionKYT::elements<TQComponentTypeViewDefKYT>(children.get());
    const int flag = mode == 2 ? noOwnTx : ownTx;
    try {
        // The item-type view goes first, since it refers to the component views, then the subtree
        // of each child, and the root's own component view last.
        defineItemTypeView(storedRoot, 3, nullptr, flag);
        for (TQComponentTypeViewDefKYT* child : copies) deleteSubEntityViews(child);
        defineComponentTypeView(storedRoot, 3, flag);
    } catch (...) {
        for (TQComponentTypeViewDefKYT* child : copies) delete child;
        throw;
    }
    for (TQComponentTypeViewDefKYT* child : copies) delete child;
}
