#pragma once
// A get-item reply read straight from the call's parameter object.
#include "PGetItemReplyKYT.h"
#include "PSpParmKYT.h"

class PSpReplySourceKYT : public PReplySourceKYT {
public:
    explicit PSpReplySourceKYT(PSpParmKYT* reply) : _reply(reply) {}
    long extractShort(short id, short& v) override { return _reply->extractShort(id, v); }
    long extractLong(short id, long& v) override { return _reply->extractLong(id, v); }
    long extractDouble(short id, double& v) override { return _reply->extractDouble(id, v); }
    long extractString(short id, long length, char* text) override { return _reply->extractString(id, length, text); }

private:
    PSpParmKYT* _reply;
};
