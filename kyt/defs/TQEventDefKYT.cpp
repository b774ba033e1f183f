/*
 * Holds one event record in memory; nothing here talks to the server, and the datastore pointer is
 * merely stored. The text setters turn null into an empty text. The five numbered data methods
 * share one array, and writes to it go through _setData, which also raises the count.
 */
#include "TQEventDefKYT.h"

#include "TQTimestamp.h"

TQEventDefKYT::TQEventDefKYT(tqDatastore* datastore)
    : _datastore(datastore), _code(0), _dataCount(0), _created(nullptr) {}
TQEventDefKYT::~TQEventDefKYT() { delete _created; }

long TQEventDefKYT::getCode() const { return _code; }
void TQEventDefKYT::setCode(long code) { _code = code; }
TQString TQEventDefKYT::getItemId() const { return _itemId; }
void TQEventDefKYT::setItemId(const char* itemId) { _itemId = itemId ? itemId : ""; }

void TQEventDefKYT::_setData(int index, const char* text) {
    // A null is stored as empty and leaves the count alone: on a new event, "a" for data 1 and
    // null for data 2 give a count of 1.
    _data[index] = text ? text : "";
    if (_data[index].length() != 0) ++_dataCount;
}
TQString TQEventDefKYT::getEventData1() const { return _data[0]; }
TQString TQEventDefKYT::getEventData2() const { return _data[1]; }
TQString TQEventDefKYT::getEventData3() const { return _data[2]; }
TQString TQEventDefKYT::getEventData4() const { return _data[3]; }
TQString TQEventDefKYT::getEventData5() const { return _data[4]; }
void TQEventDefKYT::setEventData1(const char* text) { _setData(0, text); }
void TQEventDefKYT::setEventData2(const char* text) { _setData(1, text); }
void TQEventDefKYT::setEventData3(const char* text) { _setData(2, text); }
void TQEventDefKYT::setEventData4(const char* text) { _setData(3, text); }
void TQEventDefKYT::setEventData5(const char* text) { _setData(4, text); }
long TQEventDefKYT::getEventDataCount() const { return _dataCount; }
void TQEventDefKYT::setEventDataCount(long count) { _dataCount = count; }

// Hands out the held object, not a fresh one. The event deletes it on the next set and in its
// destructor, so the caller must not delete it.
TQTimestamp* TQEventDefKYT::createTimestamp() const { return _created; }
void TQEventDefKYT::setCreateTimestamp(TQTimestamp* timestamp) {
    delete _created;
    // Cleared at once because a null argument returns just below, and the destructor would
    // otherwise delete the old object again.
    _created = nullptr;
    if (timestamp == nullptr) return;
    _created = new TQTimestamp(timestamp->getYear(), timestamp->getMonth(), timestamp->getDay(), timestamp->getHours(),
                               timestamp->getMinutes(), timestamp->getSeconds(), timestamp->getNanos(), -1, '-');
}

TQString TQEventDefKYT::userId() const { return _userId; }
void TQEventDefKYT::setUserId(const char* userId) { _userId = userId ? userId : ""; }
