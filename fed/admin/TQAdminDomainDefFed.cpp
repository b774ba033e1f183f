#include "TQAdminDomainDefFed.h"

TQAdminDomainDefFed::TQAdminDomainDefFed(tqDatastore* datastore) : tqAdminDomainDef(datastore) { setID(-1); }

TQAdminDomainDefFed::TQAdminDomainDefFed(const TQAdminDomainDefFed& other) : tqAdminDomainDef() {
    auto& source = const_cast<TQAdminDomainDefFed&>(other);
    setDatastore(source.getDatastore());
    setID(source.getID());
    setName(source.getName());
    setDescription(source.getDescription());
    setNLSLanguage(source.getNLSLanguage());
}

TQAdminDomainDefFed::~TQAdminDomainDefFed() = default;
