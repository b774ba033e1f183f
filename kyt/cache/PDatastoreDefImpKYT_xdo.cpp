// XDO classifications on the library server: KYTDEFINEXDOOBJECT adds,
// updates and deletes one with its compile options in a parameter block;
// KYTLISTXDOOBJECT answers one or more rows per classification, each with
// at most one compile option.
#include <cstdint>
#include <cstring>

#include "PConnectHandleKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefSpCallKYT.h"
#include "PParmElementsKYT.h"
#include "PPlainCollectionKYT.h"
#include "PItemTypeRowsKYT.h"
#include "PRaiseKYT.h"
#include "TQSequentialCollection.h"
#include "TQXDOClassificationDefKYT.h"

using namespace parmelement;

namespace {

constexpr unsigned kTextField = 255;
constexpr unsigned kLanguageField = 4;

const char* const kDefine = "PDatastoreDefImpKYT::defineXDO";
const char* const kList = "PDatastoreDefImpKYT::listOrRetrieveXDOs";

}  // namespace

long PDatastoreDefImpKYT::defineXDO(TQXDOClassificationDefKYT* classification, short action) {
    _trace("+ PDatastoreDefImpKYT::defineXDO()");
    if (classification == nullptr) throwUsageError(303, kDefine);
    checkConnected();
    const int failure = action == 1 ? 3925 : action == 2 ? 3927 : 3926;
    const TQString name = classification->getName();
    TQString description = classification->getDescription();
    if (description.length() == 0 && sessionOfKYT(_datastore, kDefine)->getDBType() == 1) description = name;
    // Each text travels in a field of 254 characters: cut, the server would
    // keep a name other than the one given.
    char nameValue[kTextField];
    char descriptionValue[kTextField];
    char classValue[kTextField];
    if (!copyFitKYT(nameValue, kTextField, name) || !copyFitKYT(descriptionValue, kTextField, description) ||
        !copyFitKYT(classValue, kTextField, classification->getCppXdoClassName()))
        vloRaiseNamedKYT<TQUsageError>(failure, kDefine, name);

    int32_t groupId = static_cast<int32_t>(classification->getAttrGroupId());
    if (groupId == -1) {
        groupId = static_cast<int32_t>(_cache->retrieveID(6, classification->getAttrGroupName()));
        if (groupId < 0) vloRaiseKYT<TQUsageError>(3798, kDefine, classification->getAttrGroupName());
    }
    int32_t id = -1;
    if (action != 1) {
        id = static_cast<int32_t>(classification->getId());
        if (id == -1) {
            TQAny found;
            listOrRetrieveXDOs(found, name, 11, -1);
            id = found.isNull() ? -1 : static_cast<int32_t>(static_cast<long>(found));
            if (id < 0) vloRaiseKYT<TQUsageError>(3930, kDefine, name);
        }
    }
    short actionValue = action;
    int32_t count = 0;
    tqCollection* options = classification->listCompileOptionForSystemType();
    try {
        runDefSpKYT(
            _datastore, kDefine, "KYTDEFINEXDOOBJECT", 1,
            [&](PDefSpCallKYT& call) {
                checkConnected();
                PPlainCollectionKYT::forEach<TQString>(options, [&](TQString* texts) {
                    call.parms->store(kSystemType, static_cast<short>(texts[0].asInt()));
                    call.parms->store(kFactoryFlag, static_cast<short>(texts[1].asInt()));
                    call.parms->store(kOptionText, static_cast<const char*>(texts[2]));
                    ++count;
                });
                if (action == 3) count = 0;
                call.statement->bind(10, actionValue, KYT::PARAM_IN, nullptr);
                call.statement->bind(11, id, KYT::PARAM_INOUT, nullptr);
                call.statement->bind(12, groupId, KYT::PARAM_IN, nullptr);
                call.statement->bindChar(13, nameValue, kTextField, KYT::PARAM_IN, nullptr);
                call.statement->bindChar(14, descriptionValue, kTextField, KYT::PARAM_IN, nullptr);
                call.statement->bindChar(15, classValue, kTextField, KYT::PARAM_IN, nullptr);
                call.statement->bind(16, count, KYT::PARAM_IN, nullptr);
                call.parms->bind(17, KYT::PARAM_IN);
            },
            [&](PDefSpCallKYT& call) {
                if (call.failed()) vloRaiseLSKYT<TQUsageError>(failure, kDefine, call.returnCode, call.state);
            },
            [&](PDefSpCallKYT&) { classification->setId(id); });
    } catch (...) {
        PPlainCollectionKYT::forEach<TQString>(options, [](TQString* texts) { delete[] texts; });
        delete options;
        throw;
    }
    PPlainCollectionKYT::forEach<TQString>(options, [](TQString* texts) { delete[] texts; });
    delete options;
    _trace("- PDatastoreDefImpKYT::defineXDO()");
    return id;
}

namespace {

// One listOrRetrieveXDOs read: the buffers the rows are bound to and what
// they make. A classification's rows follow one another, one compile
// option each.
struct XDOListing {
    tqDatastore* datastore;
    short request;
    int32_t rowId = 0;
    int32_t rowGroupId = 0;
    char rowGroupName[kTextField] = {};
    char rowName[kTextField] = {};
    char rowDescription[kTextField] = {};
    char rowUnused[kTextField] = {};
    short rowSystemType = 0;
    short rowFactory = 0;
    char rowOption[kTextField] = {};
    TQSequentialCollection* list = nullptr;
    TQXDOClassificationDefKYT* current = nullptr;   // not yet in the list

    XDOListing(tqDatastore* d, short r) : datastore(d), request(r) {}

    void dropAll() {
        if (list != nullptr) {
            if (request == 4) PPlainCollectionKYT::forEach<TQString>(list, [](TQString* s) { delete s; });
            else PPlainCollectionKYT::forEach<TQXDOClassificationDefKYT>(list, [](TQXDOClassificationDefKYT* x) { delete x; });
            delete list;
            list = nullptr;
        }
        delete current;
        current = nullptr;
    }
    void bind(KYT::ResultSet& rows) {
        bindColumnsKYT(rows, rowId, rowGroupId, rowGroupName, rowName, rowDescription, rowUnused, rowSystemType,
                       rowFactory, rowOption);
    }
    bool next(KYT::ResultSet& rows) {
        std::memset(rowGroupName, 0, sizeof rowGroupName);
        std::memset(rowName, 0, sizeof rowName);
        std::memset(rowDescription, 0, sizeof rowDescription);
        std::memset(rowOption, 0, sizeof rowOption);
        return rows.next();
    }
    TQXDOClassificationDefKYT* build(KYT::ResultSet& rows) {
        auto* x = new TQXDOClassificationDefKYT(datastore);
        x->setId(rowId);
        x->setAttrGroupId(rowGroupId);
        x->setAttrGroupName(rowGroupName);
        x->setName(rowName);
        if (!rows.isNull(5)) x->setDescription(rowDescription);
        x->setCppXdoClassName(rowName);
        return x;
    }
    void addOption() {
        if (rowSystemType != 0 || rowFactory != 0)
            current->addCompileOptionForSystemTypeOnFactory(rowSystemType, rowFactory, rowOption);
    }
    void hand() {
        if (current == nullptr) return;
        TQAny element(static_cast<void*>(current));
        list->addElement(element);
        current = nullptr;
    }

    void read(KYT::ResultSet& rows, const TQString& wanted, TQAny& result) {
        bind(rows);
        switch (request) {
            case 1:
                list = new TQSequentialCollection();
                while (next(rows)) {
                    if (current != nullptr && current->getId() != rowId) hand();
                    if (current == nullptr) current = build(rows);
                    addOption();
                }
                hand();
                break;
            case 2:
                while (next(rows)) {
                    TQString rowText(rowName);
                    rowText.strip();
                    if (!(rowText == wanted)) {
                        if (current != nullptr) break;
                        continue;
                    }
                    if (current == nullptr) current = build(rows);
                    addOption();
                }
                break;
            case 3:
                while (next(rows)) {
                    if (current == nullptr) current = build(rows);
                    addOption();
                }
                break;
            case 4: {
                list = new TQSequentialCollection();
                TQString last;
                bool any = false;
                while (next(rows)) {
                    TQString rowText(rowName);
                    if (any && rowText == last) continue;
                    any = true;
                    last = rowText;
                    TQAny element(static_cast<void*>(new TQString(rowText)));
                    list->addElement(element);
                }
                break;
            }
            case 11:
                result = TQAny(-1L);
                while (next(rows)) {
                    if (TQString(rowName) == wanted) {
                        result = TQAny(static_cast<long>(rowId));
                        break;
                    }
                }
                break;
            default: break;
        }
    }
};

}  // namespace

TQAny& PDatastoreDefImpKYT::listOrRetrieveXDOs(TQAny& result, const char* name, short request, long id) {
    _trace("+ PDatastoreDefImpKYT::listOrRetrieveXDOs()");
    result = TQAny();
    checkConnected();
    const TQString wanted(name != nullptr ? name : "");
    int32_t idParam = static_cast<int32_t>(id);
    char language[kLanguageField];
    XDOListing listing(_datastore, request);
    try {
        runDefSpKYT(
            _datastore, kList, "KYTLISTXDOOBJECT", 0,
            [&](PDefSpCallKYT& call) {
                copyFitKYT(language, kLanguageField, call.handle->getLanguageCode());
                call.statement->bind(10, idParam, KYT::PARAM_INOUT, nullptr);
                call.statement->bindChar(11, language, kLanguageField, KYT::PARAM_IN, nullptr);
                call.resultSet(12, 9);
            },
            [&](PDefSpCallKYT& call) {
                if (call.failed()) vloRaiseLSKYT<TQUsageError>(3942, kList, call.returnCode, call.state);
            },
            [&](PDefSpCallKYT& call) { listing.read(*call.rows, wanted, result); });
    } catch (...) {
        listing.dropAll();
        result = TQAny();
        throw;
    }
    if (listing.list != nullptr) result = TQAny(static_cast<tqCollection*>(listing.list));
    else if (listing.current != nullptr) result = TQAny(static_cast<void*>(listing.current));
    _trace("- PDatastoreDefImpKYT::listOrRetrieveXDOs()");
    return result;
}
