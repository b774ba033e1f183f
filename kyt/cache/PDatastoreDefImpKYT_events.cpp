// Event types and the event log on the library server: event types are NLS
// keywords of class 16; KYTLISTEVENT reads the log, KYTWRITEEVENT writes one
// record.
#include <cstdint>
#include <cstring>
#include <memory>

#include "KYTDateTime.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefSpCallKYT.h"
#include "PPlainCollectionKYT.h"
#include "PRaiseKYT.h"
#include "PVector.h"
#include "TQEventDefKYT.h"
#include "TQEventTypeDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQSequentialCollection.h"
#include "TQTimestamp.h"

namespace {

constexpr unsigned kItemIdField = 27;
constexpr unsigned kDataField = 255;
constexpr unsigned kUserField = 33;

const char* const kListEvents = "PDatastoreDefImpKYT::listEventsByCaller";
const char* const kWriteEvent = "PDatastoreDefImpKYT::writeEvent";

// The return code 7123 of either procedure: the core text of 303 with the
// library server's own text and the state.
TQString invalidText(const PDefSpCallKYT& call) {
    return PCoreStatics::coreMessage(303, "") + ";  " + PClsEnvLS::gantryMsg(static_cast<int>(call.returnCode)) + "[ " +
           call.state + "]";
}

}  // namespace

TQSequentialCollection* PDatastoreDefImpKYT::listEventTypes() {
    TQAny listed;
    listNLSKeyword(listed, 16, 1, -1, nullptr);
    auto* types = new TQSequentialCollection();
    auto* keywords = listed.isNull() ? nullptr : static_cast<PVector*>(listed.value());
    if (keywords == nullptr) return types;
    for (unsigned long i = 0; i < keywords->size(); ++i) {
        std::unique_ptr<TQNLSKeywordDefKYT> keyword(static_cast<TQNLSKeywordDefKYT*>((*keywords)[i]));
        auto* type = new TQEventTypeDefKYT(_datastore);
        type->setCode(keyword->getCode());
        type->setName(keyword->getName());
        type->setDescription(keyword->getDescription());
        type->setLanguageCode(keyword->getLanguageCode());
        TQAny element(static_cast<void*>(type));
        types->addElement(element);
    }
    delete keywords;
    return types;
}

TQEventTypeDefKYT* PDatastoreDefImpKYT::getEventTypeByCaller(const char* name, int request, long code) {
    TQSequentialCollection* types = listEventTypes();
    TQEventTypeDefKYT* found = nullptr;
    try {
        PPlainCollectionKYT::forEach<TQEventTypeDefKYT>(types, [&](TQEventTypeDefKYT* t) {
            bool match = false;
            if (request == 2) {
                if (name != nullptr && *name == '\0')
                    throwUsageError(303, "PDatastoreDefImpKYT::getEventTypeByCaller");
                match = name != nullptr && _cache->isSameName(t->getName(), name);
            } else if (request == 3) {
                match = t->getCode() == code;
            }
            if (!match) return;
            delete found;
            found = new TQEventTypeDefKYT(*t);
        });
    } catch (...) {
        delete found;
        PPlainCollectionKYT::forEach<TQEventTypeDefKYT>(types, [](TQEventTypeDefKYT* t) { delete t; });
        delete types;
        throw;
    }
    PPlainCollectionKYT::forEach<TQEventTypeDefKYT>(types, [](TQEventTypeDefKYT* t) { delete t; });
    delete types;
    return found;
}

void PDatastoreDefImpKYT::listEventsByCaller(TQAny& result, const char* name, short request, long code,
                                             short maxResults) {
    _trace("+ PDatastoreDefImpKYT::listEventsByCaller()");
    result = TQAny();
    checkConnected();
    const TQString itemId(name != nullptr ? name : "");
    char itemParam[kItemIdField];
    // A longer item id names no item the server keeps; cut, it would name
    // another one.
    if (!copyFitKYT(itemParam, kItemIdField, itemId)) throwUsageError(303, kListEvents);
    int32_t codeParam = static_cast<int32_t>(code);
    const bool withItem = code == 0 || code > 300;

    int32_t rowCode = 0;
    char rowUser[kUserField];
    char rowItem[kItemIdField];
    char rowData[5][kDataField];
    TQSequentialCollection* events = nullptr;
    auto dropEvents = [&] {
        if (events == nullptr) return;
        PPlainCollectionKYT::forEach<TQEventDefKYT>(events, [](TQEventDefKYT* e) { delete e; });
        delete events;
        events = nullptr;
    };
    try {
        runDefSpKYT(
            _datastore, kListEvents, "KYTLISTEVENT", 0,
            [&](PDefSpCallKYT& call) {
                call.statement->bind(10, codeParam, KYT::PARAM_IN, nullptr);
                call.statement->bindChar(11, itemParam, kItemIdField, KYT::PARAM_IN, nullptr);
                call.resultSet(12, withItem ? 9 : 8);
            },
            [&](PDefSpCallKYT& call) {
                if (!call.failed()) return;
                switch (call.returnCode) {
                    case 7015: vloRaiseLSKYT<TQUsageError>(3616, kListEvents, call.returnCode, call.state);
                    case 7123:
                        vloRaise<TQUsageError>(invalidText(call), 303, {kListEvents}, PCoreStatics::emptyInserts(),
                                               call.returnCode, call.state);
                    case 7164: vloRaiseLSKYT<TQUsageError>(4002, kListEvents, call.returnCode, call.state);
                    case 7215: vloRaiseLSKYT<TQUsageError>(3688, kListEvents, call.returnCode, call.state);
                    default: vloRaiseLSKYT<TQUsageError>(4004, kListEvents, call.returnCode, call.state);
                }
            },
            [&](PDefSpCallKYT& call) {
                if (request != 1 && request != 17 && request != 18) return;
                KYT::ResultSet& rows = *call.rows;
                KYT::Timestamp created(*call.handle->getConnection());
                unsigned column = 1;
                rows.bind(column++, rowCode);
                rows.bind(column++, created);
                rows.bind(column++, rowUser, kUserField - 1);
                if (withItem) rows.bind(column++, rowItem, kItemIdField - 1);
                for (auto& data : rowData) rows.bind(column++, data, kDataField - 1);
                auto next = [&] {
                    std::memset(rowUser, 0, sizeof rowUser);
                    std::memset(rowItem, 0, sizeof rowItem);
                    std::memset(rowData, 0, sizeof rowData);
                    return rows.next();
                };
                events = new TQSequentialCollection();
                long accepted = 0;
                while (maxResults >= 0 && next()) {
                    if (request == 17 && rowCode != code) continue;
                    if (request == 18) {
                        TQString rowItemId(rowItem);
                        rowItemId.strip();
                        if (!_cache->isSameName(rowItemId, itemId)) continue;
                    }
                    auto* event = new TQEventDefKYT(_datastore);
                    TQAny element(static_cast<void*>(event));
                    events->addElement(element);
                    event->setCode(rowCode);
                    if (rows.isNull(2)) {
                        event->setCreateTimestamp(nullptr);
                    } else {
                        char text[32] = {};
                        char format[] = "%4.4d-%2.2d-%2.2d-%2.2d.%2.2d.%2.2d.%6.6d";
                        created.getTimestampString(text, format);
                        TQTimestamp stamp(text);
                        event->setCreateTimestamp(&stamp);
                    }
                    event->setUserId(rowUser);
                    event->setItemId(withItem ? rowItem : "");
                    event->setEventData1(rowData[0]);
                    event->setEventData2(rowData[1]);
                    event->setEventData3(rowData[2]);
                    event->setEventData4(rowData[3]);
                    event->setEventData5(rowData[4]);
                    ++accepted;
                    if (maxResults > 0 && accepted >= maxResults) break;
                }
            });
    } catch (...) {
        dropEvents();
        throw;
    }
    if (events != nullptr) result = TQAny(static_cast<tqCollection*>(events));
    _trace("- PDatastoreDefImpKYT::listEventsByCaller()");
}

void PDatastoreDefImpKYT::writeEvent(TQEventDefKYT* event) {
    _trace("+ PDatastoreDefImpKYT::writeEvent()");
    // The item id and the texts travel in fields of 26 and 254 characters:
    // cut, the log would hold something other than what was written.
    if (event == nullptr) throwUsageError(303, kWriteEvent, " [event]");
    char item[kItemIdField];
    char data[5][kDataField];
    if (!copyFitKYT(item, kItemIdField, event->getItemId()))
        throwUsageError(303, kWriteEvent, " [item id]");
    const TQString texts[5] = {event->getEventData1(), event->getEventData2(), event->getEventData3(),
                               event->getEventData4(), event->getEventData5()};
    for (int i = 0; i < 5; ++i)
        if (!copyFitKYT(data[i], kDataField, texts[i]))
            throwUsageError(303, kWriteEvent, " [event data]");
    int32_t code = static_cast<int32_t>(event->getCode());
    try {
        runDefSpKYT(
            _datastore, kWriteEvent, "KYTWRITEEVENT", 0,
            [&](PDefSpCallKYT& call) {
                checkConnected();
                call.statement->bind(10, code, KYT::PARAM_INOUT, nullptr);
                call.statement->bindChar(11, item, kItemIdField, KYT::PARAM_IN, nullptr);
                for (unsigned i = 0; i < 5; ++i)
                    call.statement->bindChar(12 + i, data[i], kDataField, KYT::PARAM_IN, nullptr);
            },
            [&](PDefSpCallKYT& call) {
                if (!call.failed()) return;
                if (call.returnCode == 7164) vloRaiseLSKYT<TQUsageError>(4002, kWriteEvent, call.returnCode, call.state);
                if (call.returnCode == 7123)
                    vloRaise<TQUsageError>(invalidText(call), 303, {kWriteEvent}, PCoreStatics::emptyInserts(),
                                           call.returnCode, call.state);
                const int message = call.returnCode == 7015 ? 3616 : call.returnCode == 7215 ? 3688 : 4003;
                const TQString text = PClsEnvKYT::gantryMsg(message) + " [" + ": RC = " +
                                      TQString(static_cast<long>(static_cast<uint16_t>(call.returnCode))) + "]";
                vloRaise<TQUsageError>(text, static_cast<unsigned long>(message),
                                       PThrowSite{kWriteEvent});
            },
            nullptr);
    } catch (TQException& e) {
        // Passed on as the general exception with the same number, text,
        // state and locations.
        TQException general(e);
        throw general;
    }
    _trace("- PDatastoreDefImpKYT::writeEvent()");
}
