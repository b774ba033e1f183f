#pragma once
// Creation and update of items on the library server, and the prepare
// calls that open a transaction for a resource item's transfer.
//
// PLACEHOLDER: construction and binding; the five operations raise
// TQUsageError 341 naming themselves until the item operations are built.
#include "vloexport.h"

class PLogManagerKYT;
class tqDataObject;
class tqDatastore;

class VLO_EXPORT PCreateUpdateItemKYT {
public:
    PCreateUpdateItemKYT();
    virtual ~PCreateUpdateItemKYT();

    virtual void setDatastore(tqDatastore* ds);
    tqDatastore* getDatastore() const { return _ds; }

    void createItem(tqDataObject* item, int options, bool implicitTx);
    void updateItem(tqDataObject* item, int options, bool implicitTx);
    void prepCreateItem(tqDataObject* item, int options);
    void prepUpdateItem(tqDataObject* item, int options);
    void prepSMSToken(tqDataObject* item);

private:
    PCreateUpdateItemKYT(const PCreateUpdateItemKYT&) = delete;
    PCreateUpdateItemKYT& operator=(const PCreateUpdateItemKYT&) = delete;

    PLogManagerKYT* _logger;
    tqDatastore* _ds;
};
