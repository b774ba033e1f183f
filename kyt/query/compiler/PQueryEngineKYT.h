#pragma once
#include "vloexport.h"
// What the SQL tree asks of the query engine while it prints itself.
//
// STAND-IN: the query engine is not built yet. This interface carries only
// the look-ups the printing needs, so SQL trees can be built and printed
// over a scripted engine; the engine implements it when it lands.
#include "TQString.h"

// The database kind of the engine's connection.
class VLO_EXPORT KYTDBType {
public:
    static constexpr short Tabra = 1;
    static constexpr short Oracle = 2;
    explicit KYTDBType(short type) : _type(type) {}
    short getType() const { return _type; }

private:
    short _type;
};

class VLO_EXPORT PQueryEngineKYT {
public:
    virtual ~PQueryEngineKYT() = default;
    virtual TQString getComponentName(long compID) = 0;
    virtual TQString createTableName(long viewID) = 0;
    virtual const char* getFictitiousTableName() = 0;
    virtual TQString createColumnName(long groupID, long attrID) = 0;
    virtual long getAttrID(const char* name, int isReferenceAttribute, long left, long right) = 0;
    virtual long getItemTypeID(long compID) = 0;
    virtual KYTDBType getDBType() = 0;
    // The engine's per-compile alias counter: 1 for the first alias.
    virtual long aliasNumber() = 0;
    // System views and tables have ids below -1.
    static int isSysComp(long componentID) { return componentID < -1 ? 1 : 0; }
};
