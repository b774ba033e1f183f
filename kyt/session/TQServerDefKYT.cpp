#include "TQServerDefKYT.h"

namespace {
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }
}  // namespace

TQServerDefKYT::TQServerDefKYT(tqDatastore* ds)
    : tqServerDef(ds), _singleSignOn(0), _serverAuthentication(1), _remote(0), _portNumber(0) {}

TQServerDefKYT::TQServerDefKYT(const TQServerDefKYT& other)
    : tqServerDef(const_cast<TQServerDefKYT&>(other).getDatastore()), _repositoryType(other._repositoryType),
      _schemaName(other._schemaName), _singleSignOn(other._singleSignOn),
      _serverAuthentication(other._serverAuthentication), _remote(other._remote), _hostName(other._hostName),
      _portNumber(other._portNumber), _remoteDatabase(other._remoteDatabase), _nodeName(other._nodeName),
      _osType(other._osType) {
    setName(const_cast<TQServerDefKYT&>(other).getName());
}

TQServerDefKYT::~TQServerDefKYT() = default;

TQString TQServerDefKYT::getRepositoryType() { return _repositoryType; }
void TQServerDefKYT::setRepositoryType(const char* type) { _repositoryType = orEmpty(type); }
TQString TQServerDefKYT::getSchemaName() { return _schemaName; }
void TQServerDefKYT::setSchemaName(const char* name) { _schemaName = orEmpty(name); }
int TQServerDefKYT::isSingleSignOn() { return _singleSignOn != 0 ? 1 : 0; }
void TQServerDefKYT::setSingleSignOn(int on) { _singleSignOn = on; }
int TQServerDefKYT::isServerAuthentication() { return _serverAuthentication != 0 ? 1 : 0; }
void TQServerDefKYT::setServerAuthentication(int on) { _serverAuthentication = on; }
int TQServerDefKYT::isRemote() { return _remote != 0 ? 1 : 0; }
void TQServerDefKYT::setRemote(int on) { _remote = on; }
TQString TQServerDefKYT::getHostName() { return _hostName; }
void TQServerDefKYT::setHostName(const char* name) { _hostName = orEmpty(name); }
long TQServerDefKYT::getPortNumber() { return _portNumber; }
void TQServerDefKYT::setPortNumber(long port) { _portNumber = port; }
TQString TQServerDefKYT::getRemoteDatabase() { return _remoteDatabase; }
void TQServerDefKYT::setRemoteDatabase(const char* name) { _remoteDatabase = orEmpty(name); }
TQString TQServerDefKYT::getNodeName() { return _nodeName; }
void TQServerDefKYT::setNodeName(const char* name) { _nodeName = orEmpty(name); }
TQString TQServerDefKYT::getOSType() { return _osType; }
void TQServerDefKYT::setOSType(const char* type) { _osType = orEmpty(type); }
