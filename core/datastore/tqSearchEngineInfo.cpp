/*
 * Carries three independent texts on top of an extension; the setters replace them without
 * checking, and the protected constructors leave creation and copying to subclasses.
 */
#include "tqSearchEngineInfo.h"

tqSearchEngineInfo::tqSearchEngineInfo() = default;

// The copy is spelled out member by member, so a field added later must be listed here too, or
// copies would silently start with its default.
tqSearchEngineInfo::tqSearchEngineInfo(const tqSearchEngineInfo& other)
    : tqExtension(other),
      _searchEngine(other._searchEngine),
      _searchIndex(other._searchIndex),
      _searchInfo(other._searchInfo) {}

tqSearchEngineInfo::~tqSearchEngineInfo() = default;

TQString tqSearchEngineInfo::getSearchEngine() const { return _searchEngine; }

void tqSearchEngineInfo::setSearchEngine(const char* searchEngine) { _searchEngine = searchEngine; }

TQString tqSearchEngineInfo::getSearchIndex() const { return _searchIndex; }

void tqSearchEngineInfo::setSearchIndex(const char* searchIndex) { _searchIndex = searchIndex; }

TQString tqSearchEngineInfo::getSearchInfo() const { return _searchInfo; }

void tqSearchEngineInfo::setSearchInfo(const char* searchInfo) { _searchInfo = searchInfo; }
