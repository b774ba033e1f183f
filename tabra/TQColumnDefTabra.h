#pragma once
#include "tqAttrDef.h"
#include "vloexport.h"

// One column of a table or view of the relational connector. A column owns
// the table definition set on it with setEntity (a TQTableDefTabra) and
// destroys it with itself; the key tests ask that table for its keys.
class VLO_EXPORT TQColumnDefTabra : public tqAttrDef {
public:
    TQColumnDefTabra();
    explicit TQColumnDefTabra(tqDatastore* datastore);
    ~TQColumnDefTabra() override;

    // Hands the column to its table for a later TQTableDefTabra::add();
    // TQUsageError 303 without a table.
    void add() override;
    // Not supported: TQUsageError 341.
    void del() override;

    // 1 when the column's name is one of its table's primary-key or
    // foreign-key columns; 0 without a table.
    virtual int isPrimaryKey();
    virtual int isForeignKey();

private:
    TQColumnDefTabra(const TQColumnDefTabra&) = delete;
    TQColumnDefTabra& operator=(const TQColumnDefTabra&) = delete;

    int _named(TQString* names, long count);
};
