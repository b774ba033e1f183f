#pragma once
// The parameters of one library-server stored-procedure call: the nine
// common parameters that carry the session and the return codes, and the
// parameter block (character and binary part) for structured input and
// output. Lives for one call, next to its statement.
#include <cstdint>

#include "KYTDriver.h"
#include "KYTParmBlock.h"
#include "TQString.h"
#include "vloexport.h"

class PConnectHandleKYT;

namespace KYT {
class Blob;
class Clob;
class Statement;
}

class VLO_EXPORT PSpParmKYT {
public:
    // The library server accepts no part larger than this (allocated bytes).
    static constexpr int32_t MAX_PART_SIZE = 5120000;

    PSpParmKYT(KYT::Statement* statement, int useParmLobs, PConnectHandleKYT* handle, int bindCommon,
               int commonInOut);
    PSpParmKYT(KYT::Statement* statement, int useParmLobs, long initialSize, PConnectHandleKYT* handle,
               int bindCommon, int commonInOut);
    virtual ~PSpParmKYT();

    void initLobsForBuild();
    void initLobsForBuild(long size);
    void initCommonParameters(PConnectHandleKYT* handle, int inOut);

    // Each store checks the element before it writes anything; an element
    // the block refuses raises TQUsageError 303 and marks the block, which
    // is then never sent.
    void store(short elementId, long value);
    void store(short elementId, short value);
    void store(short elementId, double value);
    void store(short elementId, const char* text);
    void store(short elementId, const char* data, long length);
    void store(short elementId, const char* data, long length, short dataType);

    // Binds the character part at `index` and the binary part at index + 1.
    void bind(int index, KYT::ParamType type);
    void setLobParameters(int index);
    void setLobParametersForOutput(int index);

    // Runs the call. TQDatastoreKYT::callSP calls it under the datastore's
    // call mutex, the only time the session's texts are read or written.
    long callSP();
    void setReturnCodes();
    long returnCode();
    long reasonCode();
    long extReturnCode();
    long extReasonCode();
    // "[LS RC = n, ...]" for a failed call; empty when both return codes are 0.
    TQString getState();
    const TQString& getName();
    long clobLength();
    long blobLength();

    void extractLobParameters();
    long extractShort(short elementId, short& value);
    long extractLong(short elementId, long& value);
    long extractDouble(short elementId, double& value);
    long extractString(short elementId, long bufferLength, char* text);

private:
    // Writes runs of shorts and longs into the block in one step.
    friend struct PSpParmRunKYT;

    PSpParmKYT(const PSpParmKYT&) = delete;
    PSpParmKYT& operator=(const PSpParmKYT&) = delete;

    void _initAllParameters();
    void _build(short elementId, unsigned short dataType, long length, const void* value);
    void _bindSessionTexts();

    KYT::Statement* _statement;
    int32_t _returnCode;
    int32_t _reasonCode;
    int32_t _extReturnCode;
    int32_t _extReasonCode;
    int32_t _ninth;
    int32_t _sixth;
    int _useParmLobs;
    _KYTPARMLOB_STRUCT _block;
    KYT::Clob* _clob;
    KYT::Blob* _blob;
    short _dbType;
    short _traceLevel;        // parameter 5, held until the call has run
    int _buildFailed;
    int32_t _clobCapacity;    // the buffers' real sizes, for reading the answer
    int32_t _blobCapacity;
    int32_t _clobSent;        // the bytes of each part sent, the rest unwritten
    int32_t _blobSent;
    // The session whose client information and token are parameters 7 and
    // 8, bound when the call runs (null: both are null parameters).
    PConnectHandleKYT* _handle;
    KYT::ParamType _textDirection;
};
