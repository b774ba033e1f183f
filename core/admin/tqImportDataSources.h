#pragma once
#include "TQString.h"
#include "tqUserExit.h"
#include "vloexport.h"

class tqCollection;

// A user exit that supplies the data sources to import. Application code
// derives from it; the list operations raise TQUsageError 341 until the
// derived exit overrides them.
class VLO_EXPORT tqImportDataSources : public tqUserExit {
public:
    ~tqImportDataSources() override;

    // Hands the exit its configuration text; kept nowhere in this class.
    virtual void setConfiguration(const char* configuration);
    virtual tqCollection* listDataSources();
    // A new array (delete[] by the caller); count receives its length.
    virtual TQString* listDataSourceNames(long& count);

protected:
    tqImportDataSources();
};
