#include "TQPrivilegeFed.h"

TQPrivilegeFed::TQPrivilegeFed() {
    setName("");
    setDescription("");
}

TQPrivilegeFed::TQPrivilegeFed(tqDatastore* datastore) : TQPrivilegeFed() { setDatastore(datastore); }

TQPrivilegeFed::TQPrivilegeFed(const TQPrivilegeFed& other) : tqPrivilege() {
    auto& source = const_cast<TQPrivilegeFed&>(other);
    setDatastore(source.getDatastore());
    setName(source.getName());
    setDescription(source.getDescription());
    _id = other._id;
}

TQPrivilegeFed::~TQPrivilegeFed() = default;

long TQPrivilegeFed::getID() { return _id; }
void TQPrivilegeFed::setID(long id) { _id = static_cast<int32_t>(id); }
