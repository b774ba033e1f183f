#pragma once
// Writes the text index of one attribute into the element stream of a
// define-component-type call, in the layout of the connected database.
#include <memory>

#include "OracleTextIndexImpl.h"
#include "TQTextIndexDefKYT.h"

class PSpParmKYT;
class TQAttrDefKYT;

namespace TextIndexImpl {

class VLO_EXPORT ParmWriter {
public:
    // dbType 1 writes the Oracle layout, anything else the Tabra layout.
    ParmWriter(PSpParmKYT* parms, short dbType);
    ~ParmWriter();

    void storeTextIndex(TQAttrDefKYT* attr, short attrFlags);
    // Writes only for a text-searchable attribute (flag 0x10); null stands
    // for an index without options.
    void storeOracleTextIndex(tqTextIndexKYT* index, short attrFlags);
    // Always writes; null stands for a record without settings.
    void storeTabraTextIndex(tqTextIndexKYT* index);

private:
    ParmWriter(const ParmWriter&) = delete;
    ParmWriter& operator=(const ParmWriter&) = delete;

    PSpParmKYT* _parms;
    short _dbType;
    std::unique_ptr<TQTextIndexDefKYT> _defaultDefinition;
    std::unique_ptr<OracleTextIndexImpl> _defaultOracleIndex;
};

}  // namespace TextIndexImpl
