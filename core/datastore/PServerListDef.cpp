/*
 * Holds the description of one server as plain values that setters fill and getters hand back by
 * value. Text setters turn a null pointer into an empty string, and the flag getters reduce
 * whatever was stored to 0 or 1.
 */
#include "PServerListDef.h"

namespace {
// Lets the setters take null, which clears the field.
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }
}  // namespace

// A new definition is local, with server authentication on, single sign-on off and port 0.
PServerListDef::PServerListDef(tqDatastore* ds)
    : tqServerDef(ds), _singleSignOn(0), _serverAuthentication(1), _remote(0), _portNumber(0) {}

// The copy refers to the same datastore as the original. A field added to the class must be added
// to this list as well, or copies will silently lack it.
PServerListDef::PServerListDef(const PServerListDef& other)
    : tqServerDef(const_cast<PServerListDef&>(other).getDatastore()), _repositoryType(other._repositoryType),
      _schemaName(other._schemaName), _singleSignOn(other._singleSignOn),
      _serverAuthentication(other._serverAuthentication), _remote(other._remote), _hostName(other._hostName),
      _portNumber(other._portNumber), _remoteDatabase(other._remoteDatabase), _nodeName(other._nodeName),
      _osType(other._osType) {
    // The base part is built from the datastore alone, so the name has to be carried over
    // separately.
    setName(const_cast<PServerListDef&>(other).getName());
}

PServerListDef::~PServerListDef() = default;

TQString PServerListDef::getRepositoryType() { return _repositoryType; }
void PServerListDef::setRepositoryType(const char* type) { _repositoryType = orEmpty(type); }
TQString PServerListDef::getSchemaName() { return _schemaName; }
void PServerListDef::setSchemaName(const char* name) { _schemaName = orEmpty(name); }
// The setter stores the number as given, so setSingleSignOn(5) reads back here as 1.
int PServerListDef::isSingleSignOn() { return _singleSignOn != 0 ? 1 : 0; }
void PServerListDef::setSingleSignOn(int on) { _singleSignOn = on; }
int PServerListDef::isServerAuthentication() { return _serverAuthentication != 0 ? 1 : 0; }
void PServerListDef::setServerAuthentication(int on) { _serverAuthentication = on; }
int PServerListDef::isRemote() { return _remote != 0 ? 1 : 0; }
void PServerListDef::setRemote(int on) { _remote = on; }
TQString PServerListDef::getHostName() { return _hostName; }
void PServerListDef::setHostName(const char* name) { _hostName = orEmpty(name); }
long PServerListDef::getPortNumber() { return _portNumber; }
void PServerListDef::setPortNumber(long port) { _portNumber = port; }
TQString PServerListDef::getRemoteDatabase() { return _remoteDatabase; }
void PServerListDef::setRemoteDatabase(const char* name) { _remoteDatabase = orEmpty(name); }
TQString PServerListDef::getNodeName() { return _nodeName; }
void PServerListDef::setNodeName(const char* name) { _nodeName = orEmpty(name); }
TQString PServerListDef::getOSType() { return _osType; }
void PServerListDef::setOSType(const char* type) { _osType = orEmpty(type); }
