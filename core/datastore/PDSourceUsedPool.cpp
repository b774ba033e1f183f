#include "PDSourceUsedPool.h"

PDSourceUsedPool::PDSourceUsedPool(tqDatastore* datastore, const char* userId, const char* password)
    : datastore(datastore), userId(userId), password(password) {}

PDSourceUsedPool::~PDSourceUsedPool() = default;
