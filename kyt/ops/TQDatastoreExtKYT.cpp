#include "TQDatastoreExtKYT.h"

TQDatastoreExtKYT::TQDatastoreExtKYT(TQDatastoreKYT* ds) : _ds(ds) {}
TQDatastoreExtKYT::~TQDatastoreExtKYT() = default;
TQDatastoreKYT* TQDatastoreExtKYT::getDatastore() { return _ds; }
