#include "PCacheFed.h"

#include "PTabraClient.h"

namespace {

constexpr unsigned long TEXT_BUFFER = 255;

// Deletes every element of a map as type T, then empties the map.
template <class T, class Map>
void deleteAll(Map& map) {
    typename Map::Cursor cursor(map);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) delete static_cast<T*>(cursor.element());
    map.removeAll();
}

// A map of per-key lists whose records are T.
template <class T, class Map>
void deleteLists(Map& map) {
    typename Map::Cursor cursor(map);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
        auto* list = static_cast<PCollection*>(cursor.element());
        {
            // A list's cursor must go before the list.
            PCollection::Cursor item(list);
            for (item.setToFirst(); item.isValid(); item.setToNext()) delete static_cast<T*>(item.element());
        }
        delete list;
    }
    map.removeAll();
}

}  // namespace

PCachedServerFed::PCachedServerFed() : id(-1) {}
PCachedServerFed::~PCachedServerFed() = default;

PCachedEntityMapFed::PCachedEntityMapFed(int32_t fedEntityId, int32_t serverId, int32_t nativeEntityNlsId)
    : fedEntityId(fedEntityId), serverId(serverId), nativeEntityNlsId(nativeEntityNlsId) {}
PCachedEntityMapFed::~PCachedEntityMapFed() = default;

PCachedTextMapFed::PCachedTextMapFed()
    : serverId(-1), assocFedEntityId(-1), assocNativeEntityNlsId(-1), assocServerId(-1) {}
PCachedTextMapFed::~PCachedTextMapFed() = default;

PCachedNativeAttrFed::PCachedNativeAttrFed()
    : entityAttrId(-1), entityNlsId(-1), attrNlsId(-1), type(-1), stringType(-1), length(-1), scale(-1),
      precision(-1), lowerLimit(-1), upperLimit(-1), control(-1), mapControl(-1) {}
PCachedNativeAttrFed::~PCachedNativeAttrFed() = default;

PCachedAttrFed::PCachedAttrFed()
    : type(-1), length(-1), precision(-1), min(-1), max(-1), control(-1), scale(-1),
      stringType(-1) {}

PCachedAttrFed::~PCachedAttrFed() { deleteAll<PCachedNativeAttrFed>(nativeAttrs); }

void PCachedAttrFed::clearNativeAttrs() { deleteAll<PCachedNativeAttrFed>(nativeAttrs); }

void PCachedEntityFed::clearNativeAttrs() {
    if (attrs == nullptr) return;
    PKeyLongCollection::Cursor attr(*attrs);
    for (attr.setToFirst(); attr.isValid(); attr.setToNext()) static_cast<PCachedAttrFed*>(attr.element())->clearNativeAttrs();
}

PCachedEntityFed::PCachedEntityFed(short type)
    : type(type), mappingsLoaded(0), textSearchable(0), attrs(nullptr), attrsCursor(nullptr),
      textMaps(nullptr), textMapsCursor(nullptr) {
    if (type == 1 || type == 5) {
        attrs = new PKeyLongCollection(0, 1);
        attrsCursor = new PKeyLongCollection::Cursor(*attrs);
    } else {
        textMaps = new PKeyLongCollection(0, 1);
        textMapsCursor = new PKeyLongCollection::Cursor(*textMaps);
    }
}

PCachedEntityFed::~PCachedEntityFed() {
    if (attrs != nullptr) {
        delete attrsCursor;
        deleteAll<PCachedAttrFed>(*attrs);
        delete attrs;
    }
    if (textMaps != nullptr) {
        delete textMapsCursor;
        deleteLists<PCachedTextMapFed>(*textMaps);
        delete textMaps;
    }
}

PCacheFed::PCacheFed(void* connHandle)
    : valid(1), fedEntityNamesLoaded(0), globalsLoaded(0), languageCode("ENU"), sqlCode(0), connHandle(connHandle),
      nativeAttrStmt(nullptr), intBuf(), shortBuf(), colInd() {
    for (char*& buffer : textBuf) buffer = new char[TEXT_BUFFER]();
}

PCacheFed::~PCacheFed() {
    if (nativeAttrStmt != nullptr) PTabraClient::get().SQLFreeHandle(SQL_HANDLE_STMT, nativeAttrStmt);
    clear();
    for (char* buffer : textBuf) delete[] buffer;
}

void PCacheFed::invalidate() { valid = 0; }

void PCacheFed::clear() {
    deleteAll<PCachedEntityFed>(entities);
    deleteLists<PCachedEntityMapFed>(entityMaps);
    deleteAll<int32_t>(fedEntityIdByName);
    deleteAll<TQString>(nativeEntityNames);
    // The servers by id are the records by name: dropped, not deleted.
    serversById.removeAll();
    deleteAll<PCachedServerFed>(serversByName);
    deleteAll<TQString>(nativeEntityServerInfo);
    deleteAll<TQString>(fedEntityNames);
    fedEntityNamesLoaded = 0;
    globalsLoaded = 0;
    valid = 1;
}

TQString PCacheFed::serverEntityKey(long serverId, long nativeEntityNlsId) {
    return TQString(serverId) + "." + TQString(nativeEntityNlsId);
}
