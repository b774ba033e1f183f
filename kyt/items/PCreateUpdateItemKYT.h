#pragma once
// Creation and update of items on the library server, and the prepare
// calls that open a transaction for a resource item's transfer. All DDOs of
// one operation travel in one stored-procedure call; the reply sets their
// ids, versions and child components. A failed call rolls the implicit
// transaction back and gives every DDO of the call, children included, the
// identifier it had before.
#include "PLogHolderKYT.h"
#include "tqAbstractItemCRUDKYT.h"
#include "vloexport.h"

class PLogManagerKYT;
class PTxManagerKYT;
class PSpParmKYT;
class PVector;
class TQDDO;
class TQDatastoreKYT;
class tqCollection;
class tqDatastore;

class VLO_EXPORT PCreateUpdateItemKYT : public tqAbstractItemCRUDKYT {
public:
    PCreateUpdateItemKYT();
    PCreateUpdateItemKYT(tqDatastore* ds, PTxManagerKYT* tx);
    ~PCreateUpdateItemKYT() override;

    void setDatastore(TQDatastoreKYT* ds) override;
    // A datastore that is not connected yet is bound at the first operation.
    void setDatastore(tqDatastore* ds);
    tqDatastore* getDatastore() const;

    void createItem(TQDDO* ddo, long options, bool implicitTx);
    // All DDOs of the collection in one call, in an implicit transaction.
    void createItem(tqCollection* ddos, long options);
    void updateItem(TQDDO* ddo, long options, bool implicitTx);
    // Each leaves its implicit transaction open for the content transfer.
    void prepCreateItem(TQDDO* ddo, long options);
    void prepUpdateItem(TQDDO* ddo, long options);
    void prepSMSToken(TQDDO* ddo);

protected:
    void _createUpdateItem(PVector* ddos, long options, long operation);
    // A new vector: `ddo` when given, then every non-null element of `ddos`.
    PVector* _buildVertorOfDDOs(TQDDO* ddo, tqCollection* ddos);

private:
    class Snapshot;

    void _bindPending(const char* function);
    // The one preparing call for a single DDO, in the implicit transaction.
    void _prepare(TQDDO* ddo, long options, const char* step, const char* function, long operation);
    // A null DDO and a component that is not a root are refused before
    // anything is sent.
    void _refuse(TQDDO* ddo, const char* function, const char* usageText);
    void _run(PVector* ddos, long options, long operation, Snapshot& before);
    void _readReplies(PVector* ddos, PSpParmKYT* stream, long writeAs, Snapshot& before);
    void _finish(PVector* ddos, long operation, Snapshot& before, bool commit);
    void _buildAndRun(TQDDO* ddo, tqCollection* ddos, long options, long operation, bool implicitTx);

    PLogHolderKYT _logger;
    tqDatastore* _pending = nullptr;
};
