#pragma once
#include "vloexport.h"

// The record of one free native connection of a connection pool (tqPool)
// with its timed-out mark, kept in PDSourceFreePool entries as the datastore
// pool keeps PDSourceTimed records. The connection is not the record's.
class VLO_EXPORT PConnectionTimed {
public:
    PConnectionTimed(void* connection, int timedOut);
    virtual ~PConnectionTimed();

    int timedOut;
    void* connection;
};
