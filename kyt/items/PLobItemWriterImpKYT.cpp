// The item workers as the writer of content objects' items
// (PLobItemWriterKYT), registered when the library is loaded.
#include <memory>
#include <new>

#include "PBuildCreateUpdateStructKYT.h"
#include "PCreateUpdateItemKYT.h"
#include "PLobItemWriterKYT.h"
#include "PSPBuilderKYT.h"
#include "PSpParmKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "tqAbstractItemCRUDKYT.h"
#include "tqDatastore.h"

namespace {

// Forwards go to one PCreateUpdateItemKYT held by value, so the datastore given to setDatastore is
// the one that later calls on the same writer work with.
class PLobItemWriterImpKYT final : public PLobItemWriterKYT {
public:
    void setDatastore(tqDatastore* ds) override { _items.setDatastore(ds); }
    void createItem(TQDDO* ddo, long options, bool implicitTx) override { _items.createItem(ddo, options, implicitTx); }
    void updateItem(TQDDO* ddo, long options, bool implicitTx) override { _items.updateItem(ddo, options, implicitTx); }
    void prepCreateItem(TQDDO* ddo, long options) override { _items.prepCreateItem(ddo, options); }
    void prepUpdateItem(TQDDO* ddo, long options) override { _items.prepUpdateItem(ddo, options); }
    void prepSMSToken(TQDDO* ddo) override { _items.prepSMSToken(ddo); }
    // Goes to a static function of the builder and not to _items, so it doesn't depend on an
    // earlier setDatastore.
    void storeTextSearchReference(PSpParmKYT* parms, TQDDO* ddo) override {
        PBuildCreateUpdateStructKYT::_createNUVRefStruct(parms, ddo);
    }
    bool updateObjectData(TQDDO* ddo, const std::function<void(PSpParmKYT*)>& fill, Reply& reply) override;

private:
    PCreateUpdateItemKYT _items;
};

// False means that no builder could be allocated, and reply is then untouched. True means that the
// call was made, not that it succeeded: reply.returnCode tells that.
bool PLobItemWriterImpKYT::updateObjectData(TQDDO* ddo, const std::function<void(PSpParmKYT*)>& fill, Reply& reply) {
    std::unique_ptr<PSPBuilderKYT> builder(new (std::nothrow) PSPBuilderKYT(ddo, kOpUpdateObjectData));
    if (!builder) return false;
    std::unique_ptr<PSpParmKYT> parms(builder->createSpParm());
    builder->setSpParm(parms.get());
    auto* def = static_cast<TQDatastoreDefKYT*>(ddo->getDatastore()->datastoreDef());
    const TQString type = ddo->getObjectType();
    std::unique_ptr<tqEntityDef> entity(def->retrieveEntity(static_cast<char*>(const_cast<TQString&>(type))));
    // The builder owns the definition it is given.
    if (auto* typeDef = dynamic_cast<TQItemTypeDefKYT*>(entity.get())) {
        // Released after the cast has matched; an entity of another class stays with the
        // unique_ptr and is deleted here.
        entity.release();
        builder->setItemTypeDef(typeDef);
    }
    // The caller's values go in last, just before the call is made.
    fill(parms.get());
    builder->execute();
    reply.returnCode = parms->returnCode();
    // On return code 0 the message and state fields of reply keep what they held before.
    if (reply.returnCode != 0) {
        reply.messageId = tqAbstractItemCRUDKYT::getErrorMessageIdKYT(static_cast<int>(reply.returnCode));
        reply.messageText = tqAbstractItemCRUDKYT::getErrorMessageKYT(static_cast<int>(reply.returnCode));
        reply.state = parms->getState();
    }
    // parms is declared after builder and so destroyed before it; the builder must let go of the
    // pointer first.
    builder->setSpParm(nullptr);
    return true;
}

PLobItemWriterKYT* makeWriter() { return new (std::nothrow) PLobItemWriterImpKYT(); }

// The comma expression registers the maker while this constant is initialized, then yields true.
[[maybe_unused]] const bool registered = (PLobItemWriterKYT::registerMaker(makeWriter), true);

}  // namespace
