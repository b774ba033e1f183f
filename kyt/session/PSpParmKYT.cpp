#include "PSpParmKYT.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "KYTParm.h"
#include "KYTStatement.h"
#include "PConnectHandleKYT.h"
#include "PKeptRooms.h"
#include "PSPClientInfoKYT.h"
#include "PSpCallCodes.h"
#include "PThrow.h"

namespace {

// The two large objects a call binds are made and freed with every call:
// their rooms are kept on the thread.
constexpr std::size_t kLobRoom = sizeof(KYT::Clob) > sizeof(KYT::Blob) ? sizeof(KYT::Clob) : sizeof(KYT::Blob);
using KeptLobs = PKeptRooms<kLobRoom, 8>;

template <class Lob>
Lob* makeLob(KYT::Statement& statement) {
    void* room = KeptLobs::take(kLobRoom);
    try {
        return new (room) Lob(statement, 0);
    } catch (...) {
        KeptLobs::give(room, kLobRoom);
        throw;
    }
}

template <class Lob>
void freeLob(Lob* lob) noexcept {
    if (lob == nullptr) return;
    lob->~Lob();
    KeptLobs::give(lob, kLobRoom);
}

}  // namespace

PSpParmKYT::PSpParmKYT(KYT::Statement* statement, int useParmLobs, PConnectHandleKYT* handle, int bindCommon,
                       int commonInOut) {
    _initAllParameters();
    _statement = statement;
    _useParmLobs = useParmLobs;
    if (handle != nullptr) _dbType = handle->getDBType();
    if (bindCommon != 0) initCommonParameters(handle, commonInOut);
    if (useParmLobs != 0) initLobsForBuild();
}

PSpParmKYT::PSpParmKYT(KYT::Statement* statement, int useParmLobs, long initialSize, PConnectHandleKYT* handle,
                       int bindCommon, int commonInOut) {
    _initAllParameters();
    _statement = statement;
    _useParmLobs = useParmLobs;
    if (handle != nullptr) _dbType = handle->getDBType();
    if (bindCommon != 0) initCommonParameters(handle, commonInOut);
    if (useParmLobs != 0) {
        if (initialSize > 0) initLobsForBuild(initialSize);
        else initLobsForBuild();
    }
}

PSpParmKYT::~PSpParmKYT() {
    if (_useParmLobs != 0) {
        // Once bound or read, the block holds the answer's lengths; the
        // parts' sizes were taken when they were bound.
        const bool taken = _clobCapacity != 0 || _blobCapacity != 0;
        KYTParmFreeBuilt(&_block, taken ? _clobCapacity : _block.clobSize, taken ? _blobCapacity : _block.blobSize);
    }
    // Freed in the reverse of the order they were made: the thread's rooms
    // then hand each kind its own room again at the next call, whose bound
    // large objects are then the handle's bindings as they stand.
    freeLob(_blob);
    freeLob(_clob);
}

void PSpParmKYT::_initAllParameters() {
    _statement = nullptr;
    _returnCode = _reasonCode = _extReturnCode = _extReasonCode = -1;
    _ninth = 0;
    _sixth = -1;
    _useParmLobs = 0;
    std::memset(&_block, 0, sizeof _block);
    _clob = nullptr;
    _blob = nullptr;
    _dbType = 0;
    _traceLevel = 0;
    _buildFailed = 0;
    _clobCapacity = _blobCapacity = 0;
    _clobSent = _blobSent = 0;
    _handle = nullptr;
    _textDirection = KYT::PARAM_IN;
}

void PSpParmKYT::initLobsForBuild() { initLobsForBuild(KYTPARM_DEFAULT_SIZE); }

void PSpParmKYT::initLobsForBuild(long size) {
    KYTParmInitNULL(&_block);
    KYTParmInitForBuild(&_block, size);
    // Sizes taken from an earlier block no longer hold.
    _clobCapacity = _blobCapacity = 0;
    _clobSent = _blobSent = 0;
}

void PSpParmKYT::initCommonParameters(PConnectHandleKYT* handle, int inOut) {
    if (handle != nullptr) _dbType = handle->getDBType();
    const KYT::ParamType textDirection = inOut != 0 ? KYT::PARAM_INOUT : KYT::PARAM_IN;
    _statement->bind(1, _returnCode, KYT::PARAM_OUT, nullptr);
    _statement->bind(2, _reasonCode, KYT::PARAM_OUT, nullptr);
    _statement->bind(3, _extReturnCode, KYT::PARAM_OUT, nullptr);
    _statement->bind(4, _extReasonCode, KYT::PARAM_OUT, nullptr);
    _traceLevel = handle != nullptr ? handle->getTraceServerLevel() : 0;
    _statement->bind(5, _traceLevel, KYT::PARAM_IN, nullptr);
    _statement->bind(6, _sixth, KYT::PARAM_IN, nullptr);
    // The session's texts are bound when the call runs: a driver reads a
    // text's length as it binds, and another thread's call may be changing
    // the text until this one holds the call mutex.
    _handle = handle;
    _textDirection = textDirection;
    if (handle == nullptr) {
        _statement->setNull(7);
        _statement->setNull(8);
    }
    _statement->bind(9, _ninth, KYT::PARAM_OUT, nullptr);
}

void PSpParmKYT::_bindSessionTexts() {
    if (_handle == nullptr) return;
    // The log id of a transaction started since the last call goes with
    // this one.
    _handle->applyLogID();
    // The handle's own fields: an answer of the server lands there.
    _statement->bindVarchar(7, _handle->getClientInfo(), PSPClientInfoKYT::CLIENT_INFO_SIZE, _textDirection, nullptr);
    _statement->bindChar(8, _handle->getUserToken(), PSPClientInfoKYT::TOKEN_SIZE, _textDirection, nullptr);
}

void PSpParmKYT::_build(short elementId, unsigned short dataType, long length, const void* value) {
    const long result = KYTParmBuild(&_block, elementId, dataType, length, value);
    if (result == KYTPARM_OK) return;
    // A refused element would leave the server a block that says something
    // else than the caller meant: never send it.
    _buildFailed = 1;
    raiseRefusedElement("PSpParmKYT::store", elementId, dataType, result);
}

// A short or a long is written here when it has room and tracing is off
// (nearly every element of a call): the block's check of type and width
// folds away.
void PSpParmKYT::store(short elementId, long value) {
    if (value >= INT32_MIN && value <= INT32_MAX) {
        const int32_t v = static_cast<int32_t>(value);
        if (KYTParmBuildFixedInRoom(&_block, elementId, KYTPARM_LONG, 4, &v)) return;
        _build(elementId, KYTPARM_LONG, 4, &v);
        return;
    }
    const int previous = _buildFailed;
    _buildFailed = 1;  // until the value is known to fit
    const int32_t v = elementLong("PSpParmKYT::store", elementId, value);
    _buildFailed = previous;
    _build(elementId, KYTPARM_LONG, 4, &v);
}

void PSpParmKYT::store(short elementId, short value) {
    if (KYTParmBuildFixedInRoom(&_block, elementId, KYTPARM_SHORT, 2, &value)) return;
    _build(elementId, KYTPARM_SHORT, 2, &value);
}

void PSpParmKYT::store(short elementId, double value) { _build(elementId, KYTPARM_DOUBLE, 8, &value); }

void PSpParmKYT::store(short elementId, const char* text) {
    const long length = text != nullptr ? static_cast<long>(std::strlen(text)) : 0;
    if (KYTParmBuildTextInRoom(&_block, elementId, text, length)) return;
    _build(elementId, KYTPARM_CHAR, length, text);
}

void PSpParmKYT::store(short elementId, const char* data, long length) {
    if (KYTParmBuildTextInRoom(&_block, elementId, data, length)) return;
    _build(elementId, KYTPARM_CHAR, length, data);
}

void PSpParmKYT::store(short elementId, const char* data, long length, short dataType) {
    _build(elementId, static_cast<unsigned short>(dataType), length, data);
}

namespace {

// The block's character or binary part as the large object bound at
// `index` (the one bound before is freed), or a null there when the block
// has none.
template <class Lob>
void bindLob(KYT::Statement& statement, Lob*& lob, char* part, int32_t size, int32_t used, unsigned int index,
             KYT::ParamType type) {
    if (part == nullptr) {
        statement.setNull(index);
        return;
    }
    freeLob(lob);
    lob = nullptr;
    lob = makeLob<Lob>(statement);
    lob->writeBuffer(part, static_cast<unsigned int>(size), 0, static_cast<unsigned int>(used));
    statement.bind(index, *lob, type, nullptr);
}

}  // namespace

void PSpParmKYT::bind(int index, KYT::ParamType type) {
    if (_block.clobSize > MAX_PART_SIZE || _block.blobSize > MAX_PART_SIZE)
        vloRaise<TQException>("Clob/Blob size exceeds 5MB limit of library server", 0,
                              PThrowSite{"PSpParmKYT::bind"});
    if (_buildFailed != 0)
        throwUsageError(303, "PSpParmKYT::bind", " [an element of the parameter block was refused]");
    KYTParmPrepForSend(&_block);
    _clobCapacity = _block.clobSize;
    _blobCapacity = _block.blobSize;
    _clobSent = _block.clobUsed;
    _blobSent = _block.blobUsed;
    const unsigned int clobIndex = static_cast<unsigned int>(index);
    bindLob(*_statement, _clob, _block.clob, _block.clobSize, _block.clobUsed, clobIndex, type);
    bindLob(*_statement, _blob, _block.blob, _block.blobSize, _block.blobUsed, clobIndex + 1, type);
}

void PSpParmKYT::setLobParameters(int index) { bind(index, KYT::PARAM_IN); }

void PSpParmKYT::setLobParametersForOutput(int index) { bind(index, KYT::PARAM_INOUT); }

long PSpParmKYT::callSP() {
    _bindSessionTexts();
    _statement->execute();
    setReturnCodes();
    return 0;
}

void PSpParmKYT::setReturnCodes() {}

long PSpParmKYT::returnCode() { return _returnCode; }
long PSpParmKYT::reasonCode() { return _reasonCode; }
long PSpParmKYT::extReturnCode() { return _extReturnCode; }
long PSpParmKYT::extReasonCode() { return _extReasonCode; }

TQString PSpParmKYT::getState() {
    return spCallState(_returnCode, _reasonCode, _extReturnCode, _extReasonCode);
}

const TQString& PSpParmKYT::getName() { return _statement->getName(); }

long PSpParmKYT::clobLength() { return _block.clobSize; }
long PSpParmKYT::blobLength() { return _block.blobSize; }

namespace {

// The bytes of a sent part that hold something after the call: what was
// sent, or the longer answer the driver says came back, within the buffer.
long answered(const KYT::Lob* lob, int32_t sent, int32_t capacity) {
    const long back = lob != nullptr ? static_cast<long>(lob->length()) : 0;
    return std::min<long>(capacity, std::max<long>(sent, back));
}

}  // namespace

void PSpParmKYT::extractLobParameters() {
    // The answer came back in the buffers that were sent: read it only
    // within their real sizes, whatever its header claims.
    if (_clobCapacity == 0 && _blobCapacity == 0) {
        _clobCapacity = _block.clobSize;
        _blobCapacity = _block.blobSize;
        _clobSent = _clobCapacity;
        _blobSent = _blobCapacity;
    }
    // Of each buffer only what was sent or came back holds bytes: the parts
    // are not cleared past what was written.
    const long clobHeld = answered(_clob, _clobSent, _clobCapacity);
    const long blobHeld = answered(_blob, _blobSent, _blobCapacity);
    KYTParmInitForParseBounded(&_block, _block.clob, clobHeld, _block.blob, blobHeld, 0);
}

// As a store: a short or a long is read here when the block holds it whole
// in this writer's byte order and tracing is off.
long PSpParmKYT::extractShort(short elementId, short& value) {
    if (KYTParmExtractFixedInPlace(&_block, elementId, KYTPARM_SHORT, 2, &value)) return KYTPARM_OK;
    return KYTParmExtractNotNull(&_block, elementId, KYTPARM_SHORT, 2, &value);
}

long PSpParmKYT::extractLong(short elementId, long& value) {
    int32_t v = 0;
    if (KYTParmExtractFixedInPlace(&_block, elementId, KYTPARM_LONG, 4, &v)) {
        value = v;
        return KYTPARM_OK;
    }
    const long result = KYTParmExtractNotNull(&_block, elementId, KYTPARM_LONG, 4, &v);
    if (result == KYTPARM_OK) value = v;
    return result;
}

long PSpParmKYT::extractDouble(short elementId, double& value) {
    return KYTParmExtractNotNull(&_block, elementId, KYTPARM_DOUBLE, 64, &value);
}

long PSpParmKYT::extractString(short elementId, long bufferLength, char* text) {
    if (KYTParmExtractTextInPlace(&_block, elementId, bufferLength, text)) return KYTPARM_OK;
    return KYTParmExtractNotNull(&_block, elementId, KYTPARM_CHAR, bufferLength, text);
}
