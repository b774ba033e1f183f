// The item-type worker's define calls: component types (KYTDEFINECOMPTYPE),
// the item type's own row (KYTDEFINEITEMTYPE), and the server's build steps
// (KYTBUILDCOMPTYPE, KYTGENACCESSMODULE, KYTDEFINENUVINDEX).
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "KYTStatement.h"
#include "PParmElementsKYT.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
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
#include "TQComponentTypeDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQForeignKeyDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQSequentialCollection.h"
#include "TQXDOClassificationDefKYT.h"
#include "TextIndexWriter.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

using namespace parmelement;

// The text-search attribute of a document part on update (see
// defineComponentType). The attribute sent is a copy that the call owns,
// taken from a copy of the parent.
void sendPartSearchAttr(PItemTypeDefImpKYT* worker, tqDatastore* datastore, TQComponentTypeDefKYT* def,
                        std::unique_ptr<tqCollection>& attrs, std::unique_ptr<TQAttrDefKYT>& made, const char* method) {
    // There are three cases. The parent has become searchable: its search attribute is sent, or a
    // default one. It is no longer searchable: refused. It was and still is searchable: the
    // attribute is sent only if the stored item type has none or it differs. In all other cases
    // nothing is added.
    auto* stored = dynamic_cast<TQItemTypeDefKYT*>(worker->getOriginalItemType());
    std::unique_ptr<tqEntityDef> parent(def->getParent());
    auto* parentType = dynamic_cast<TQItemTypeDefKYT*>(parent.get());
    TQAttrDefKYT* parentSearch = parentType != nullptr ? parentType->getTextSearchAttr() : nullptr;
    const bool storedSearchable = stored != nullptr && stored->isTextSearchable() != 0;
    const bool parentSearchable = parent != nullptr && parent->isTextSearchable() != 0;
    if (!storedSearchable && parentSearchable) {
        if (parentSearch != nullptr) {
            // A copy is needed because sequence number, group and flag are changed below; setting
            // them on the original would alter the parent's attribute.
            made = std::make_unique<TQAttrDefKYT>(*parentSearch);
        } else {
            made = std::make_unique<TQAttrDefKYT>(datastore);
            made->setGroupMemberId(20);
            made->setTextSearchable(1);
        }
        // The sequence number must not be 0: on an update _storeCompTypeAttrs skips attributes
        // numbered 0, and this one would never be sent.
        made->setSequenceNo(1);
        made->setGroupId(7);
        made->setAttrFlag(23);
    } else if (storedSearchable && parent != nullptr && !parentSearchable) {
        const TQString storedName = stored->getName();
        vloRaiseKYT<TQUsageError>(5110, {method},
                                  TQString(" [") + def->getName() + "]" + static_cast<const char*>(storedName));
    } else if (storedSearchable && parentSearchable && parentSearch != nullptr) {
        TQAttrDefKYT* storedSearch = stored->getTextSearchAttr();
        if (storedSearch == nullptr || worker->areAttrsEqual(storedSearch, parentSearch) == 0) {
            made = std::make_unique<TQAttrDefKYT>(*parentSearch);
            made->setGroupId(7);
        }
    }
    if (made == nullptr) return;
    // There is no list when the part has no stored counterpart. The list gets only a pointer to
    // the copy, so the caller has to keep made alive until the call has run.
    if (attrs == nullptr) attrs.reset(new TQSequentialCollection());
    PDefCollectionKYT::add<tqAttrDef>(attrs.get(), made.get());
}

void checkName(PDatastoreDefCacheKYT* cache, const TQString& name, const char* method) {
    // The cases have no break because each raise leaves the function. A name with any other result
    // is accepted.
    switch (cache->isValidName(name)) {
        case 1: vloRaiseNamedKYT(4150, {method}, name);
        case 2: vloRaiseNamedKYT(3940, {method}, name);
        case 3: vloRaiseNamedKYT(4153, {method}, name);
        default: break;
    }
}

// A text copied into a zeroed field of `size` bytes, cut to fit.
void copyCut(char* field, unsigned size, const char* text) {
    // Zeroing the whole field first and copying at most size - 1 bytes keeps the last byte 0. A
    // 33-byte field thus takes 32 characters; a 40-character text loses its last 8. A null text
    // leaves the field empty.
    std::memset(field, 0, size);
    if (text == nullptr) return;
    std::strncpy(field, text, size - 1);
}

using FkPair = PForeignKeyPairKYT;

// The call's language field: the session's code, not terminated when it
// fills the field.
void copyLanguage(char (&field)[4], const char* language) {
    // Clears the four bytes so that a shorter code is followed by zeros. A three-letter code keeps
    // a zero at its end, a four-letter one uses the whole field, and a longer one is cut to four.
    copyCut(field, sizeof field, "");
    if (language != nullptr) std::memcpy(field, language, std::min(std::strlen(language), sizeof field));
}

// The keyword cache follows a definition added or deleted, in both of the
// classes the definition's name is kept under.
void followInKeywordCache(PDatastoreDefCacheKYT* cache, short action, long id, const TQString& name, int classOne,
                          int classTwo) {
    // Only adding and deleting change the cache; for an update, action 2, nothing is done here.
    if (action == 1) {
        cache->addToKeywordCache(classOne, id, name);
        cache->addToKeywordCache(classTwo, id, name);
    } else if (action == 3) {
        cache->removeFromKeywordCache(classOne, id, name);
        cache->removeFromKeywordCache(classTwo, id, name);
    }
}

}  // namespace

// ------------------------------------------------------------ build steps

void PItemTypeDefImpKYT::buildCompType(long compTypeId) {
    const char* const method = "PItemTypeDefImpKYT::buildCompType";
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeDefImpKYT:buildCompType");
    // The parameter is bound through a local that outlives the call. The same pattern is used for
    // the other values bound in this file.
    long id = compTypeId;
    const int oracle = sessionOfKYT(*datastoreKYTOf(_datastore)).dbType() == 1;
    runDefSpKYT(
        _datastore, method, "KYTBUILDCOMPTYPE", 0,
        [&](PDefSpCallKYT& call) { call.statement->bind(10, id, KYT::PARAM_IN, nullptr); },
        [&](PDefSpCallKYT& call) {
            // The raises go from the specific to the general: return codes with their own message,
            // then SQL codes, and 3731 for whatever is left. A new special case has to go before
            // that last raise.
            if (!call.failed()) return;
            const long rc = call.returnCode;
            const long sqlCode = call.parms->extReturnCode();
            // The nine codes map in step onto messages 3704 to 3712; 7303, for example, gives 3704
            // + 7303 - 7300 = 3707.
            if (rc >= 7300 && rc <= 7308) vloRaiseLSKYT<TQUsageError>(static_cast<int>(3704 + rc - 7300), method, call.returnCode, call.state);
            if (rc == 7019) vloRaiseLSKYT<TQUsageError>(4164, method, call.returnCode, call.state);
            if (sqlCode == -670) {
                // The server reports the row length it had to cut; the
                // component type is built.
                if (rc == 0) return;
                vloRaiseLSKYT<TQUsageError>(5195, method, call.returnCode, call.state);
            }
            // The same condition has a different SQL code on each database, so the code is read
            // only together with the database type.
            if (oracle && sqlCode == -1450) vloRaiseLSKYT<TQUsageError>(7197, method, call.returnCode, call.state);
            if (!oracle && sqlCode == -613) vloRaiseLSKYT<TQUsageError>(7196, method, call.returnCode, call.state);
            vloRaiseLSKYT<TQUsageError>(3731, method, call.returnCode, call.state);
        },
        nullptr);
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- PItemTypeDefImpKYT:buildCompType");
}

// Asks the server for the access module of one component type. Unlike buildCompType it tests the
// return code alone: any value but 0 raises, with the same mapping of 7300 to 7308 onto 3704 to
// 3712.
long PItemTypeDefImpKYT::generateAccessModule(long compTypeId) {
    const char* const method = "PItemTypeDefImpKYT::generateAccessModule";
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeDefImpKYT:generateAccessModule()");
    long id = compTypeId;
    long result = 0;
    runDefSpKYT(
        _datastore, method, "KYTGENACCESSMODULE", 0,
        [&](PDefSpCallKYT& call) { call.statement->bind(10, id, KYT::PARAM_IN, nullptr); },
        [&](PDefSpCallKYT& call) {
            const long rc = call.returnCode;
            if (rc == 0) return;
            if (rc >= 7300 && rc <= 7308) vloRaiseLSKYT<TQUsageError>(static_cast<int>(3704 + rc - 7300), method, call.returnCode, call.state);
            if (rc == 7019) vloRaiseLSKYT<TQUsageError>(4164, method, call.returnCode, call.state);
            vloRaiseLSKYT<TQUsageError>(3731, method, call.returnCode, call.state);
        },
        [&](PDefSpCallKYT& call) { result = call.returnCode; });
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- PItemTypeDefImpKYT:generateAccessModule()");
    return result;
}

void PItemTypeDefImpKYT::defineTextIndex(long compTypeId, short action) {
    const char* const method = "PItemTypeDefImpKYT::defineTextIndex";
    auto* kyt = datastoreKYTOf(_datastore);
    // Both tests come before the server is called: text search has to be enabled for the session,
    // and a transaction manager in state 2 is refused with 594.
    if (sessionOfKYT(*kyt).ops().textSearchEnabled() == 0)
        vloRaiseKYT<TQUsageError>(5206, method);
    if (sessionOfKYT(*kyt).txManager()->getState() == 2) throwUsageError(594, method, "");
    long id = compTypeId;
    short sentAction = action;
    runDefSpKYT(
        _datastore, method, "KYTDEFINENUVINDEX", 0,
        [&](PDefSpCallKYT& call) {
            call.statement->bind(10, id, KYT::PARAM_IN, nullptr);
            call.statement->bind(11, sentAction, KYT::PARAM_IN, nullptr);
        },
        [&](PDefSpCallKYT& call) {
            if (!call.failed()) return;
            const long rc = call.returnCode;
            const long sqlCode = call.parms->extReturnCode();
            // SQL codes are tested before the return codes, so 141 and 184 get their own messages
            // whatever the return code is. A return code not in the table ends in 5205.
            if (sqlCode == 141) vloRaiseLSKYT<TQUsageError>(5206, method, call.returnCode, call.state);
            if (sqlCode == 184) vloRaiseLSKYT<TQUsageError>(5207, method, call.returnCode, call.state);
            struct Map {
                long rc;
                int message;
            };
            for (Map m : {Map{7064, 5200}, Map{7079, 5201}, Map{7171, 5202}, Map{7172, 5203}, Map{7108, 5204},
                          Map{7215, 3688}})
                if (rc == m.rc) vloRaiseLSKYT<TQUsageError>(m.message, method, call.returnCode, call.state);
            vloRaiseLSKYT<TQUsageError>(5205, method, call.returnCode, call.state);
        },
        nullptr);
}

// Recreating sends action 1, the same that callGenNuvIndex sends for each component type;
// reorganizing sends 8. Both go through the checks in defineTextIndex.
void PItemTypeDefImpKYT::recreateTextIndex(long compTypeId) { defineTextIndex(compTypeId, 1); }
void PItemTypeDefImpKYT::reorgTextIndex(long compTypeId) { defineTextIndex(compTypeId, 8); }

// Runs through the component types in list order. A failure raises out of the loop, so the ones
// after it are not processed. A null list is accepted as nothing to do.
void PItemTypeDefImpKYT::callGenAccessModules(PVector* components) {
    if (components == nullptr) return;
    for (unsigned long i = 0; i < components->size(); ++i)
        generateAccessModule(static_cast<TQComponentTypeDefKYT*>((*components)[i])->getComponentTypeId());
}

// Works like callGenAccessModules, but because of defineTextIndex it also raises when text search
// is not enabled, as soon as the list has one element.
void PItemTypeDefImpKYT::callGenNuvIndex(PVector* components) {
    if (components == nullptr) return;
    for (unsigned long i = 0; i < components->size(); ++i)
        defineTextIndex(static_cast<TQComponentTypeDefKYT*>((*components)[i])->getComponentTypeId(), 1);
}

// ---------------------------------------------------------- the item type

namespace {

// The description sent: the session language's keyword when one was set,
// else the stored text, else the name.
TQString itemTypeDescription(TQItemTypeDefKYT* def, const char* language, const TQString& name) {
    // The keyword is used only if its language is the session's. Its text then travels with the
    // item type's own call, and clearing the changed flag keeps defineItemType from storing the
    // same keyword a second time. A keyword in another language leaves the flag set and is stored
    // after the call.
    if (def->isDescriptionChanged()) {
        if (TQNLSKeywordDefKYT* keyword = def->getNLSKeywordObject()) {
            keyword->setClass(2);
            if (keyword->getLanguageCode() == (language != nullptr ? language : "")) {
                def->setDescription(keyword->getDescription());
                def->setDescriptionChanged(false);
            }
        }
    }
    TQString description = strippedCopyKYT(def->getDescription());
    // A description that is empty after stripping is replaced by the name, in the definition as
    // well, so what is sent and what the caller holds agree.
    if (description.length() == 0) {
        def->setDescription(name);
        description = name;
    }
    return description;
}

// A failed definition of an item type, raised by the server's return code.
void checkItemTypeCall(const char* method, short action, const PDefSpCallKYT& call, const TQString& name) {
    if (!call.failed()) return;
    const long rc = call.returnCode;
    // These four codes share one exception type, so a caller can tell an existing item type from
    // other failures by catching TQAlreadyExistException.
    if (rc == 7351 || rc == 7010 || rc == 7027 || rc == 7914)
        vloRaiseLSKYT<TQAlreadyExistException>(4012, method, call.returnCode, call.state, name);
    if (rc == 7355) vloRaiseLSKYT<TQUsageError>(3718, method, call.returnCode, call.state, name);
    if (rc == 7354) vloRaiseLSKYT<TQUsageError>(3717, method, call.returnCode, call.state, name);
    if (rc == 7019) vloRaiseLSKYT<TQUsageError>(4164, method, call.returnCode, call.state);
    // The remaining codes get a message by action: 3887 for add, 3888 for delete, 3889 for update.
    vloRaiseLSKYT<TQUsageError>(action == 1 ? 3887 : action == 3 ? 3888 : 3889, method, call.returnCode, call.state, name);
}

}  // namespace

// Servers from 8.3 on take the default ACL choice in the flag's upper bits;
// older ones refuse a choice.
void PItemTypeDefImpKYT::_checkItemTypeACL(TQItemTypeDefKYT* def, short action, int v83, short& aclFlag,
                                           long aclCode, const char* method) {
    const short choice = def->getDefaultACLChoice();
    if (v83) {
        // The choice is shifted past the lowest bit, which stays with the item-level flag. Flag 1
        // with choice 2 gives 1 | (2 << 1) = 5. A choice of -1 means none was made and adds no
        // bits. aclFlag is a reference, so the caller sends the combined value.
        aclFlag = static_cast<short>(aclFlag | ((choice == -1 ? 0 : choice) << 1));
        // An ACL code of -1 stands for a name that could not be resolved. It matters only when the
        // item type is written, so a delete goes through with it.
        if (aclCode == -1 && (action == 1 || action == 2)) {
            if (_logger->isEnabled_error())
                _logger->error(TQString("PItemTypeDefImpKYT: ->defineItemType : ACL code is -1, invalid ACL name specified : ") +
                               def->getItemTypeACLName());
            vloRaiseKYT<TQUsageError>(3670, method, nullptr, insertsKYT({def->getItemTypeACLName()}));
        }
    } else if (choice != -1) {
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(7235), 7235, PThrowSite{method});
    }
}

// The XDO class of a classification 1 or 3 item type, by id or name; the
// definition takes the class's stored id and name.
long PItemTypeDefImpKYT::_itemTypeXDOClass(TQItemTypeDefKYT* def, const char* method) {
    const short classification = def->getClassification();
    // Other classifications have no XDO class, so an id left in the definition is reset to 0 and 0
    // is sent.
    if (classification != TQ_KYT_CLASS_RESOURCE_ITEM && classification != TQ_KYT_CLASS_DOCUMENT_PART) {
        def->setXDOClassID(0);
        return 0;
    }
    // A nonzero id takes precedence over the name. Either way both are then overwritten from the
    // class found, so an id with a name that does not fit it ends with the stored name.
    TQXDOClassificationDefKYT* xdo = def->getXDOClassID() != 0 ? _cache->getXDOClass(def->getXDOClassID())
                                                               : _cache->getXDOClass(def->getXDOClassName());
    if (xdo == nullptr) vloRaiseNamedKYT(3930, {method}, def->getXDOClassName());
    def->setXDOClassID(xdo->getId());
    def->setXDOClassName(xdo->getName());
    // The id is read out before the object is deleted; the lookup result belongs to this method.
    const long xdoId = xdo->getId();
    delete xdo;
    return xdoId;
}

// Adds (1), updates (2) or deletes (3) the item type's row and returns its id. Everything that can
// be refused locally is checked before the server is called. The definition is changed on the way:
// description, XDO class and changed flag may differ afterwards. On an add the new id is only
// returned, not set in the definition.
long PItemTypeDefImpKYT::defineItemType(tqEntityDef* entity, short action) {
    const char* const method = "PItemTypeDefImpKYT::defineItemType";
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeDefImpKYT::defineItemType()");
    auto* def = static_cast<TQItemTypeDefKYT*>(entity);
    const int v83 = isLSVersion83();
    const TQString name = def->getName();
    short aclFlag = def->getItemLevelACLFlag();
    long aclCode = def->getItemTypeACLCode();
    _checkItemTypeACL(def, action, v83, aclFlag, aclCode, method);
    // The field holds 32 bytes: a longer name is refused, not cut.
    const TQString process = def->getProcessName();
    if (process.length() > 32) throwUsageError(303, method, " [process name]");
    checkName(_cache, name, method);

    const char* language = _connectHandle->getLanguageCode();
    const TQString description = itemTypeDescription(def, language, name);
    const short classification = def->getClassification();
    long xdoId = _itemTypeXDOClass(def, method);

    long id = 0;
    // An add starts with id 0 and gets its id from the server. The other actions need an existing
    // one: the definition's own, else a lookup by name, else error 3886.
    if (action != 1) {
        id = def->getIntId();
        if (id < 0) id = _cache->retrieveID(2, name);
        if (id < 0)
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3886) + name, 3886, PThrowSite{method});
        // Item types with ids below 1000 cannot be deleted, though they can be updated.
        if (action == 3 && id < 1000)
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3890) + name, 3890, PThrowSite{method});
    }

    // Fixed-size fields for the call, each cut to leave a closing zero except the language: 32
    // characters of name and process name, 254 of description.
    char languageField[4];
    char nameField[33];
    char descriptionField[255];
    char processField[33];
    copyLanguage(languageField, language);
    copyCut(nameField, sizeof nameField, name);
    copyCut(descriptionField, sizeof descriptionField, description);
    copyCut(processField, sizeof processField, process);
    // The values are taken into locals because they are bound by reference and must keep their
    // place until the statement has run.
    short sentAction = action, sentClassification = classification;
    short rmCode = def->getDefaultRMCode(), collCode = def->getDefaultCollCode();
    short prefetch = def->getDefaultPrefchCollCode(), retentionUnit = def->getDefaultRetentionUnit();
    long retention = def->getDefaultItemRetention();
    short autoLink = static_cast<short>(def->getAutoLinkEnable()), autoLinkSMS = def->getAutoLinkSMS();
    long zero1 = 0, zero2 = 0;
    short versionControl = def->getVersionControl(), versionMax = def->getVersionMax();
    short eventFlag = def->getItemEventFlag();
    long priority = def->getDefaultPriority();
    runDefSpKYT(
        _datastore, method, "KYTDEFINEITEMTYPE", 0,
        [&](PDefSpCallKYT& call) {
            KYT::Statement& st = *call.statement;
            st.bind(10, sentAction, KYT::PARAM_IN, nullptr);
            st.bindChar(11, languageField, sizeof languageField, KYT::PARAM_IN, nullptr);
            st.bindChar(12, nameField, sizeof nameField, KYT::PARAM_IN, nullptr);
            st.bindChar(13, descriptionField, sizeof descriptionField, KYT::PARAM_IN, nullptr);
            st.bind(14, sentClassification, KYT::PARAM_IN, nullptr);
            st.bind(15, aclFlag, KYT::PARAM_IN, nullptr);
            st.bind(16, aclCode, KYT::PARAM_IN, nullptr);
            st.bind(17, rmCode, KYT::PARAM_IN, nullptr);
            st.bind(18, collCode, KYT::PARAM_IN, nullptr);
            st.bind(19, prefetch, KYT::PARAM_IN, nullptr);
            st.bind(20, retentionUnit, KYT::PARAM_IN, nullptr);
            st.bind(21, retention, KYT::PARAM_IN, nullptr);
            st.bind(22, xdoId, KYT::PARAM_IN, nullptr);
            st.bind(23, autoLink, KYT::PARAM_IN, nullptr);
            st.bind(24, autoLinkSMS, KYT::PARAM_IN, nullptr);
            st.bind(25, zero1, KYT::PARAM_IN, nullptr);
            st.bind(26, zero2, KYT::PARAM_IN, nullptr);
            st.bind(27, versionControl, KYT::PARAM_IN, nullptr);
            st.bind(28, versionMax, KYT::PARAM_IN, nullptr);
            // The one parameter that goes both ways: it identifies the row on update and delete,
            // and brings back the new id on an add.
            st.bind(29, id, KYT::PARAM_INOUT, nullptr);
            st.bind(30, eventFlag, KYT::PARAM_IN, nullptr);
            st.bindChar(31, processField, sizeof processField, KYT::PARAM_IN, nullptr);
            st.bind(32, priority, KYT::PARAM_IN, nullptr);
        },
        [&](PDefSpCallKYT& call) { checkItemTypeCall(method, action, call, name); }, nullptr);

    // This must follow the call, since on an add the keyword's code is the id the server has just
    // given. An update stores the keyword even with an empty text, so a translation can be
    // blanked; an add stores only a text that is not empty.
    if (action == 1 || action == 2) {
        TQNLSKeywordDefKYT* keyword = def->getNLSKeywordObject();
        if (def->isDescriptionChanged() && keyword != nullptr) {
            keyword->setCode(id);
            keyword->setClass(2);
            if (action == 2 || keyword->getDescription().length() > 0)
                static_cast<TQDatastoreDefKYT*>(_datastore->datastoreDef())->setDescription(keyword);
        }
    }
    def->setDescriptionChanged(false);
    // The cache is changed only after the server has accepted the call, so a failure leaves it as
    // it was. When the keywords are not loaded yet there is nothing to keep in step.
    if (_cache->isItemTypeKeywordsLoaded()) followInKeywordCache(_cache, action, id, name, 2, 18);
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- PItemTypeDefImpKYT::defineItemType()");
    return id;
}

// ------------------------------------------------------ a component type

namespace {

// The members of a new component type whose stored counterpart (the same
// id) is not equal to them; the lists are the caller's to give up.
template <class Def, class Base, class SameId, class Equal>
tqCollection* modifiedMembers(tqCollection* fresh, tqCollection* kept, SameId sameId, Equal equal) {
    // The result is never null, but it can be empty. It lists pointers to the new definition's
    // members, not copies. A member without a stored counterpart is not included, because only
    // pairs with the same id are compared.
    auto* result = new TQSequentialCollection();
    std::unique_ptr<tqCollection> newList(fresh);
    std::unique_ptr<tqCollection> storedList(kept);
    for (Def* s : PDefCollectionKYT::elements<Def>(storedList.get()))
        for (Def* n : PDefCollectionKYT::elements<Def>(newList.get()))
            if (sameId(n, s) && equal(s, n) == 0) PDefCollectionKYT::add<Base>(result, n);
    return result;
}

}  // namespace

// Gives the submitted attributes to send on an update. Null means that the component type has no
// stored form, which is not the same as an empty list, where nothing changed; _chooseCompTypeSends
// tells the two apart.
tqCollection* PItemTypeDefImpKYT::getModifiedAttrs(TQComponentTypeDefKYT* def) {
    TQComponentTypeDefKYT* stored = findCompType(getOriginalItemType(), def->getComponentTypeId());
    if (stored == nullptr) return nullptr;
    tqCollection* fresh = def->getAttrs(92);
    return modifiedMembers<TQAttrDefKYT, tqAttrDef>(
        fresh, stored->getAttrs(93), [](auto* n, auto* s) { return n->getGroupMemberId() == s->getGroupMemberId(); },
        [&](auto* s, auto* n) { return areAttrsEqual(s, n); });
}

// The same for groups. A group is taken whole: if one of its members differs, the group is listed
// and _storeCompTypeAttrs writes all its members.
tqCollection* PItemTypeDefImpKYT::getModifiedAttrGroups(TQComponentTypeDefKYT* def) {
    TQComponentTypeDefKYT* stored = findCompType(getOriginalItemType(), def->getComponentTypeId());
    if (stored == nullptr) return nullptr;
    tqCollection* fresh = def->getAttrGroups(96);
    return modifiedMembers<TQComponentTypeAttrGroupDefKYT, tqAttrGroupDef>(
        fresh, stored->getAttrGroups(96), [](auto* n, auto* s) { return n->getID() == s->getID(); },
        [&](auto* s, auto* n) { return areAttrGroupsEqual(s, n); });
}

// Fills the reference part of an attribute row that no key covers. It stores the same elements in
// the same order as _storeFKtoSpParm, so every row has the same shape; a change to one of the two
// methods has to be made in the other.
void PItemTypeDefImpKYT::_storeEmptyReference(PSpParmKYT& block) {
    block.store(kFkFlag, static_cast<short>(0));
    block.store(kConstraint, "");
    block.store(kFkPairNumber, static_cast<short>(0));
    if (isLSVersion83()) block.store(kFkPairFlag, static_cast<short>(0));
    block.store(kAttributeId, -1L);
    block.store(kCompositeAttrId, -1L);
    block.store(kTargetColumn, "");
}

// Writes the reference part of an attribute row if the key has the attribute as a source. Returns
// 0 without having stored anything when it does not, so that the caller can try the next key or
// store an empty reference.
int PItemTypeDefImpKYT::_storeFKtoSpParm(TQForeignKeyDefKYT* key, const char* attrName, PSpParmKYT& block) {
    const char* const method = "PItemTypeDefImpKYT::_storeFKtoSpParm";
    const std::vector<FkPair> pairs = foreignKeyPairsOf(key);
    const FkPair* pair = nullptr;
    for (const FkPair& p : pairs)
        if (pair == nullptr && p.source == attrName) pair = &p;
    if (pair == nullptr) return 0;
    block.store(kFkFlag, static_cast<short>(1));
    block.store(kConstraint, static_cast<const char*>(key->getConstraintName()));
    block.store(kFkPairNumber, static_cast<short>(TQString(pair->sequence).asInt()));
    if (isLSVersion83()) block.store(kFkPairFlag, static_cast<short>(TQString(pair->flag).asInt()));
    const TQString target = pair->target;
    // A target that is a component type is given by attribute ids; otherwise the key points to a
    // plain table and the column name is sent, with -1 for both ids.
    if (key->getTargetCompTypeName().length() > 0) {
        const int dot = target.indexOf('.');
        long attrId = -1, groupId = 0;
        // A target with a dot is a group and its member. In "ADDR.CITY" the dot is at position 5,
        // so the group is the first 4 characters, ADDR, and the member starts at position 6.
        // Without a dot the whole text is the attribute and the group id stays 0.
        if (dot > 0) {
            const TQString member = target.subString(static_cast<unsigned long>(dot + 1), target.length());
            const TQString group = target.subString(1, static_cast<unsigned long>(dot - 1));
            attrId = _cache->retrieveID(1, member);
            groupId = _cache->retrieveID(6, group);
            // Both lookups are checked before anything more is stored: an unknown group raises
            // 3798, an unknown attribute 3729.
            if (groupId == -1) vloRaiseNamedKYT(3798, {method}, group);
        } else {
            attrId = _cache->retrieveID(1, target);
        }
        if (attrId == -1) vloRaiseNamedKYT(3729, {method}, target);
        block.store(kAttributeId, attrId);
        block.store(kCompositeAttrId, groupId);
        block.store(kTargetColumn, "");
    } else {
        block.store(kAttributeId, -1L);
        block.store(kCompositeAttrId, -1L);
        block.store(kTargetColumn, static_cast<const char*>(target));
    }
    return 1;
}

void PItemTypeDefImpKYT::_storeFKConstraintToSpParm(TQForeignKeyDefKYT* key, PSpParmKYT& block) {
    // A target name that is not a known component type is no error: 0 is sent, and the table and
    // schema names below describe the target.
    long target = _cache->retrieveID(5, key->getTargetCompTypeName());
    if (target == -1) target = 0;
    block.store(kConstraint, static_cast<const char*>(key->getConstraintName()));
    block.store(kDeleteRule, key->getDeleteRule());
    block.store(kUpdateRule, key->getUpdateRule());
    block.store(kTargetCompType, target);
    block.store(kTargetTable, static_cast<const char*>(key->getTargetTableName()));
    block.store(kTargetSchema, static_cast<const char*>(key->getTargetSchemaName()));
}

// What one component-type call sends. For add and delete that is every
// attribute, group and key; for an update only what differs from the
// stored form.
struct PCompTypeSendKYT {
    // Filled in steps: _chooseCompTypeSends sets lists and key count, _sendRootSearchAttr and
    // sendPartSearchAttr may add to attrs, and _storeCompTypeAttrs and _storeCompTypeKeys read the
    // result.
    short action = 0;
    TQString name;
    std::unique_ptr<tqCollection> attrs;
    std::unique_ptr<tqCollection> groups;
    // Owns the list that keys was read from. Both are filled only for add and delete; an update
    // uses dropped and added instead.
    std::unique_ptr<tqCollection> keyList;
    std::vector<TQForeignKeyDefKYT*> keys;
    PVector dropped, added;
    int keysChanged = 0;
    // Sent to the server as the number of keys, so on add and update it has to agree with the rows
    // that _storeCompTypeKeys writes.
    long keyCount = 0;
};

namespace {

// The description sent: the session language's keyword when one was set,
// else the stored text, else the name.
TQString compTypeDescription(TQComponentTypeDefKYT* def, const char* language, const TQString& name) {
    if (def->isDescriptionChanged()) {
        TQNLSKeywordDefKYT* keyword = def->getNLSKeywordObject();
        // As for item types, a keyword in the session's language goes with the call itself and
        // clears the changed flag, so defineComponentType does not store it separately.
        if (keyword != nullptr && keyword->getLanguageCode() == (language != nullptr ? language : "")) {
            def->setDescription(keyword->getDescription());
            def->setDescriptionChanged(false);
        }
    }
    const TQString rawDescription = def->getDescription();
    TQString description = strippedCopyKYT(rawDescription);
    if (rawDescription.length() == 0) {
        description = name;
        def->setDescription(name);
    }
    return description;
}

// A failed definition of a component type, raised by the server's return
// code.
void checkCompTypeCall(const char* method, short action, const PDefSpCallKYT& call) {
    if (!call.failed()) return;
    const long rc = call.returnCode;
    if (rc == 7010 || rc == 7027) vloRaiseLSKYT<TQUsageError>(4011, method, call.returnCode, call.state);
    struct Map {
        long rc;
        int message;
    };
    // Only the listed codes have their own message. A code between them, such as 7301, falls
    // through to the message chosen by action: 3892 for add, 3893 for delete, 3894 for update.
    for (Map m : {Map{7300, 3704}, Map{7302, 3706}, Map{7303, 3707}, Map{7304, 3708}, Map{7305, 3709},
                  Map{7307, 3711}})
        if (rc == m.rc) vloRaiseLSKYT<TQUsageError>(m.message, method, call.returnCode, call.state);
    if (action == 1) vloRaiseLSKYT<TQUsageError>(3892, method, call.returnCode, call.state);
    // This delete failure is recognized only by return code and reason code together, and it has
    // to be tested before the general delete message below.
    if (action == 3 && rc == 7968 && call.parms->extReasonCode() == 8001)
        vloRaiseLSKYT<TQUsageError>(5258, method, call.returnCode, call.state);
    vloRaiseLSKYT<TQUsageError>(action == 3 ? 3893 : 3894, method, call.returnCode, call.state);
}

}  // namespace

void PItemTypeDefImpKYT::_chooseCompTypeSends(TQComponentTypeDefKYT* def, PCompTypeSendKYT& send) {
    // Add and delete have no stored form to compare with, so they take the full lists and return
    // early.
    if (send.action != 2) {
        send.attrs.reset(def->getAttrs(90));
        send.groups.reset(def->getAttrGroups(95));
        send.keyList.reset(def->getForeignKeys());
        send.keys = plainElementsOfKYT<TQForeignKeyDefKYT>(send.keyList.get());
        send.keyCount = static_cast<long>(send.keys.size());
        return;
    }
    PVector& dropped = send.dropped;
    PVector& added = send.added;
    // The keys come first because the attributes to send depend on them: a changed key is written
    // as part of the rows of its source attributes.
    send.keysChanged = isForeignKeyModified(def, &dropped, &added);
    send.attrs.reset(getModifiedAttrs(def));
    send.groups.reset(getModifiedAttrGroups(def));
    send.keyCount = static_cast<long>(dropped.size() + added.size());
    if (!send.keysChanged) return;
    // An attribute named by a key that changed is sent even when it did not.
    std::unique_ptr<tqCollection> all(def->getAttrs(90));
    // No attribute list means there is no stored component type, so there is nothing to add to.
    if (send.attrs == nullptr) return;
    auto named = [&](const TQString& source) {
        // One index runs over both lists, dropped first. With 2 dropped and 3 added keys, i = 3
        // reads added[3 - 2], the second added key.
        for (unsigned long i = 0; i < dropped.size() + added.size(); ++i) {
            auto* key = static_cast<TQForeignKeyDefKYT*>(i < dropped.size() ? dropped[i] : added[i - dropped.size()]);
            long n = 0;
            std::unique_ptr<TQString[]> sources(key->listSourceAttrNames(n));
            for (long j = 0; j < n; ++j)
                if (_cache->isSameName(sources[j], source)) return true;
        }
        return false;
    };
    for (TQAttrDefKYT* a : PDefCollectionKYT::elements<TQAttrDefKYT>(all.get())) {
        if (!named(a->getName())) continue;
        bool present = false;
        // An attribute that changed itself is already in the list; without this test it would be
        // sent in two rows.
        for (TQAttrDefKYT* held : PDefCollectionKYT::elements<TQAttrDefKYT>(send.attrs.get()))
            present = present || _cache->isSameName(held->getAttrGroupMemberName(), a->getAttrGroupMemberName());
        if (!present) PDefCollectionKYT::add<tqAttrDef>(send.attrs.get(), a);
    }
}

// The item type's text-search attribute travels with its root.
void PItemTypeDefImpKYT::_sendRootSearchAttr(TQComponentTypeDefKYT* def, PCompTypeSendKYT& send) {
    const short action = send.action;
    if (!def->isRoot() || (action != 1 && action != 2)) return;
    auto* itemType = static_cast<TQItemTypeDefKYT*>(def);
    TQAttrDefKYT* search = itemType->isTextSearchable() ? itemType->getTextSearchAttr() : nullptr;
    // Documents are left out here: their search attribute is sent with the class-2 children, in
    // sendPartSearchAttr.
    if (search == nullptr || itemType->getClassification() == TQ_KYT_CLASS_DOCUMENT) return;
    bool sent = action == 1;
    if (action == 2) {
        auto* stored = static_cast<TQItemTypeDefKYT*>(getOriginalItemType());
        TQAttrDefKYT* storedSearch = stored != nullptr ? stored->getTextSearchAttr() : nullptr;
        // An add always sends the attribute, an update only if the stored item type has none or it
        // differs. areAttrsEqual can also raise here, when the change is not one that can be
        // stored.
        sent = storedSearch == nullptr || areAttrsEqual(storedSearch, search) == 0;
        if (sent) search->setGroupId(4);
    }
    if (!sent) return;
    // The list is null when the root has no stored counterpart, so it may have to be made first.
    if (send.attrs == nullptr) send.attrs.reset(new TQSequentialCollection());
    PDefCollectionKYT::add<tqAttrDef>(send.attrs.get(), search);
}

// Every attribute row of the call: the component type's own attributes,
// then each group's members. Returns how many rows were written.
short PItemTypeDefImpKYT::_storeCompTypeAttrs(PCompTypeSendKYT& send, PSpParmKYT& block, short dbType,
                                              short compClass, const char* method) {
    const short action = send.action;
    const TQString& name = send.name;
    TextIndexImpl::ParmWriter textIndexes(&block, dbType);
    // position and numbered are shared by all rows of the call, so group members continue the
    // numbering of the attributes before them.
    short position = 1;
    bool numbered = false;
    long written = 0;
    auto writeAttr = [&](TQAttrDefKYT* a, long composite, short flag, const TQString& refName, short refDeleteRule,
                         bool member) {
        // An attribute without an id is looked up by name; if the name is unknown as well, the
        // call is refused with 3729.
        long attrId = a->getGroupMemberId();
        if (attrId < 0) attrId = _cache->retrieveID(1, a->getAttrGroupMemberName());
        if (attrId < 0) vloRaiseNamedKYT(3729, {method}, a->getName());
        // The caller numbers either all attributes or none. The first row decides: if it has a
        // number, the numbers given are sent and a later 0 raises 3941. If it has none, rows are
        // counted from 1, so three attributes numbered 0, 0, 0 are sent as 1, 2, 3.
        if (position == 1 && a->getSequenceNo() != 0) numbered = true;
        if (numbered && a->getSequenceNo() == 0)
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3941) + name, 3941,
                                   PThrowSite{method});
        // Uniqueness with null values and the maximum length are checked for the component's own
        // attributes only, not for group members.
        if (!member && a->isUnique() && a->isNullable())
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3973), 3973, PThrowSite{method});
        if (!member && a->getType() == 1 && a->getMax() > static_cast<long>(a->getSize())) {
            if (_logger->isEnabled_error())
                _logger->error(TQString("PItemTypeDefImpKYT: -> The component attribute max value exceeds the "
                                        "attribute definition max value") +
                               " Attribute Name= " + a->getName() + " Component Type Name= " + name);
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(5389), 5389, PThrowSite{method});
        }
        // kAttributeId and kCompositeAttrId are stored twice in each row: here for the attribute
        // itself, and later, in the reference part, for the target of its key.
        block.store(kAttributeId, attrId);
        block.store(kCompositeAttrId, composite);
        block.store(kAttrSequenceNo, numbered ? a->getSequenceNo() : position);
        storeAttrSettingsKYT(block, a, flag);
        textIndexes.storeTextIndex(a, flag);
        // A row has room for one reference, so the first key that has this attribute as a source
        // is written and the search stops. An add looks through all keys, an update only through
        // the added ones, and a delete gets an empty reference.
        bool referenced = false;
        if (action == 1)
            for (TQForeignKeyDefKYT* k : send.keys)
                if (!referenced && _storeFKtoSpParm(k, refName, block)) referenced = true;
        if (action == 2)
            for (unsigned long i = 0; i < send.added.size() && !referenced; ++i)
                if (_storeFKtoSpParm(static_cast<TQForeignKeyDefKYT*>(send.added[i]), refName, block)) referenced = true;
        if (!referenced) _storeEmptyReference(block);
        block.store(kDeleteRule, refDeleteRule);
        ++written;
        // Attribute 20, when it is not a group member, does not use up a position, so the
        // attributes after it are numbered as if it were not there. It still counts as a written
        // row.
        if (member || attrId != 20) ++position;
    };
    for (TQAttrDefKYT* a : PDefCollectionKYT::elements<TQAttrDefKYT>(send.attrs.get())) {
        // On an update, attributes with sequence number 0 are skipped. This applies only to the
        // component's own attributes; the group loop below writes every member.
        if (action == 2 && a->getSequenceNo() == 0) continue;
        short flag = a->getAttrFlag();
        // A searchable attribute 20 is sent with flag 23, whatever flag it had, except that a
        // class-2 component keeps a flag of 3. Class 2 with flag 3 gives 3, class 1 with flag 3
        // gives 23.
        if (a->getGroupMemberId() == 20 && a->isTextSearchable())
            flag = static_cast<short>(compClass == 2 && flag == 3 ? 3 : 23);
        writeAttr(a, a->getGroupId() > 0 ? a->getGroupId() : 0, flag, a->getName(), 0, false);
    }
    for (auto* g : PDefCollectionKYT::elements<TQComponentTypeAttrGroupDefKYT>(send.groups.get())) {
        long groupId = g->getID();
        if (groupId < 0) groupId = _cache->retrieveID(6, g->getName());
        if (groupId == -1)
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3798) + g->getName(), 3798,
                                   PThrowSite{method});
        std::unique_ptr<tqCollection> members(g->getAttrs(106));
        for (TQAttrDefKYT* m : PDefCollectionKYT::elements<TQAttrDefKYT>(members.get())) {
            // For a group member there is no class-2 exception: a searchable member 20 always gets
            // 23.
            const short flag = m->getGroupMemberId() == 20 && m->isTextSearchable() ? 23 : m->getAttrFlag();
            // The name passed for matching keys is group and member joined by a dot, such as
            // "ADDR.CITY", because a key names a group member as its source in that form. The
            // delete rule is sent only for reference groups.
            writeAttr(m, groupId, flag, g->getName() + "." + m->getAttrGroupMemberName(),
                      g->isReferenceAttributeGroup() ? g->getRefDeleteRule() : 0, true);
        }
    }
    return static_cast<short>(written);
}

// The key rows: every key on add; on update the dropped keys, then the
// added ones, or none when no key changed.
void PItemTypeDefImpKYT::_storeCompTypeKeys(PCompTypeSendKYT& send, PSpParmKYT& keyBlock) {
    if (send.action == 1) {
        for (TQForeignKeyDefKYT* k : send.keys) {
            keyBlock.store(kFkAction, static_cast<short>(1));
            _storeFKConstraintToSpParm(k, keyBlock);
        }
    } else if (send.action == 2 && send.keysChanged) {
        // A changed key is in both lists under the same name, so its drop (2) goes before its new
        // definition (1). dropped and added together give the keyCount set in
        // _chooseCompTypeSends.
        for (unsigned long i = 0; i < send.dropped.size(); ++i) {
            keyBlock.store(kFkAction, static_cast<short>(2));
            _storeFKConstraintToSpParm(static_cast<TQForeignKeyDefKYT*>(send.dropped[i]), keyBlock);
        }
        for (unsigned long i = 0; i < send.added.size(); ++i) {
            keyBlock.store(kFkAction, static_cast<short>(1));
            _storeFKConstraintToSpParm(static_cast<TQForeignKeyDefKYT*>(send.added[i]), keyBlock);
        }
    } else if (send.action == 2) {
        send.keyCount = 0;
    }
}

// Adds (1), updates (2) or deletes (3) one component type and returns its id. The lists are chosen
// first, the search attributes are then added to them, and the rows are written only inside the
// call, once the parameter blocks exist. On an add the definition gets the new id.
long PItemTypeDefImpKYT::defineComponentType(TQComponentTypeDefKYT* def, short action) {
    const char* const method = "PItemTypeDefImpKYT::defineComponentType";
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeDefImpKYT::defineComponentType()");
    isLSVersion83();   // element 213 depends on it

    PCompTypeSendKYT send;
    send.action = action;
    _chooseCompTypeSends(def, send);

    TQString name = def->getName();
    // A definition without a name of its own is sent under its component type name.
    if (name.length() == 0) name = def->getComponentTypeName();
    checkName(_cache, name, method);
    send.name = name;
    const char* language = _connectHandle->getLanguageCode();
    const TQString description = compTypeDescription(def, language, name);

    // This must come after _chooseCompTypeSends, which resets send.attrs and would discard an
    // attribute added earlier.
    _sendRootSearchAttr(def, send);
    // A document part (a class-2 child) is searched through its parent's
    // text-search attribute: an update sends it when the parent became
    // searchable or its attribute changed; a parent no longer searchable
    // cannot be stored.
    std::unique_ptr<TQAttrDefKYT> madeSearch;   // the attribute sent: a copy the call owns
    // Only updates need this, and only for children whose parent is already stored, which a parent
    // id above 0 shows.
    if (action == 2 && !def->isRoot() && def->getParentId() > 0 && def->getComponentTypeClass() == 2)
        sendPartSearchAttr(this, _datastore, def, send.attrs, madeSearch, method);

    long id = def->getComponentTypeId();
    if (action == 1) {
        // An id the definition may still have is ignored on an add; the server gives the new one.
        // The other actions use the definition's id or look it up by name.
        id = 0;
    } else {
        if (id < 0) id = _cache->retrieveID(5, name);
        if (id < 0)
            vloRaiseKYT<TQUsageError>(3898, {method}, TQString(" [") + name + "]" + static_cast<const char*>(name));
        // As with item types, ids below 1000 can be updated but not deleted.
        if (action == 3 && id < 1000)
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3895) + name, 3895, PThrowSite{method});
    }

    char languageField[4];
    // Shorter than an item type's field: 18 characters and a closing zero.
    char nameField[19];
    char descriptionField[255];
    copyLanguage(languageField, language);
    copyCut(nameField, sizeof nameField, name);
    copyCut(descriptionField, sizeof descriptionField, description);
    short sentAction = action;
    long itemTypeId = def->getItemTypeId();
    // A root has no parent, which the definition shows as -1 and the server expects as 0.
    long parentId = def->getParentId() == -1 ? 0 : def->getParentId();
    short cardMin = def->getCardinalityMin(), cardMax = def->getCardinalityMax();
    short deleteRule = def->getDeleteRule(), compClass = def->getComponentTypeClass();
    short attrCount = 0;
    const short dbType = sessionOfKYT(*datastoreKYTOf(_datastore)).dbType();

    // The key block is bound by address: it lives as long as the call.
    std::unique_ptr<PSpParmKYT> keyBlockHolder;
    runDefSpKYT(
        _datastore, method, "KYTDEFINECOMPTYPE", 1,
        [&](PDefSpCallKYT& call) {
            PSpParmKYT& block = *call.parms;
            // Made here and not earlier because it needs the call's statement and handle, but held
            // outside so that it is still there when the statement runs.
            keyBlockHolder = std::make_unique<PSpParmKYT>(call.statement, 1, call.handle, 0, 0);
            PSpParmKYT& keyBlock = *keyBlockHolder;
            // The rows come before the binds: the number of attribute rows is known only after
            // they are written, and _storeCompTypeKeys can still set the key count to 0.
            attrCount = _storeCompTypeAttrs(send, block, dbType, compClass, method);
            _storeCompTypeKeys(send, keyBlock);
            KYT::Statement& st = *call.statement;
            st.bind(10, sentAction, KYT::PARAM_IN, nullptr);
            st.bindChar(11, languageField, sizeof languageField, KYT::PARAM_IN, nullptr);
            st.bindChar(12, nameField, sizeof nameField, KYT::PARAM_IN, nullptr);
            st.bindChar(13, descriptionField, sizeof descriptionField, KYT::PARAM_IN, nullptr);
            st.bind(14, itemTypeId, KYT::PARAM_IN, nullptr);
            st.bind(15, parentId, KYT::PARAM_IN, nullptr);
            st.bind(16, cardMin, KYT::PARAM_IN, nullptr);
            st.bind(17, cardMax, KYT::PARAM_IN, nullptr);
            st.bind(18, deleteRule, KYT::PARAM_IN, nullptr);
            st.bind(19, compClass, KYT::PARAM_IN, nullptr);
            st.bind(20, send.keyCount, KYT::PARAM_IN, nullptr);
            // The key block is bound at 21 and the attribute block at 24, each right after its
            // count. The single parameters go on at 23 and 26, so a new parameter must not take 22
            // or 25.
            keyBlock.bind(21, KYT::PARAM_IN);
            st.bind(23, attrCount, KYT::PARAM_IN, nullptr);
            block.bind(24, KYT::PARAM_IN);
            st.bind(26, id, KYT::PARAM_INOUT, nullptr);
        },
        [&](PDefSpCallKYT& call) { checkCompTypeCall(method, action, call); }, nullptr);

    // From here on the definition can be found by its id, for example as the parent of further
    // component types.
    if (action == 1) def->setComponentTypeId(id);
    if ((action == 1 || action == 2) && def->isDescriptionChanged()) {
        if (TQNLSKeywordDefKYT* keyword = def->getNLSKeywordObject()) {
            // The keyword needs the id returned by the call, so it is stored last. As for item
            // types, an empty text is stored on an update but not on an add.
            keyword->setCode(id);
            if (action == 2 || keyword->getDescription().length() > 0)
                static_cast<TQDatastoreDefKYT*>(_datastore->datastoreDef())->setDescription(keyword);
        }
        def->setDescriptionChanged(false);
    }
    // Component type names are kept under classes 5 and 3; class 5 is the one retrieveID searches
    // above when only the name is known.
    if (_cache->isCompTypeKeywordsLoaded()) followInKeywordCache(_cache, action, id, name, 5, 3);
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- PItemTypeDefImpKYT::defineComponentType()");
    return id;
}
