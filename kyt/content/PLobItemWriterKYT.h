#pragma once
// The item operations that a content object's own store, update and
// storage move run on the library server: creating and updating its item,
// the prepare calls that open the transaction for the transfer, and the
// text-search reference of a searchable part. The item workers carry them
// out; they sit above the content objects, so the item area registers the
// maker of its writer when the library is loaded.
#include <functional>

#include "TQString.h"

class PSpParmKYT;
class TQDDO;
class tqDatastore;

class PLobItemWriterKYT {
public:
    virtual ~PLobItemWriterKYT();

    virtual void setDatastore(tqDatastore* ds) = 0;
    virtual void createItem(TQDDO* ddo, long options, bool implicitTx) = 0;
    virtual void updateItem(TQDDO* ddo, long options, bool implicitTx) = 0;
    // Each leaves its implicit transaction open for the content transfer.
    virtual void prepCreateItem(TQDDO* ddo, long options) = 0;
    virtual void prepUpdateItem(TQDDO* ddo, long options) = 0;
    virtual void prepSMSToken(TQDDO* ddo) = 0;
    // Writes the text-search reference of the content object `ddo` into the
    // request.
    virtual void storeTextSearchReference(PSpParmKYT* parms, TQDDO* ddo) = 0;

    // What the library server answered to a content object's own request:
    // its return code and, for a code other than 0, the connector message
    // of that code and the server's state.
    struct Reply {
        long returnCode = 0;
        int messageId = 0;
        TQString messageText;
        TQString state;
    };
    // Sends the update of a content object's own data (the create-update
    // call of kind 9) for the item type of its object type: `fill` writes
    // the request. False when no request could be made.
    virtual bool updateObjectData(TQDDO* ddo, const std::function<void(PSpParmKYT*)>& fill, Reply& reply) = 0;

    using Maker = PLobItemWriterKYT* (*)();
    static void registerMaker(Maker make);
    // A new writer that the caller deletes; null when memory is short or no
    // maker is registered.
    static PLobItemWriterKYT* make();
};
