#pragma once
// What the tests read and set inside a datastore before connect exists to
// do it: the locations worked out at construction, and a session handle over
// a test connection (the datastore takes it over).
#include "PConnectHandleKYT.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"

class TQDatastoreKYTTestAccess {
public:
    static void attach(TQDatastoreKYT& ds, PConnectHandleKYT* handle) {
        ds._connectHandle = handle;
        ds._dsHandle = new TQHandle(handle, "DSKYT");
    }
    static const TQString& serversFile(TQDatastoreKYT& ds) { return ds._serversFile; }
    static const TQString& serversURL(TQDatastoreKYT& ds) { return ds._serversURL; }
    static const TQString& envFile(TQDatastoreKYT& ds) { return ds._envFile; }
    static const TQString& envURL(TQDatastoreKYT& ds) { return ds._envURL; }
    static const TQString& cfgDir(TQDatastoreKYT& ds) { return ds._cfgDir; }
    static int serverAuth(TQDatastoreKYT& ds) { return ds._serverAuth; }
    static int serverAuthGiven(TQDatastoreKYT& ds) { return ds._serverAuthGiven; }
    static long threshold(TQDatastoreKYT& ds) { return ds._timing->threshold; }
};
