#pragma once
// Turns the text-index rows of an item-type read into shared handles, in the
// row layout of the connected database. The row steps take one row as plain
// values, so that rows from anywhere (the result set, a test, a fuzzer) go
// the same way.
#include <vector>

#include "OracleTextIndexManager.h"
#include "TabraTextIndexImpl.h"

class TQDatastoreKYT;
namespace KYT {
class ResultSet;
}

namespace TextIndexImpl {

// One row of the Oracle layout: key, id, index and attribute name, option
// name, value and kind. Texts end within their buffers.
struct OracleIndexRow {
    long key = 0;
    long componentTypeId = 0;
    char indexName[20] = {};
    char attrName[20] = {};
    char optionName[101] = {};
    char optionValue[101] = {};
    short kind = 0;
    bool kindIsNull = true;   // a row without an option
};

// One row of the Tabra layout: one index each; NULL columns arrive as the
// values of a new settings record (-1, empty).
struct TabraIndexRow {
    long componentTypeId = 0;
    long indexCCSID = -1;
    long modelCCSID = -1;
    long minChanges = -1;
    long commitCount = -1;
    char indexLangCode[6] = {};
    char format[31] = {};
    char attrName[19] = {};
    char updateFrequency[301] = {};
    char indexDir[255] = {};
    char workingDir[255] = {};
    char modelName[255] = {};
    char modelFile[255] = {};
    char udfName[19] = {};
    char udfSchema[19] = {};
};

class VLO_EXPORT CursorHandler {
public:
    // The manager of the datastore's database kind.
    explicit CursorHandler(TQDatastoreKYT* datastore);
    // Rows made by the given manager, for callers without a datastore.
    explicit CursorHandler(tqTextIndexKYT::Manager* manager);
    virtual ~CursorHandler();

    virtual void read(KYT::ResultSet& rows);
    virtual unsigned long getCount();
    // The reader's own handle, or null; a caller that keeps it keeps a copy.
    virtual tqTextIndexKYT* getTextIndex(unsigned long i);
    virtual long getComponentTypeId(long i);
    virtual TQString getAttrName(long i);
    virtual void readOracleRows(KYT::ResultSet& rows);
    virtual void readTabraRows(KYT::ResultSet& rows);
    virtual void setSyncOption(tqOracleTextIndexKYT::UpdateFrequency* frequency, const TQString& name,
                               const TQString& value);
    virtual void setOptimizeOption(tqOracleTextIndexKYT::OptimizationFrequency* frequency, const TQString& name,
                                   const TQString& value);
    virtual void clear();

    // The row steps. An Oracle read ends with finishOracleRows, which marks
    // the last index shared.
    void addOracleRow(const OracleIndexRow& row);
    void finishOracleRows();
    void addTabraRow(const TabraIndexRow& row);

private:
    CursorHandler(const CursorHandler&) = delete;
    CursorHandler& operator=(const CursorHandler&) = delete;
    OracleTextIndexImpl::ManagerImpl* _oracle() const;
    TabraTextIndexImpl::ManagerImpl* _tabra() const;

    std::vector<tqTextIndexKYT*> _indexes;
    tqTextIndexKYT::Manager* _manager;
    // State of the Oracle index being read.
    long _currentKey = 0;
    tqOracleTextIndexKYT::UpdateFrequency* _updateFrequency = nullptr;
    tqOracleTextIndexKYT::OptimizationFrequency* _optimizationFrequency = nullptr;
};

}  // namespace TextIndexImpl
