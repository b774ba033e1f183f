#pragma once
// One record of the library server's event log: the code of its event
// type, when and by whom it was written, the item it concerns and up to
// five free texts. The server records the writer and the time itself.
#include "TQString.h"
#include "vloexport.h"

class TQTimestamp;
class tqDatastore;

class VLO_EXPORT TQEventDefKYT {
public:
    explicit TQEventDefKYT(tqDatastore* datastore = nullptr);
    virtual ~TQEventDefKYT();

    long getCode() const;
    void setCode(long code);
    TQString getItemId() const;
    void setItemId(const char* itemId);
    // Each setter counts a text that is not empty.
    TQString getEventData1() const;
    TQString getEventData2() const;
    TQString getEventData3() const;
    TQString getEventData4() const;
    TQString getEventData5() const;
    void setEventData1(const char* text);
    void setEventData2(const char* text);
    void setEventData3(const char* text);
    void setEventData4(const char* text);
    void setEventData5(const char* text);
    long getEventDataCount() const;
    void setEventDataCount(long count);
    // The event's own copy, null when none; setting drops the one held.
    TQTimestamp* createTimestamp() const;
    void setCreateTimestamp(TQTimestamp* timestamp);
    TQString userId() const;
    void setUserId(const char* userId);

private:
    TQEventDefKYT(const TQEventDefKYT&) = delete;
    TQEventDefKYT& operator=(const TQEventDefKYT&) = delete;
    void _setData(int index, const char* text);

    tqDatastore* _datastore;
    long _code;
    TQString _itemId;
    TQString _data[5];
    long _dataCount;
    TQTimestamp* _created;
    TQString _userId;
};
