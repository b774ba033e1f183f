// The block retrieval the result cursor asks for: every DDO of the block is
// marked as not retrieved before anything is read, so that a DDO the
// library server does not return is never taken for a filled one.
#include <memory>

#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQDatastoreKYT.h"
#include "TQNVPair.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

void markNotRetrieved(tqCollection* ddos) {
    std::unique_ptr<tqIterator> it(ddos->createIterator());
    const TQAny fail(TQNVPair("RETRIEVE", TQAny(TQString("FAIL"))));
    while (it->more()) {
        auto* ddo = dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*it->next()));
        if (ddo == nullptr) continue;
        const unsigned short id = ddo->propertyId("last_operation");
        if (id == 0) ddo->addProperty("last_operation", fail);
        else ddo->setProperty(id, fail);
    }
}

}  // namespace

void TQDatastoreKYT::_retrieveBlock(tqCollection* ddos, const TQNVPair* options, long count, int option,
                                    PTxManagerKYT* tx) {
    if (ddos == nullptr) throwUsageError(303, "TQDatastoreKYT::retrieveObjects", __FILE__, __LINE__, "");
    markNotRetrieved(ddos);
    if (!_itemRetriever)
        throwUsageError(341, "TQDatastoreKYT::retrieveObjects", __FILE__, __LINE__, "TQDatastoreKYT::retrieveObjects");
    _itemRetriever(ddos, options, count, option, tx);
}

void TQDatastoreKYT::retrieveObjects(tqCollection* ddos, int option, PTxManagerKYT* tx) {
    _retrieveBlock(ddos, nullptr, 0, option, tx);
}

void TQDatastoreKYT::retrieveObjects(tqCollection* ddos, const TQNVPair* options, long count, PTxManagerKYT* tx) {
    _retrieveBlock(ddos, options, count, 0, tx);
}
