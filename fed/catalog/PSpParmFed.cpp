#include "PSpParmFed.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "KYTParm.h"
#include "PConnectHandleFed.h"
#include "PSPClientInfoKYT.h"
#include "PSpCallCodes.h"
#include "PTabraClient.h"
#include "PThrow.h"

namespace {

constexpr long DEFAULT_BLOCK_SIZE = 2000;

SQLRETURN bindInteger(void* hstmt, int number, SQLSMALLINT direction, int32_t* value) {
    return PTabraClient::get().SQLBindParameter(hstmt, static_cast<SQLUSMALLINT>(number), direction, SQL_C_LONG,
                                                SQL_INTEGER, 0, 0, value, 1, nullptr);
}

}  // namespace

PSpParmFed::PSpParmFed(void* hstmt, PConnectHandleFed* handle, int useBlocks, const char* callText)
    : PSpParmFed(hstmt, handle, useBlocks, DEFAULT_BLOCK_SIZE, callText) {}

PSpParmFed::PSpParmFed(void* hstmt, PConnectHandleFed* handle, int useBlocks, long initialSize,
                       const char* callText)
    : _current(&_block), _callText(callText != nullptr ? callText : "") {
    initAllParameters();
    KYTParmInitNULL(&_block);
    initCommonParameters(hstmt, handle);
    _startBlocks(useBlocks, initialSize);
}

PSpParmFed::PSpParmFed(void* hstmt, int useBlocks, const char* callText)
    : PSpParmFed(hstmt, useBlocks, DEFAULT_BLOCK_SIZE, callText) {}

PSpParmFed::PSpParmFed(void* /*hstmt*/, int useBlocks, long initialSize, const char* callText)
    : _current(&_block), _callText(callText != nullptr ? callText : "") {
    initAllParameters();
    KYTParmInitNULL(&_block);
    _startBlocks(useBlocks, initialSize);
}

PSpParmFed::PSpParmFed(char* clob, char* blob) : _ownsBlocks(1), _current(&_block) {
    initAllParameters();
    KYTParmInitNULL(&_block);
    _block.clob = clob;
    _block.blob = blob;
}

PSpParmFed::PSpParmFed(char* clob, char* blob, long length) : PSpParmFed(clob, blob) {
    _block.clobUsed = static_cast<int32_t>(length);
    _block.blobUsed = static_cast<int32_t>(length);
}

PSpParmFed::~PSpParmFed() {
    if (_ownsBlocks != 0) KYTParmFree(&_block);
}

void PSpParmFed::_startBlocks(int useBlocks, long size) {
    if (useBlocks == 0) return;
    _ownsBlocks = 1;
    KYTParmInitForBuild(&_block, size < 1 ? DEFAULT_BLOCK_SIZE : size);
}

void PSpParmFed::initAllParameters() {
    _returnCode = _reasonCode = _extReturnCode = _extReasonCode = -1;
    _sixth = -1;
    _ninth = -1;
}

void PSpParmFed::initCommonParameters(void* hstmt, PConnectHandleFed* handle) {
    if (hstmt == nullptr) return;
    _hstmt = hstmt;
    _handle = handle;
    _traceLevel = handle != nullptr ? handle->getTraceServerLevel() : 0;
    const PTabraClient& cli = PTabraClient::get();
    bindInteger(hstmt, 1, SQL_PARAM_OUTPUT, &_returnCode);
    bindInteger(hstmt, 2, SQL_PARAM_OUTPUT, &_reasonCode);
    bindInteger(hstmt, 3, SQL_PARAM_OUTPUT, &_extReturnCode);
    bindInteger(hstmt, 4, SQL_PARAM_OUTPUT, &_extReasonCode);
    cli.SQLBindParameter(hstmt, 5, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, 0, &_traceLevel, 1, nullptr);
    bindInteger(hstmt, 6, SQL_PARAM_INPUT, &_sixth);
    // The connection's own buffers: what the server writes back stays with
    // the connection for its next call.
    char* info = handle != nullptr ? handle->getClientInfo() : nullptr;
    char* token = handle != nullptr ? handle->getUserToken() : nullptr;
    cli.SQLBindParameter(hstmt, 7, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_VARCHAR,
                         PSPClientInfoKYT::CLIENT_INFO_SIZE - 1, 0, info, PSPClientInfoKYT::CLIENT_INFO_SIZE,
                         nullptr);
    cli.SQLBindParameter(hstmt, 8, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_CHAR, PSPClientInfoKYT::TOKEN_SIZE - 1,
                         0, token, PSPClientInfoKYT::TOKEN_SIZE, nullptr);
    bindInteger(hstmt, 9, SQL_PARAM_INPUT_OUTPUT, &_ninth);
}

long PSpParmFed::KYTBindParameter(void* hstmt, int number, short direction, short cType, short sqlType, long size,
                                  void* buffer, long* indicator) {
    return PTabraClient::get().SQLBindParameter(hstmt, static_cast<SQLUSMALLINT>(number), direction, cType,
                                                sqlType, static_cast<SQLULEN>(size), 0, buffer, size + 1,
                                                indicator);
}

void PSpParmFed::initLobsForBuild() { initLobsForBuild(DEFAULT_BLOCK_SIZE); }

void PSpParmFed::initLobsForBuild(long size) {
    _current = &_block;
    if (_ownsBlocks != 0) KYTParmFree(&_block);
    KYTParmInitNULL(&_block);
    _buildFailed = 0;
    _ownsBlocks = 1;
    KYTParmInitForBuild(&_block, size);
}

long PSpParmFed::ParmInitNULL(_KYTPARMLOB_STRUCT* block) { return KYTParmInitNULL(block); }

long PSpParmFed::bindBlock(int number) {
    if (_current->clobSize > MAX_PART_SIZE || _current->blobSize > MAX_PART_SIZE)
        vloRaise<TQException>("Clob/Blob size exceeds 5MB limit of library server", 0,
                              PThrowSite{"PSpParmFed::bindBlock"});
    if (_buildFailed != 0)
        throwUsageError(303, "PSpParmFed::bindBlock", " [an element of the parameter block was refused]");
    KYTParmPrepForSend(_current);
    _clobIndicator = _current->clobUsed;
    _blobIndicator = _current->blobUsed;
    const PTabraClient& cli = PTabraClient::get();
    SQLRETURN rc = cli.SQLBindParameter(_hstmt, static_cast<SQLUSMALLINT>(number), SQL_PARAM_INPUT_OUTPUT,
                                        SQL_C_CHAR, SQL_CLOB, static_cast<SQLULEN>(_current->clobSize), 0,
                                        _current->clob, _current->clobSize, &_clobIndicator);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) return rc;
    return cli.SQLBindParameter(_hstmt, static_cast<SQLUSMALLINT>(number + 1), SQL_PARAM_INPUT_OUTPUT,
                                SQL_C_BINARY, SQL_BLOB, static_cast<SQLULEN>(_current->blobSize), 0, _current->blob,
                                _current->blobSize, &_blobIndicator);
}

void PSpParmFed::extractLobParameters() {
    // The answer came back in the buffers that were sent: read it only
    // within their real sizes, whatever its header claims, and within what
    // was sent or came back (the parts are not cleared past what was
    // written).
    auto held = [](long size, long sent, long indicator) {
        return indicator == SQL_NO_TOTAL ? size : std::min(size, std::max(sent, indicator));
    };
    const long clobHeld = held(_current->clobSize, _current->clobUsed, _clobIndicator);
    const long blobHeld = held(_current->blobSize, _current->blobUsed, _blobIndicator);
    KYTParmInitForParseBounded(_current, _current->clob, clobHeld, _current->blob, blobHeld, 0);
}

long PSpParmFed::callSP() {
    const long rc = PTabraClient::get().SQLExecDirect(
        _hstmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(static_cast<const char*>(_callText))), SQL_NTS);
    setReturnCodes();
    return rc;
}

TQString PSpParmFed::getState() { return spCallState(_returnCode, _reasonCode, _extReturnCode, _extReasonCode); }

void PSpParmFed::_build(short elementId, unsigned short dataType, long length, const void* value) {
    const long result = KYTParmBuild(_current, elementId, dataType, length, value);
    if (result == KYTPARM_OK) return;
    _buildFailed = 1;
    raiseRefusedElement("PSpParmFed::store", elementId, dataType, result);
}

void PSpParmFed::_buildLong(short elementId, unsigned short dataType, long value) {
    const int previous = _buildFailed;
    _buildFailed = 1;  // until the value is known to fit
    const int32_t v = elementLong("PSpParmFed::store", elementId, value);
    _buildFailed = previous;
    _build(elementId, dataType, 4, &v);
}

void PSpParmFed::store(short elementId, long value) { _buildLong(elementId, KYTPARM_LONG, value); }

void PSpParmFed::store(short elementId, short value) { _build(elementId, KYTPARM_SHORT, 2, &value); }
void PSpParmFed::store(short elementId, double value) { _build(elementId, KYTPARM_DOUBLE, 8, &value); }

void PSpParmFed::store(short elementId, const char* text) {
    _build(elementId, KYTPARM_CHAR, text != nullptr ? static_cast<long>(std::strlen(text)) : 0, text);
}

void PSpParmFed::store(short elementId, const char* data, long length) {
    _build(elementId, KYTPARM_CHAR, length, data);
}

void PSpParmFed::store(short elementId, const char* data, long length, short dataType) {
    _build(elementId, static_cast<unsigned short>(dataType), length, data);
}

void PSpParmFed::storeNullable(short elementId, short value) {
    _build(elementId, KYTPARM_NULLABLE + KYTPARM_SHORT, value == 0 ? -1 : 2, value == 0 ? nullptr : &value);
}

void PSpParmFed::storeNullable(short elementId, long value) {
    if (value == 0)
        _build(elementId, KYTPARM_NULLABLE + KYTPARM_LONG, -1, nullptr);
    else
        _buildLong(elementId, KYTPARM_NULLABLE + KYTPARM_LONG, value);
}

void PSpParmFed::storeNullable(short elementId, const char* data, long length) {
    _build(elementId, KYTPARM_NULLABLE + KYTPARM_CHAR, data == nullptr ? -1 : length, data);
}

long PSpParmFed::extractShort(short elementId, short& value) {
    return KYTParmExtractNotNull(_current, elementId, KYTPARM_SHORT, 2, &value);
}

long PSpParmFed::extractLong(short elementId, long& value) {
    int32_t v = 0;
    const long result = KYTParmExtractNotNull(_current, elementId, KYTPARM_LONG, 4, &v);
    if (result == KYTPARM_OK) value = v;
    return result;
}

long PSpParmFed::extractDouble(short elementId, double& value) {
    return KYTParmExtractNotNull(_current, elementId, KYTPARM_DOUBLE, 64, &value);
}

long PSpParmFed::extractString(short elementId, long length, char* buffer) {
    return KYTParmExtractNotNull(_current, elementId, KYTPARM_CHAR, length, buffer);
}
