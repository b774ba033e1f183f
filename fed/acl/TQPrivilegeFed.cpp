#include "TQPrivilegeFed.h"

#include "PNamedDefFed.h"

TQPrivilegeFed::TQPrivilegeFed() { fedStartNamed(*this); }

TQPrivilegeFed::TQPrivilegeFed(tqDatastore* datastore) : TQPrivilegeFed() { setDatastore(datastore); }

TQPrivilegeFed::TQPrivilegeFed(const TQPrivilegeFed& other) : tqPrivilege() {
    fedCopyNamed(*this, other);
    _id = other._id;
}

TQPrivilegeFed::~TQPrivilegeFed() = default;

long TQPrivilegeFed::getID() { return _id; }
void TQPrivilegeFed::setID(long id) { _id = static_cast<int32_t>(id); }
