#include "PMoveObjectKYT.h"

#include "PThrow.h"

PMoveObjectKYT::PMoveObjectKYT() = default;
PMoveObjectKYT::PMoveObjectKYT(tqDatastore* ds, PTxManagerKYT* tx) : _ds(ds), _tx(tx) {}
PMoveObjectKYT::~PMoveObjectKYT() = default;

void PMoveObjectKYT::moveObject(tqDataObject*, tqDataObject*, TQString, long, int) {
    throwUsageError(341, "PMoveObjectKYT::moveObject", __FILE__, __LINE__);
}
