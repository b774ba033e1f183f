/*
 * Writes and reads MIME type definitions through two stored procedures on an already connected
 * datastore. Adding, updating and deleting meet in defineMimeType, told apart by an action number;
 * the retrieve and list methods meet in listRetrieveMimeTypes, told apart by a request number.
 * Both hand runSpKYT small steps that bind parameters, judge the return code and read rows. The
 * steps capture the method's locals by reference, which is how an id or the rows come back out.
 * Listings on one object take turns under _listMutex; the writes do not take it.
 */
#include "PMimeTypeMgmtImpKYT.h"

#include <cstring>
#include <memory>

#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "PSpCallKYT.h"
#include "PThrow.h"
#include "TQHandle.h"
#include "TQMimeTypeDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

// Sizes count the terminating zero: a MIME type may have 512 bytes and a name 32, and copyFieldKYT
// refuses one byte more.
constexpr unsigned kTextField = 513;      // MIME type, application name and flags, suffixes
constexpr unsigned kNameField = 33;
constexpr unsigned kDisplayField = 255;
constexpr unsigned kLanguageField = 4;

TQString stripped(const char* text) {
    TQString t(text);
    t.strip();
    return t;
}

// Falls back to the handle's code when `given` is null or empty. At most three bytes are copied,
// so the zero fill supplies the terminator; a longer code is cut, ENUS becoming ENU, where
// copyFieldKYT would refuse it.
void languageOf(char* field, const char* given, PConnectHandleKYT* handle) {
    std::memset(field, 0, kLanguageField);
    const char* code = given != nullptr && given[0] != '\0' ? given : handle->getLanguageCode();
    if (code != nullptr) std::strncpy(field, code, kLanguageField - 1);
}

}  // namespace

PMimeTypeMgmtImpKYT::PMimeTypeMgmtImpKYT(tqDatastore* datastore) : _datastore(nullptr) {
    const char* const method = "PMimeTypeMgmtImpKYT::PMimeTypeMgmtImpKYT";
    if (datastore == nullptr) vloRaiseCore<TQException>(458, method, "");
    _datastore = datastoreKYTOf(datastore);
    if (_datastore == nullptr || baseOfKYT(_datastore)->isConnected() == 0 || baseOfKYT(_datastore)->connection() == nullptr)
        vloRaiseCore<TQException>(310, method, "");
    _connection = baseOfKYT(_datastore)->connection();
    _connectHandle = static_cast<PConnectHandleKYT*>(_connection->handle());
    if (_connectHandle == nullptr) vloRaiseCore<TQException>(310, method, "");
    _connected = 1;
    _logger.reset(PLogManagerKYT::makeLogManager("PMimeTypeMgmtImpKYT", datastore));
}

PMimeTypeMgmtImpKYT::~PMimeTypeMgmtImpKYT() = default;

// The codes are signed: the server's negative SQL codes read as they are.
void PMimeTypeMgmtImpKYT::_logCodes(long returnCode, long reasonCode, long extReturnCode, long extReasonCode) {
    if (!_logger->isEnabled_error()) return;
    _logger->error(TQString(" Return Code     = ") + TQString(returnCode) + " Reason Code     = " + TQString(reasonCode) +
                   " Ext Return Code = " + TQString(extReturnCode) + " Ext Reason Code = " + TQString(extReasonCode));
}

long PMimeTypeMgmtImpKYT::defineMimeType(TQMimeTypeDefKYT* def, const char* languageCode, short action) {
    const PSpSiteKYT site{"PMimeTypeMgmtImpKYT::defineMimeType"};
    if (_logger->isEnabled_trace()) _logger->trace("PMimeTypeMgmtImpKYT::defineMimeType()");
    // An add sends -1 whatever id the definition carries. The variable is bound in and out and
    // returned at the end, while `def` keeps its old id, so a caller who needs the new one must
    // take the return value.
    long id = action == 1 ? -1 : def->getId();
    long flag = def->getMimeTypeFlag();
    short sentAction = action;
    // These buffers belong to the method, not to the bind step, because the procedure runs after
    // that step has returned and still needs them.
    char mimeType[kTextField], application[kTextField], flags[kTextField], suffixes[kTextField];
    char name[kNameField], display[kDisplayField], language[kLanguageField];
    // A text that does not fit its field is refused, not cut.
    const TQString mimeText = def->getMimeType();
    const TQString nameText = def->getName();
    TQString displayText = def->getDisplayName();
    // For database type 1 an empty display name is replaced by the name. The substitute fits
    // whenever the name does: 32 bytes at most against 254.
    if (displayText.length() == 0 && _connectHandle->getDBType() == 1) displayText = nameText;
    // The copies come before runSpKYT, so a refused text starts no transaction. A delete copies
    // the texts too, so they have to fit there as well.
    copyFieldKYT(mimeType, kTextField, mimeText, "mime type", PFieldKYT::other, site);
    copyFieldKYT(application, kTextField, def->getApplicationName(), "application name", PFieldKYT::other, site);
    copyFieldKYT(flags, kTextField, def->getApplicationFlags(), "application flags", PFieldKYT::other, site);
    copyFieldKYT(suffixes, kTextField, def->getSuffixes(), "suffixes", PFieldKYT::other, site);
    copyFieldKYT(name, kNameField, nameText, "name", PFieldKYT::other, site);
    copyFieldKYT(display, kDisplayField, displayText, "display name", PFieldKYT::other, site);
    languageOf(language, languageCode, _connectHandle);
    // The second 0 is the message number of the plain failure; it is never used, because the judge
    // step raises for every code other than 0.
    runSpKYT(
        _datastore, _connectHandle, site, "KYTDEFMIMETYPE", 0, 0,
        [&](PSpCallKYT& call) {
            KYT::Statement& st = *call.statement;
            st.bind(10, sentAction, KYT::PARAM_IN, nullptr);
            // In and out: the server answers the id of an added MIME type.
            st.bind(11, id, KYT::PARAM_INOUT, nullptr);
            st.bind(12, flag, KYT::PARAM_IN, nullptr);
            st.bindVarchar(13, mimeType, kTextField, KYT::PARAM_IN, nullptr);
            st.bindVarchar(14, application, kTextField, KYT::PARAM_IN, nullptr);
            st.bindVarchar(15, flags, kTextField, KYT::PARAM_IN, nullptr);
            st.bindVarchar(16, suffixes, kTextField, KYT::PARAM_IN, nullptr);
            st.bindChar(17, language, kLanguageField, KYT::PARAM_IN, nullptr);
            st.bindVarchar(18, name, kNameField, KYT::PARAM_IN, nullptr);
            st.bindVarchar(19, display, kDisplayField, KYT::PARAM_IN, nullptr);
        },
        [&](PSpCallKYT& call) {
            if (call.returnCode == 0) return;
            _logCodes(call.returnCode, call.parms->reasonCode(), call.parms->extReturnCode(),
                      call.parms->extReasonCode());
            const int message = action == 1 ? 3999 : action == 2 ? 4000 : 4001;
            vloRaise<TQException>(PClsEnvKYT::gantryMsg(message) + " [" + ": lRC =" + TQString(call.returnCode) +
                                      mimeType + "]",
                                  static_cast<unsigned long>(message), PThrowSite{site.file, site.method, __LINE__});
        },
        nullptr);
    if (_logger->isEnabled_trace()) _logger->trace("- defineMimeType()");
    return id;
}

TQAny PMimeTypeMgmtImpKYT::listRetrieveMimeTypes(long id, const char* mimeType, const char* languageCode,
                                                 short request) {
    const PSpSiteKYT site{"PMimeTypeMgmtImpKYT::listRetrieveMimeTypes"};
    // Held through the server call. The mutex is not recursive, so a step must not call a retrieve
    // or list method of the same object.
    std::lock_guard<std::mutex> guard(_listMutex);
    if (_logger->isEnabled_trace()) _logger->trace("PMimeTypeMgmtImpKYT::listRetrieveMimeTypes()");
    // Only request 3 sends an id; request 2 sends -1 and picks its row below. Passing -1 with
    // request 3 sends the same value as a full listing.
    long sentId = request == 3 ? id : -1;
    char language[kLanguageField];
    languageOf(language, languageCode, _connectHandle);
    const TQString wanted(mimeType != nullptr ? mimeType : "");
    TQAny result;
    std::unique_ptr<TQSequentialCollection> list;
    std::unique_ptr<TQMimeTypeDefKYT> one;
    // Frees a partly filled listing when the call fails. The elements are held as plain pointers,
    // so each must be deleted as the type it was made with. A single definition needs nothing
    // here, since `one` frees it.
    auto dropList = [&] {
        if (list == nullptr) return;
        tqIterator* it = list->createIterator();
        while (it->more()) {
            void* element = it->next()->value();
            if (request == 4) delete static_cast<TQString*>(element);
            else delete static_cast<TQMimeTypeDefKYT*>(element);
        }
        delete it;
        list.reset();
    };
    runSpKYT(
        _datastore, _connectHandle, site, "KYTLISTMIMETYPE", 0, 0,
        [&](PSpCallKYT& call) {
            call.statement->bind(10, sentId, KYT::PARAM_INOUT, nullptr);
            call.statement->bindChar(11, language, kLanguageField, KYT::PARAM_INOUT, nullptr);
            call.resultSet(12, 8);
        },
        [&](PSpCallKYT& call) {
            if (call.returnCode == 0) return;
            _logCodes(call.returnCode, call.parms->reasonCode(), call.parms->extReturnCode(),
                      call.parms->extReasonCode());
            vloRaise<TQException>(PClsEnvKYT::gantryMsg(3998), 3998, PThrowSite{site.file, site.method, __LINE__});
        },
        [&](PSpCallKYT& call) {
            // An unknown request still runs the procedure, but its rows are not read and the
            // answer stays a null TQAny.
            if (request < 1 || request > 4) return;
            long rowId = 0, rowFlag = 0;
            char rowMime[kTextField], rowApplication[kTextField], rowFlags[kTextField], rowSuffixes[kTextField];
            char rowName[kNameField], rowDisplay[kDisplayField];
            KYT::ResultSet& rows = *call.rows;
            rows.bind(1, rowId);
            rows.bind(2, rowFlag);
            // Each text is bound one byte short of its buffer, so the last zero written by `next`
            // remains as terminator even when a value fills all 512 bytes.
            rows.bind(3, rowMime, kTextField - 1);
            rows.bind(4, rowApplication, kTextField - 1);
            rows.bind(5, rowFlags, kTextField - 1);
            rows.bind(6, rowSuffixes, kTextField - 1);
            rows.bind(7, rowName, kNameField - 1);
            rows.bind(8, rowDisplay, kDisplayField - 1);
            // Clears the texts before every fetch, so that a short value cannot keep the tail of
            // the row before it: text/css written over image/jpeg without a terminator would read
            // text/csseg.
            auto next = [&] {
                for (char* b : {rowMime, rowApplication, rowFlags, rowSuffixes}) std::memset(b, 0, kTextField);
                std::memset(rowName, 0, kNameField);
                std::memset(rowDisplay, 0, kDisplayField);
                return rows.next();
            };
            auto make = [&] {
                auto* def = new TQMimeTypeDefKYT();
                def->setId(rowId);
                def->setMimeTypeFlag(rowFlag);
                def->setMimeType(request == 1 ? TQString(rowMime) : stripped(rowMime));
                def->setApplicationName(rowApplication);
                def->setApplicationFlags(rowFlags);
                def->setSuffixes(rowSuffixes);
                def->setName(stripped(rowName));
                def->setDisplayName(stripped(rowDisplay));
                return def;
            };
            // Made before the loop, so a listing without rows answers an empty collection, not a
            // null pointer.
            if (request == 1 || request == 4) list = std::make_unique<TQSequentialCollection>();
            while (next()) {
                if (request == 1) list->addElement(TQAny(static_cast<void*>(make())));
                else if (request == 4) list->addElement(TQAny(static_cast<void*>(new TQString(stripped(rowName)))));
                else if (request == 3) one.reset(make());   // the last row counts
                else if (stripped(rowMime) == wanted) {
                    // The row's text was stripped for the comparison, but `wanted` is taken as the
                    // caller gave it. The first match ends the loop.
                    one.reset(make());
                    break;
                }
            }
        },
        dropList);
    // Ownership leaves the smart pointers only after runSpKYT has returned, so a failing commit
    // still frees everything. The list goes in as tqCollection*, the type that listMimeTypes and
    // listMimeTypeNames cast back to; the two must stay the same.
    if (list != nullptr) result = TQAny(static_cast<tqCollection*>(list.release()));
    else if (request == 2 || request == 3) result = TQAny(static_cast<void*>(one.release()));
    return result;
}

long PMimeTypeMgmtImpKYT::add(TQMimeTypeDefKYT* def) { return defineMimeType(def, "", 1); }
void PMimeTypeMgmtImpKYT::update(TQMimeTypeDefKYT* def, const char* languageCode) {
    defineMimeType(def, languageCode, 2);
}
void PMimeTypeMgmtImpKYT::update(TQMimeTypeDefKYT* def) { defineMimeType(def, "", 2); }

void PMimeTypeMgmtImpKYT::del(TQMimeTypeDefKYT* def) {
    // -1 marks a definition without an id. The id found by text is stored in the caller's
    // definition and stays there after the delete.
    if (def->getId() == -1) {
        const TQString text = def->getMimeType();
        std::unique_ptr<TQMimeTypeDefKYT> found(retrieveMimeType(static_cast<const char*>(text)));
        if (found == nullptr)
            vloRaise<TQNotExistException>(PClsEnvKYT::gantryMsg(4001, static_cast<const char*>(text)), 4001,
                                          PThrowSite{"PMimeTypeMgmtImpKYT::del"});
        def->setId(found->getId());
    }
    defineMimeType(def, "", 3);
}

TQMimeTypeDefKYT* PMimeTypeMgmtImpKYT::retrieveMimeType(long id, const char* languageCode) {
    return static_cast<TQMimeTypeDefKYT*>(listRetrieveMimeTypes(id, "", languageCode, 3).value());
}
TQMimeTypeDefKYT* PMimeTypeMgmtImpKYT::retrieveMimeType(long id) { return retrieveMimeType(id, ""); }
TQMimeTypeDefKYT* PMimeTypeMgmtImpKYT::retrieveMimeType(const char* mimeType, const char* languageCode) {
    return static_cast<TQMimeTypeDefKYT*>(listRetrieveMimeTypes(-1, mimeType, languageCode, 2).value());
}
TQMimeTypeDefKYT* PMimeTypeMgmtImpKYT::retrieveMimeType(const char* mimeType) { return retrieveMimeType(mimeType, ""); }

tqCollection* PMimeTypeMgmtImpKYT::listMimeTypes() {
    return static_cast<tqCollection*>(listRetrieveMimeTypes(-1, "", "", 1).value());
}

TQString* PMimeTypeMgmtImpKYT::listMimeTypeNames(long& count) {
    count = 0;
    auto* names = static_cast<tqCollection*>(listRetrieveMimeTypes(-1, "", "", 4).value());
    // Elements and list are freed inside takeNames, so the array is all that remains; the caller
    // releases it with delete[].
    return takeNames<TQString>(names, count, [](TQString* name) { return *name; });
}
