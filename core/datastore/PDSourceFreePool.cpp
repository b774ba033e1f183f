#include "PDSourceFreePool.h"

#include "PVector.h"

PDSourceFreePool::PDSourceFreePool(const char* userId, const char* password)
    : userId(userId), password(password), records(new PVector(10, 10)) {}

// The record list is its destroyer's business (see the class comment).
PDSourceFreePool::~PDSourceFreePool() = default;

PDSourceTimed::PDSourceTimed(tqDatastore* datastore, int timedOut) : timedOut(timedOut), datastore(datastore) {}

PDSourceTimed::~PDSourceTimed() = default;

PDSourceIdTimed::PDSourceIdTimed(tqDatastore* datastore, long sessionId, int timedOut)
    : timedOut(timedOut), datastore(datastore), sessionId(sessionId) {}

PDSourceIdTimed::~PDSourceIdTimed() = default;
