// The item workers as the writer of content objects' items
// (PLobItemWriterKYT), registered when the library is loaded.
#include <new>

#include "PBuildCreateUpdateStructKYT.h"
#include "PCreateUpdateItemKYT.h"
#include "PLobItemWriterKYT.h"

namespace {

class PLobItemWriterImpKYT final : public PLobItemWriterKYT {
public:
    void setDatastore(tqDatastore* ds) override { _items.setDatastore(ds); }
    void createItem(TQDDO* ddo, long options, bool implicitTx) override { _items.createItem(ddo, options, implicitTx); }
    void updateItem(TQDDO* ddo, long options, bool implicitTx) override { _items.updateItem(ddo, options, implicitTx); }
    void prepCreateItem(TQDDO* ddo, long options) override { _items.prepCreateItem(ddo, options); }
    void prepUpdateItem(TQDDO* ddo, long options) override { _items.prepUpdateItem(ddo, options); }
    void prepSMSToken(TQDDO* ddo) override { _items.prepSMSToken(ddo); }
    void storeTextSearchReference(PSpParmKYT* parms, TQDDO* ddo) override {
        PBuildCreateUpdateStructKYT::_createNUVRefStruct(parms, ddo);
    }

private:
    PCreateUpdateItemKYT _items;
};

PLobItemWriterKYT* makeWriter() { return new (std::nothrow) PLobItemWriterImpKYT(); }

[[maybe_unused]] const bool registered = (PLobItemWriterKYT::registerMaker(makeWriter), true);

}  // namespace
