#pragma once
// The library-server side of a datastore's configuration: the server's
// control parameters read with KYTLISTCNTRLPARM and written with
// KYTDEFCNTRLPARMS, and the key flush of KYTKEYMGMT. Bound once to a
// connected datastore; it keeps no cache.
//
// The text-search user's password and the encryption key are secrets: they
// travel only in the parameter block, in fields of fixed size, and a value
// those fields cannot hold is refused before any call.
#include "tqConfigurationMgmt.h"
#include "tqExtension.h"
#include "vloexport.h"

class PConnectHandleKYT;
class TQDatastoreKYT;
class TQHandle;
class TQLSCfgDefKYT;
class tqDatastore;

// A datastore also hands it out as an extension by name.
class VLO_EXPORT TQLSConfigurationMgmtKYT : public tqConfigurationMgmt, public tqExtension {
public:
    TQLSConfigurationMgmtKYT();
    // TQDatastoreError 310 when the datastore is not connected.
    explicit TQLSConfigurationMgmtKYT(tqDatastore* ds);
    ~TQLSConfigurationMgmtKYT() override;

    // Binds once; a datastore that is not connected, or a second binding,
    // is TQDatastoreError 310.
    void setDatastore(tqDatastore* ds) override;
    // Nothing is cached.
    void clearCache() override;

    void defineConfigParameters(TQLSCfgDefKYT* config);
    // A new record, or null when the server returns no row.
    TQLSCfgDefKYT* retrieveConfigParameters();
    void keyFlush();

    // Base64 of the password fills a 48-byte element, the key 127 bytes.
    static constexpr unsigned PASSWORD_MAX = 36;
    static constexpr unsigned KEY_MAX = 127;

private:
    TQLSConfigurationMgmtKYT(const TQLSConfigurationMgmtKYT&) = delete;
    TQLSConfigurationMgmtKYT& operator=(const TQLSConfigurationMgmtKYT&) = delete;

    // The session's connect handle; TQDatastoreError 310 when unbound or
    // not connected.
    PConnectHandleKYT* _session(const char* operation, unsigned long line);
    bool _is83(PConnectHandleKYT* handle);

    TQDatastoreKYT* _ds;
    int _bound;
};
