#pragma once
#include "TQPidXDO.h"
#include "TQString.h"
#include "vloexport.h"

// The persistent id of one large-object value of the relational connector:
// where the value lives. Its three id strings are the search condition that
// selects the row (index 0, also the primary id), the table (1) and the
// column (2); the statements that read and write the value are built from
// them.
class VLO_EXPORT TQPidXDOTabra : public TQPidXDO {
public:
    TQPidXDOTabra();
    // From the pid-string form; the id strings are those of the text.
    TQPidXDOTabra(const char* pidString);
    TQPidXDOTabra(const TQPidXDOTabra& other);
    TQPidXDOTabra& operator=(TQPidXDOTabra& other);
    ~TQPidXDOTabra() override;

    TQString getPrimaryId() override;
    // An empty text leaves the old value, as setDataPredicate does.
    void setPrimaryId(const char* id) override;
    // The TQPidXDO test, and table, column and predicate all non-empty.
    int isSet() const override;
    TQPid* clone() override;
    TQString pidType() const override;

    TQString getTable();
    TQString getColumn();
    TQString getDataPredicate();
    // An empty text changes nothing.
    void setTable(const char* table);
    void setColumn(const char* column);
    void setDataPredicate(const char* predicate);

private:
    void _setPart(long index, const char* text);
};
