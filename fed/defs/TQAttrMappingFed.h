#pragma once
// An attribute mapping of a federated schema mapping: federated attributes
// mapped to native attributes of the member server, with the conversion
// exits. It reaches the catalogue only through its schema mapping, whose
// persistence object it borrows; in the catalogue it is one row per pair of
// a federated and a native attribute.
#include "tqAttrMapping.h"
#include "vloexport.h"

class PSchemaMappingFed;

class VLO_EXPORT TQAttrMappingFed : public tqAttrMapping {
public:
    TQAttrMappingFed();
    explicit TQAttrMappingFed(tqSchemaMapping* mapping);
    ~TQAttrMappingFed() override;

    // Reads the current federated attribute of the schema mapping's
    // persistence object with its maps and native attributes.
    void retrieve();
    // Writes the federated attributes, the native attributes and a map for
    // every pair. Outside a schema mapping's add it locks the mapping tables
    // and runs as a catalogue transaction of its own.
    void add();
    void update();
    void del();
    void setImp();

private:
    TQAttrMappingFed(const TQAttrMappingFed&) = delete;
    TQAttrMappingFed& operator=(const TQAttrMappingFed&) = delete;

    void _write();

    PSchemaMappingFed* imp;
};
