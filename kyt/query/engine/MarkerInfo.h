#pragma once
// An access-control parameter marker of the printed SQL: the table alias the
// check applies to, the columns it needs and the item type of the table.
// The result cursor reads the fields directly.
#include "TQString.h"
#include "vloexport.h"

class PQueryEngineKYT;

class VLO_EXPORT MarkerInfo {
public:
    MarkerInfo(const char* tableAlias, const char* itemIdColumn, const char* itemTypeIdColumn,
               const char* versionIdColumn);

    // Fills the item type, its view and the ACL flag from the component
    // whose table the alias names.
    void setItemTypeInfo(long componentId, PQueryEngineKYT* engine);

    TQString tableAlias;
    TQString itemIdColumn;
    TQString itemTypeIdColumn;
    TQString versionIdColumn;
    long itemTypeId;
    long itemTypeViewId;
    short hasACL;
};

// A piece of the printed SQL and the marker that follows it (null for the
// last piece). The part owns its marker.
class VLO_EXPORT QueryPart {
public:
    QueryPart(const char* text, MarkerInfo* marker);
    ~QueryPart();
    QueryPart(const QueryPart&) = delete;
    QueryPart& operator=(const QueryPart&) = delete;

    TQString text;
    MarkerInfo* marker;
};
