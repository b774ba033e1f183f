#pragma once
// The parameters of one call of a federated library-server stored
// procedure, made directly over SQL/CLI on a statement of the catalogue
// connection: the nine common parameters that carry the session and the
// return codes, and the parameter block (character and byte part) in which
// structured input and output travel. Lives for one call; the caller binds
// the procedure's own parameters from number 10 on, runs the CALL text and
// reads the codes.
#include <cstdint>

#include "KYTParmBlock.h"
#include "TQString.h"
#include "vloexport.h"

class PConnectHandleFed;

class VLO_EXPORT PSpParmFed {
public:
    // The library server accepts no part larger than this (allocated bytes).
    static constexpr int32_t MAX_PART_SIZE = 5120000;

    PSpParmFed(void* hstmt, PConnectHandleFed* handle, int useBlocks, const char* callText);
    PSpParmFed(void* hstmt, PConnectHandleFed* handle, int useBlocks, long initialSize, const char* callText);
    // Without a handle: neither binds the common parameters nor keeps the
    // statement.
    PSpParmFed(void* hstmt, int useBlocks, const char* callText);
    PSpParmFed(void* hstmt, int useBlocks, long initialSize, const char* callText);
    // A block on buffers received elsewhere, which the set then owns.
    PSpParmFed(char* clob, char* blob);
    PSpParmFed(char* clob, char* blob, long length);
    virtual ~PSpParmFed();

    void initCommonParameters(void* hstmt, PConnectHandleFed* handle);
    void initAllParameters();
    // One procedure-specific parameter: column size `size`, buffer length
    // size + 1, no decimal digits. Returns the SQL/CLI return code.
    static long KYTBindParameter(void* hstmt, int number, short direction, short cType, short sqlType, long size,
                                 void* buffer, long* indicator);

    void initLobsForBuild();
    void initLobsForBuild(long size);
    static long ParmInitNULL(_KYTPARMLOB_STRUCT* block);
    _KYTPARMLOB_STRUCT* getParm() { return _current; }
    long clobLength() { return _current->clobSize; }
    long blobLength() { return _current->blobSize; }
    void setLobParameters(int number) { _blockParameter = static_cast<short>(number); }
    void setLobParametersForOutput(int number) { _blockParameter = static_cast<short>(number); }
    void extractLobParameters();

    // Readies the current block for sending and binds its character part
    // as parameter `number` (CLOB) and its byte part as number + 1 (BLOB).
    // A part beyond MAX_PART_SIZE or a block with a refused element is
    // never sent. Returns the SQL/CLI return code.
    long bindBlock(int number);

    long callSP();
    void setCallStmt(const char* text) { _callText = text != nullptr ? text : ""; }
    void* getHSTMT() { return _hstmt; }
    void setReturnCodes() {}
    long returnCode() { return _returnCode; }
    long reasonCode() { return _reasonCode; }
    long extReturnCode() { return _extReturnCode; }
    long extReasonCode() { return _extReasonCode; }
    // "[LS RC = n, ...]" for a failed call; empty when both return codes are 0.
    TQString getState();

    // Each store raises TQUsageError 303 on an element that the block
    // refuses, and the block is then never sent.
    void store(short elementId, long value);
    void store(short elementId, short value);
    void store(short elementId, double value);
    void store(short elementId, const char* text);
    void store(short elementId, const char* data, long length);
    void store(short elementId, const char* data, long length, short dataType);
    void storeNullable(short elementId, short value);
    void storeNullable(short elementId, long value);
    void storeNullable(short elementId, const char* data, long length);

    long extractShort(short elementId, short& value);
    long extractLong(short elementId, long& value);
    long extractDouble(short elementId, double& value);
    long extractString(short elementId, long length, char* buffer);

private:
    PSpParmFed(const PSpParmFed&) = delete;
    PSpParmFed& operator=(const PSpParmFed&) = delete;

    void _startBlocks(int useBlocks, long size);
    void _build(short elementId, unsigned short dataType, long length, const void* value);
    void _buildLong(short elementId, unsigned short dataType, long value);

    int32_t _returnCode;
    int32_t _reasonCode;
    int32_t _extReturnCode;
    int32_t _extReasonCode;
    int32_t _ninth;
    int32_t _sixth;
    short _traceLevel = 0;
    short _blockParameter = 0;
    int _ownsBlocks = 0;
    int _buildFailed = 0;
    PConnectHandleFed* _handle = nullptr;
    _KYTPARMLOB_STRUCT _block;
    _KYTPARMLOB_STRUCT* _current;
    void* _hstmt = nullptr;
    TQString _callText;
    // The indicators of the two parts, which the client reads at the call.
    long _clobIndicator = 0;
    long _blobIndicator = 0;
};
