#pragma once
#include "TQString.h"
#include "tqExtension.h"
#include "vloexport.h"

// Names the search engine, the search index and further search information
// that go with a content object.
class VLO_EXPORT tqSearchEngineInfo : public tqExtension {
public:
    ~tqSearchEngineInfo() override;

    virtual TQString getSearchEngine() const;
    virtual void setSearchEngine(const char* searchEngine);
    virtual TQString getSearchIndex() const;
    virtual void setSearchIndex(const char* searchIndex);
    virtual TQString getSearchInfo() const;
    virtual void setSearchInfo(const char* searchInfo);

protected:
    tqSearchEngineInfo();
    tqSearchEngineInfo(const tqSearchEngineInfo& other);

private:
    tqSearchEngineInfo& operator=(const tqSearchEngineInfo&) = delete;

    TQString _searchEngine;
    TQString _searchIndex;
    TQString _searchInfo;
};
