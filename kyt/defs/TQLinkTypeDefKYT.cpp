#include "TQLinkTypeDefKYT.h"

TQLinkTypeDefKYT::TQLinkTypeDefKYT(tqDatastore* datastore) : _datastore(datastore), _code(0) {}
TQLinkTypeDefKYT::~TQLinkTypeDefKYT() = default;
tqDatastore* TQLinkTypeDefKYT::getDatastore() const { return _datastore; }
long TQLinkTypeDefKYT::getCode() const { return _code; }
void TQLinkTypeDefKYT::setCode(long code) { _code = code; }
TQString TQLinkTypeDefKYT::getName() const { return _name; }
void TQLinkTypeDefKYT::setName(const char* name) { _name = name ? name : ""; }
