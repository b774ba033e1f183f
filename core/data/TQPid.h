#pragma once
#include "PKeyCollection.h"
#include "TQString.h"
#include "vloexport.h"

// The persistent identifier of a data object: the type and name of the
// datastore that holds it, the object (entity) type and an ordered list of
// id strings, the first of which is the primary id. Connectors that need a
// multi-part identifier keep the further parts in id strings 1, 2, ...
//
// Its text form, the pid string, is the counted-string form applied twice:
// the four fields (the last being the counted-string form of the id
// strings) make one inner list, which is the only element of the outer one:
// "19 2 XY2 LS3 Doc4 2 A1". Connectors derive their own identifier classes
// and override the operations, which call one another through the virtual
// table for that reason.
class VLO_EXPORT TQPid {
public:
    // Count 1, id string 0 empty.
    TQPid();
    explicit TQPid(long count);
    // Parses a pid string; a malformed one raises TQUsageError 303.
    TQPid(const char* pidString);
    TQPid(const TQPid& other);
    TQPid& operator=(const TQPid& other);
    virtual ~TQPid();

    virtual TQString getDatastoreType() const;
    virtual void setDatastoreType(const char* datastoreType);
    virtual TQString getDatastoreName() const;
    virtual void setDatastoreName(const char* datastoreName);
    virtual TQString getId() const;
    virtual void setId(const char* id);
    // Indexes run from 0 to getIdStringCount() - 1; any other index raises
    // TQUsageError 303.
    virtual TQString getIdString(long index);
    // The counted-string form of all id strings.
    virtual TQString getIdString();
    virtual void setIdString(long index, const char* text);
    // Takes a counted-string form: its elements become the id strings.
    virtual void setIdString(const char* text);
    virtual TQString getPrimaryId();
    // Afterwards the identifier has the one id string `id`.
    virtual void setPrimaryId(const char* id);
    virtual TQString pidString();
    virtual TQString getObjectType() const;
    virtual void setObjectType(const char* objectType);
    // 1 when the three names and the primary id are all non-empty.
    virtual int isSet() const;
    virtual long getIdStringCount();
    // Sets the count and clears every id string.
    virtual void setIdStringCount(long count);
    // A new copy of the same class; the caller owns it.
    virtual TQPid* clone();
    virtual TQString pidType() const;

protected:
    // True when this object's id strings are read and written by TQPid's own
    // operations alone, so that copies may take them as they are instead of
    // through the counted-string form. A class that overrides none of the
    // id-string operations answers true for objects of exactly its own type.
    virtual bool _plainIdStrings() const;
    // What clone gives, made in `room` (`bytes` long, aligned for any
    // identifier) instead of on the heap; null, making nothing, when the
    // object's class cannot be made there. A class answers for objects of
    // exactly its own type; one that does not override this is cloned on
    // the heap. The holder destroys the copy in place.
    virtual TQPid* _cloneInto(void* room, unsigned long bytes);

private:
    friend class tqDataObject;
    // Routing reads the datastore type, datastore name and object type of an
    // identifier of exactly this class in place, as its getters answer them,
    // without a copy of each for every object routed.
    friend struct PObjectRouteFed;
    // The main connector asks of every object a retrieve reads whether its
    // identifier's texts are set, reading them in place for an identifier of
    // exactly its own class.
    friend struct PPidTextsKYT;

    void _parse(const char* pidString);
    void _deleteIdStrings();
    static bool _isPlain(const TQPid& pid);
    void _copyIdStrings(const TQPid& other);
    // Room for `count` id strings; what is held stays.
    void _reserveIdStrings(long count);
    static void _setText(TQString& field, const char* text);
    TQString& _idStringAt(long index);
    const TQString& _idStringAt(long index) const;

    // The id strings in use come into being and go with the count (see
    // _setCount); entries of the heap array at or above the count may
    // linger after the count shrinks, and nothing reads them.
    void _setCount(long count);
    static long _inlineCount(long count);

    TQString _datastoreType;
    TQString _datastoreName;
    TQString _objectType;
    TQString* _moreIds;
    long _moreRoom;
    long _idStringCount;
    // The first id strings live in the identifier itself, any further ones in
    // one heap array: a cursor builds and copies several identifiers for
    // every row it reads, and the connectors' identifiers have at most four.
    // Only the ones in use are made, and the room comes last: most
    // identifiers hold one, and a data object that holds its identifier in
    // place then writes only the start of it, which matters where a block of
    // rows is made at once.
    enum { _INLINE_IDS = 4 };
    alignas(TQString) unsigned char _inlineRoom[_INLINE_IDS * sizeof(TQString)];
};
