#pragma once
#include "TQString.h"
#include "vloexport.h"

class tqDatastore;

// The record of one handed-out datastore with the user ID and enciphered
// password it was handed out for; the pool finds it by the datastore's
// address and files the datastore back under the same user and password.
class VLO_EXPORT PDSourceUsedPool {
public:
    PDSourceUsedPool(tqDatastore* datastore, const char* userId, const char* password);
    virtual ~PDSourceUsedPool();

    tqDatastore* datastore;  // owned by the pool, not the record
    TQString userId;
    TQString password;
};
