// The block of result objects: rows read into fixed-size keys, a DDO built
// for each, and the attributes of the whole block retrieved in one call.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <typeinfo>

#include "PCallbackThreadKYT.h"
#include "PClsEnvKYT.h"
#include "PDatastoreOption.h"
#include "PExpressionHandlerKYT.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQPidKYT.h"
#include "TQQueryException.h"
#include "TQResultSetCursorKYT.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"

namespace {

// A bounded, always terminated copy of a fixed-size text field.
template <size_t N>
void copyField(char (&to)[N], const char* from) {
    const size_t length = strnlen(from, N - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

// A definition object that is freed on the way out when it is a copy.
template <class T>
struct HeldDefinition {
    T* object = nullptr;
    int mustDelete = 0;
    ~HeldDefinition() { reset(); }
    void reset() {
        if (mustDelete != 0) delete object;
        object = nullptr;
        mustDelete = 0;
    }
};

bool isNotFound(const TQException& e) {
    return dynamic_cast<const TQDataObjectNotFound*>(&e) != nullptr || e.errorId() == 491;
}

}  // namespace

// The callback thread may call datastore operations only while its cursor
// retrieves or ends its transaction.
namespace {
struct AllowActions {
    PCallbackThreadKYT* thread;
    explicit AllowActions(PCallbackThreadKYT* t) : thread(t) {
        if (thread != nullptr) thread->setAllowDatastoreActions(1);
    }
    ~AllowActions() {
        if (thread != nullptr) thread->setAllowDatastoreActions(0);
    }
};

// The digits of a number as TQString(long) writes them, in the caller's
// buffer: each row's identifier takes two, and a string of their own would
// only be copied into it.
const char* decimalText(long value, char (&text)[24]) {
    const std::to_chars_result written = std::to_chars(text, text + sizeof text - 1, value);
    *written.ptr = '\0';
    return text;
}
}  // namespace

void TQResultSetCursorKYT::loadDDOBlock() {
    inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::LOADDDOBLOCK()", [&] {
        // View answers live for this load only; with trace on (the
        // cursor's or the definition cache's) every row looks its view up
        // and writes its own lines. The datastore's quiet rows likewise.
        struct ViewAnswers {
            TQResultSetCursorKYT& cursor;
            PRowViewKYT rowView;
            explicit ViewAnswers(TQResultSetCursorKYT& c) : cursor(c) {
                cursor._viewAnswers.clear();
                cursor._keepViewAnswers =
                    (cursor._log == nullptr || (!cursor._log->isEnabled_trace() && !cursor._log->isEnabled_debug())) &&
                    (cursor._datastoreDef == nullptr || cursor._datastoreDef->isCacheTraceOn() == 0);
                // A datastore of a derived class may make its DDOs its own
                // way: it is asked through createDDO as always.
                if (cursor._keepViewAnswers && cursor._datastore != nullptr &&
                    sessionOfKYT(*cursor._datastore).ops().rowsQuiet())
                    cursor._quietRowView = &rowView;
            }
            ~ViewAnswers() {
                cursor._keepViewAnswers = false;
                cursor._quietRowView = nullptr;
                cursor._viewAnswers.clear();
            }
        } answers(*this);
        try {
            // A block size that grew after the arrays were made gets arrays
            // of its own size: a load never stores past them.
            if (_blockDDOs != nullptr && _blockCapacity < _blockSize) deleteDDOs(1);
            if (_blockDDOs == nullptr) {
                _blockDDOs = new TQDDO*[_blockSize]();
                _blockKeys = new RowKey[_blockSize]();
                _blockCapacity = _blockSize;
            } else {
                deleteDDOs(0);
            }
            _blockCount = 0;
            const long limit = _blockSize < _blockCapacity ? _blockSize : _blockCapacity;
            while (_blockCount < limit) {
                fetchNextMatch();
                if (_resultSetExhausted == 1) break;
                RowKey& key = _blockKeys[_blockCount];
                copyField(key.itemId, _rowItemId);
                copyField(key.componentId, _rowComponentId);
                key.versionId = static_cast<int16_t>(_rowVersionId);
                key.componentTypeViewId = static_cast<int32_t>(_rowComponentTypeId);
                TQDDO* ddo = getDDO(_blockCount);
                if (ddo == nullptr) continue;
                _blockDDOs[_blockCount] = ddo;
                ++_blockCount;
            }
            if (_blockCount == 0) {
                _blockIndex = -1;
                _trace("There are no ddos in the block. Possibly because the cursor has reached the end. ");
            } else {
                _blockIndex = 0;
                retrieveDDOBlock();
            }
            _traceLong("Number DDOs added to block: %ld", _blockCount);
        } catch (...) {
            try {
                cleanup();
            } catch (...) {
                // The failure of the load is the one to report.
            }
            throw;
        }
    });
}

void TQResultSetCursorKYT::retrieveDDOBlock() {
    inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::RETRIEVEDDOBLOCK()", [&] {
        _debug("KYT Query Results: Contents of the DDO block before retrieve:");
        if (_log->isEnabled_debug()) {
            char line[64];
            std::snprintf(line, sizeof line, "Number of DDOs in block: %lu", static_cast<unsigned long>(_blockCount));
            _log->debug(line);
        }
        if (_retrieveOption == 4 || _retrieveOption == 0) {
            _debug("This DDO block does not need to be retrieved.");
            return;
        }
        _debug("Proceeding to retrieve this DDO block...");
        TQSequentialCollection block;
        for (long i = 0; i < _blockCount; ++i) {
            TQAny entry(static_cast<tqDataObjectBase*>(_blockDDOs[i]));
            block.addElement(entry);
            if (_log->isEnabled_debug()) {
                auto* pid = const_cast<TQPidKYT*>(dynamic_cast<const TQPidKYT*>(_blockDDOs[i]->getPidObject()));
                _log->debug(TQString("DDO(") + TQString(i) + ")=" + (pid != nullptr ? _pidText(*pid) : TQString("")));
            }
        }
        AllowActions allow(_callbackThread);
        try {
            _retrieveBlock(block);
        } catch (TQException& e) {
            if (!isNotFound(e)) throw;
            // An item that vanished after the search must cost only itself:
            // the rest of the block is retrieved one by one, and the missing
            // ones stay marked as not retrieved for setToNext to pass over.
            if (dynamic_cast<TQDataObjectNotFound*>(&e) != nullptr) _traceLong("Entire block not retrieved. Blocksize: %ld", _blockCount);
            _retrieveOneByOne();
        }
    });
}

// Retrieves the DDOs of `objects` with the cursor's retrieve options.
void TQResultSetCursorKYT::_retrieveBlock(TQSequentialCollection& objects) {
    if (_processedOptions != nullptr)
        sessionOfKYT(*_datastore).ops().retrieveObjects(&objects, _processedOptions, _processedOptionCount, _txManager);
    else
        sessionOfKYT(*_datastore).ops().retrieveObjects(&objects, static_cast<int>(_retrieveOption), _txManager);
}

void TQResultSetCursorKYT::_retrieveOneByOne() {
    for (long i = 0; i < _blockCount; ++i) {
        TQSequentialCollection one;
        TQAny entry(static_cast<tqDataObjectBase*>(_blockDDOs[i]));
        one.addElement(entry);
        try {
            _retrieveBlock(one);
        } catch (TQException& e) {
            if (!isNotFound(e)) throw;
        }
    }
}

// What a row's DDO is made as: its object type and the id of the view it
// names, and the federated attributes of a mapped one.
struct TQResultSetCursorKYT::RowType {
    TQString objectType;
    long viewId = 0;
    TQString* fedAttrs = nullptr;
    long fedAttrCount = 0;
};

TQDDO* TQResultSetCursorKYT::getDDO(long index) {
    const auto make = [&]() -> TQDDO* {
        if (_isEnd != 0 || _isValid != 1) return nullptr;
        const RowKey& key = _blockKeys[index];
        RowType type;
        if (_doMapping == 1) {
            if (!_mappedRowType(key.componentTypeViewId, type)) return nullptr;
        } else if (!_knownRowType(key.componentTypeViewId, type) && !_nativeRowType(key, type)) {
            return nullptr;
        }
        TQPidKYT pid;  // already four id strings
        pid.setObjectType(type.objectType);
        pid.setIdString(0, key.itemId);
        pid.setIdString(1, key.componentId);
        char version[24];
        char view[24];
        pid.setIdString(2, decimalText(static_cast<long>(key.versionId), version));
        pid.setIdString(3, decimalText(type.viewId, view));
        pid.setDatastoreName(baseOfKYT(_datastore)->datastoreName());
        if (_doMapping == 1) return sessionOfKYT(*_datastore).ops().createDDO(&pid, type.fedAttrs, type.fedAttrCount);
        if (_quietRowView != nullptr) return sessionOfKYT(*_datastore).ops().createDDOOfPid(&pid, _quietRowView);
        return sessionOfKYT(*_datastore).ops().createDDO(&pid);
    };
    // The frame would write nothing for a quiet block's rows.
    if (_quietRowView != nullptr) return make();
    return inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::GETDDO(index)", make);
}

// A mapped row: the mapping of the federated sub-expression of its view;
// false when the view is gone and the row is skipped.
bool TQResultSetCursorKYT::_mappedRowType(long viewId, RowType& type) {
    _debug("  Creating a Federated (mapped) DDO...");
    _debug("  Use the mapped view to return results, with the ID of the view that was used in query.");
    HeldDefinition<TQComponentTypeViewDefKYT> view;
    view.object = _datastoreDef->getComponentTypeView_RO(viewId, view.mustDelete);
    if (view.object == nullptr) {
        _traceLong("  Warning: No component type view was found for compTypeViewID = %ldl.  Skipping this DDO.", viewId);
        return false;
    }
    const TQString viewName = view.object->getName();
    auto* entry = _subExprMap != nullptr ? static_cast<SubExprInfo*>(_subExprMap->elementWithKey(viewName))
                                         : nullptr;
    if (entry == nullptr) {
        if (_log->isEnabled_trace())
            _log->trace(TQString("  Internal KYT Query ERROR: No Federated subexpression was found for "
                                 "compTypeViewName = ") +
                        viewName);
        view.reset();
        TQQueryException missing(5002, PClsEnvKYT::gantryMsg(5002));
        vloPrepareThrow(missing, PThrowSite{"TQResultSetCursorKYT::getDDO"});
        throw missing;
    }
    type.fedAttrs = entry->dispList;
    type.fedAttrCount = entry->size;
    type.objectType = entry->mapName;
    type.viewId = view.object->getComponentViewId();
    return true;
}

// A native row whose view an earlier row of the block resolved.
bool TQResultSetCursorKYT::_knownRowType(long viewId, RowType& type) {
    _debug("  Creating a native DDO...");
    const ViewAnswer* known = nullptr;
    if (_keepViewAnswers)
        for (const ViewAnswer& answer : _viewAnswers)
            if (answer.viewId == viewId) known = &answer;
    if (known == nullptr) return false;
    type.objectType = known->objectType;
    type.viewId = known->componentViewId;
    return true;
}

// A native row: its view, or the active view of its component type where
// the options or the view ask for it; false when the user sees neither and
// the row is skipped.
bool TQResultSetCursorKYT::_nativeRowType(const RowKey& key, RowType& type) {
    const long viewId = key.componentTypeViewId;
    TQAny option;
    baseOfKYT(_datastore)->getOption(kOptionResultView, option);
    const int code = option.typeCode();
    const long activeOption = code >= 1 && code <= 4 ? static_cast<long>(option)
                              : code == 6          ? static_cast<long>(static_cast<int>(option))
                                                   : 0;
    HeldDefinition<TQComponentTypeViewDefKYT> view;
    view.object = _datastoreDef->getComponentTypeView_RO(viewId, view.mustDelete);
    bool useActive = (activeOption & 1) != 0;
    if (view.object == nullptr) {
        view.object = _activeViewOfUnseenBase(key, view.mustDelete);
        if (view.object == nullptr) return false;
    }
    if (view.object->getComponentTypeId() == view.object->getComponentViewId()) useActive = true;
    if (useActive && !_takeActiveView(viewId, view.object, view.mustDelete)) return false;
    type.objectType = view.object->getName();
    type.viewId = view.object->getComponentViewId();
    if (_keepViewAnswers) _viewAnswers.push_back(ViewAnswer{viewId, type.objectType, type.viewId});
    return true;
}

// A row of a base view the user cannot see: the active view of its
// component type, or null (with the reasons traced).
TQComponentTypeViewDefKYT* TQResultSetCursorKYT::_activeViewOfUnseenBase(const RowKey& key, int& mustDelete) {
    const long viewId = key.componentTypeViewId;
    TQComponentTypeViewDefKYT* active = nullptr;
    _traceLong("  Could not retrieve component type view for compTypeViewID = %ld.", viewId);
    _trace("  The view that was queried on must be a base view obtained directly from a system table like "
           "ITEMS or REFERENCES table, but this base view is not accessible to the user.");
    HeldDefinition<TQComponentTypeDefKYT> type;
    type.object = _datastoreDef->getComponentType_RO(viewId, type.mustDelete);
    if (type.object != nullptr) {
        const TQString typeName = type.object->getComponentTypeName();
        type.reset();
        int held = 0;
        active = _datastoreDef->getActiveComponentTypeView_RO(typeName, held);
        mustDelete = held;
    } else {
        _traceLong("  WARNING: An item was returned for the component type with ID of %ld. This user "
                   "cannot see this item type.",
                   viewId);
    }
    if (active == nullptr && _log->isEnabled_trace()) {
        _log->trace(TQString("  WARNING: An active component type view was returned for the component "
                             "typeID = ") +
                    TQString(viewId) + ", itemID = " + key.itemId + ", versionID = " +
                    TQString(static_cast<long>(key.versionId)) +
                    ". This user cannot see this active component type view.");
        _log->trace(" One possible reason is that the user has access to an item (with item level ACL "
                    "access), but does not have access to any view/component type for the item type. "
                    "Normally, this is a configuration issue that should be resolved by the LU "
                    "administrator.");
    }
    return active;
}

// The active view of the view's component type in place of the view; false
// when there is none and the row is skipped (the view stays held).
bool TQResultSetCursorKYT::_takeActiveView(long viewId, TQComponentTypeViewDefKYT*& view, int& mustDelete) {
    const TQString typeName = view->getComponentTypeName();
    int held = 0;
    TQComponentTypeViewDefKYT* active = _datastoreDef->getActiveComponentTypeView_RO(typeName, held);
    if (active == nullptr) {
        _traceLong("  Warning: No active view was found for compTypeViewID = %ldl.  Skipping this DDO.", viewId);
        return false;
    }
    if (_log->isEnabled_trace())
        _log->trace(TQString("  Found active view through the query view name.  Active view name = ") +
                    active->getName());
    if (mustDelete != 0) delete view;
    view = active;
    mustDelete = held;
    return true;
}

TQDDO* TQResultSetCursorKYT::currentDDO(int setNull) {
    return inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::CURRENTDDO(setNull)", [&]() -> TQDDO* {
        if (_blockIndex == -1 || _blockDDOs == nullptr || _blockIndex >= _blockCount) {
            _trace("Current position in block not valid. Return 0.");
            return nullptr;
        }
        TQDDO* ddo = _blockDDOs[_blockIndex];
        if (ddo == nullptr) {
            ddo = getDDO(_blockIndex);
            if (ddo == nullptr) return nullptr;
            _blockDDOs[_blockIndex] = ddo;
            if (_retrieveOption != 4 && _retrieveOption != 0) ddo->retrieve(_retrieveOption);
        }
        if (setNull == 1) _blockDDOs[_blockIndex] = nullptr;
        return ddo;
    });
}
