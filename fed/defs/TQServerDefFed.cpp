#include "TQServerDefFed.h"

namespace {
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }
}  // namespace

TQServerDefFed::TQServerDefFed(tqDatastore* ds)
    : tqServerDef(ds), _singleSignOn(0), _serverAuthentication(1), _remote(0), _portNumber(0) {}

TQServerDefFed::TQServerDefFed(const TQServerDefFed& other)
    : tqServerDef(const_cast<TQServerDefFed&>(other).getDatastore()), _repositoryType(other._repositoryType),
      _schemaName(other._schemaName), _singleSignOn(other._singleSignOn),
      _serverAuthentication(other._serverAuthentication), _remote(other._remote), _hostName(other._hostName),
      _portNumber(other._portNumber), _remoteDatabase(other._remoteDatabase), _nodeName(other._nodeName),
      _osType(other._osType) {
    setName(const_cast<TQServerDefFed&>(other).getName());
}

TQServerDefFed::~TQServerDefFed() = default;

TQString TQServerDefFed::getRepositoryType() { return _repositoryType; }
void TQServerDefFed::setRepositoryType(const char* type) { _repositoryType = orEmpty(type); }
TQString TQServerDefFed::getSchemaName() { return _schemaName; }
void TQServerDefFed::setSchemaName(const char* name) { _schemaName = orEmpty(name); }
int TQServerDefFed::isSingleSignOn() { return _singleSignOn != 0 ? 1 : 0; }
void TQServerDefFed::setSingleSignOn(int on) { _singleSignOn = on; }
int TQServerDefFed::isServerAuthentication() { return _serverAuthentication != 0 ? 1 : 0; }
void TQServerDefFed::setServerAuthentication(int on) { _serverAuthentication = on; }
int TQServerDefFed::isRemote() { return _remote != 0 ? 1 : 0; }
void TQServerDefFed::setRemote(int on) { _remote = on; }
TQString TQServerDefFed::getHostName() { return _hostName; }
void TQServerDefFed::setHostName(const char* name) { _hostName = orEmpty(name); }
long TQServerDefFed::getPortNumber() { return _portNumber; }
void TQServerDefFed::setPortNumber(long port) { _portNumber = port; }
TQString TQServerDefFed::getRemoteDatabase() { return _remoteDatabase; }
void TQServerDefFed::setRemoteDatabase(const char* name) { _remoteDatabase = orEmpty(name); }
TQString TQServerDefFed::getNodeName() { return _nodeName; }
void TQServerDefFed::setNodeName(const char* name) { _nodeName = orEmpty(name); }
TQString TQServerDefFed::getOSType() { return _osType; }
void TQServerDefFed::setOSType(const char* type) { _osType = orEmpty(type); }
