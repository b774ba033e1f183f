/*
 * Stores transfer settings and gives each back through its own getter and setter. No value is
 * checked and no field affects another, so the setters may be called in any order and repeatedly.
 * Only the content length changes form on the way in, from a 64-bit integer to a double.
 */
#include "TQThirdPartyServerDef.h"

// The strings construct themselves, but the numbers and the flag would be indeterminate without
// these zeroes.
TQThirdPartyServerDef::TQThirdPartyServerDef()
    : _asyncOperation(0), _inputContentLength(0), _port(0), _retention(0) {}

TQThirdPartyServerDef::~TQThirdPartyServerDef() = default;

TQString TQThirdPartyServerDef::getCreationDate() { return _creationDate; }
void TQThirdPartyServerDef::setCreationDate(TQString creationDate) { _creationDate = creationDate; }
TQString TQThirdPartyServerDef::getFileName() { return _fileName; }
void TQThirdPartyServerDef::setFileName(TQString fileName) { _fileName = fileName; }
TQString TQThirdPartyServerDef::getFilePath() { return _filePath; }
void TQThirdPartyServerDef::setFilePath(TQString filePath) { _filePath = filePath; }
TQString TQThirdPartyServerDef::getHostName() { return _hostName; }
void TQThirdPartyServerDef::setHostName(TQString hostName) { _hostName = hostName; }
TQString TQThirdPartyServerDef::getInputFileList() { return _inputFileList; }
void TQThirdPartyServerDef::setInputFileList(TQString inputFileList) { _inputFileList = inputFileList; }
TQString TQThirdPartyServerDef::getMimeType() { return _mimeType; }
void TQThirdPartyServerDef::setMimeType(TQString mimeType) { _mimeType = mimeType; }
TQString TQThirdPartyServerDef::getPassword() { return _password; }
void TQThirdPartyServerDef::setPassword(TQString password) { _password = password; }
TQString TQThirdPartyServerDef::getProtocol() { return _protocol; }
void TQThirdPartyServerDef::setProtocol(TQString protocol) { _protocol = protocol; }
TQString TQThirdPartyServerDef::getReplicaList() { return _replicaList; }
void TQThirdPartyServerDef::setReplicaList(TQString replicaList) { _replicaList = replicaList; }
TQString TQThirdPartyServerDef::getUpdateDate() { return _updateDate; }
void TQThirdPartyServerDef::setUpdateDate(TQString updateDate) { _updateDate = updateDate; }
TQString TQThirdPartyServerDef::getUserId() { return _userId; }
void TQThirdPartyServerDef::setUserId(TQString userId) { _userId = userId; }
int TQThirdPartyServerDef::isAsyncOperation() { return _asyncOperation; }
// The flag is kept as given, not reduced to 0 or 1: setting 2 reads back as 2.
void TQThirdPartyServerDef::setAsyncOperation(int flag) { _asyncOperation = flag; }

// The setter stores whole numbers only, so the cast has no fraction to drop.
int64_t TQThirdPartyServerDef::getInputContentLength() { return static_cast<int64_t>(_inputContentLength); }

void TQThirdPartyServerDef::setInputContentLength(int64_t length) {
    // A double carries 53 significant bits, so lengths up to 9007199254740992 survive exactly,
    // while 9007199254740993 is rounded and reads back as 9007199254740992.
    _inputContentLength = static_cast<double>(length);
}

int TQThirdPartyServerDef::getPort() { return _port; }
void TQThirdPartyServerDef::setPort(int port) { _port = port; }
int TQThirdPartyServerDef::getRetention() { return _retention; }
void TQThirdPartyServerDef::setRetention(int retention) { _retention = retention; }
