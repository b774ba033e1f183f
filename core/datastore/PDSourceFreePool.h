#pragma once
#include "TQString.h"
#include "vloexport.h"

class PVector;
class tqDatastore;

// One entry of a pool's free list: the user ID and (enciphered) password
// under which a group of free connections was given back, with their records
// oldest first. Whoever destroys an entry destroys its record list, and the
// records in it, first. The relational pool keeps PConnectionTimed records
// in the same entries.
class VLO_EXPORT PDSourceFreePool {
public:
    PDSourceFreePool(const char* userId, const char* password);
    virtual ~PDSourceFreePool();

    TQString userId;
    TQString password;
    PVector* records;

private:
    PDSourceFreePool(const PDSourceFreePool&) = delete;
    PDSourceFreePool& operator=(const PDSourceFreePool&) = delete;
};

// The record of one free datastore. A time-out pass that leaves the
// datastore in place marks it; the next pass removes a marked one.
class VLO_EXPORT PDSourceTimed {
public:
    PDSourceTimed(tqDatastore* datastore, int timedOut);
    virtual ~PDSourceTimed();

    int timedOut;
    tqDatastore* datastore;  // owned by the pool, not the record
};

// The record of one datastore given back under a session id.
class VLO_EXPORT PDSourceIdTimed {
public:
    PDSourceIdTimed(tqDatastore* datastore, long sessionId, int timedOut);
    virtual ~PDSourceIdTimed();

    int timedOut;
    tqDatastore* datastore;  // owned by the pool, not the record
    long sessionId;
};
