#pragma once
// A foreign key whose source is a component type: its constraint name and
// its attribute pairs in sequence order.
//
// PLACEHOLDER: the names, pairs and copies that the component types read
// today; defining keys on the server arrives with the definition writer.
#include <vector>

#include "TQString.h"
#include "vloexport.h"

class tqCollection;
class tqDatastore;

class VLO_EXPORT TQForeignKeyDefKYT {
public:
    explicit TQForeignKeyDefKYT(tqDatastore* datastore = nullptr);
    TQForeignKeyDefKYT(const TQForeignKeyDefKYT& other);
    virtual ~TQForeignKeyDefKYT();

    tqDatastore* getDatastore() const;
    TQString getConstraintName() const;
    void setConstraintName(const char* name);
    TQString getSourceCompTypeName() const;
    void setSourceCompTypeName(const char* name);
    void addForeignKeyAttr(long sequence, const char* sourceAttr, const char* targetAttr);
    // A new collection of new three-element TQString arrays (sequence
    // number, source attribute, target attribute) in ascending sequence,
    // held as pointer values; the caller delete[]s each and the collection.
    tqCollection* listForeignKeyAttrInfo() const;

private:
    TQForeignKeyDefKYT& operator=(const TQForeignKeyDefKYT&) = delete;

    struct Pair {
        long sequence;
        TQString source;
        TQString target;
    };
    tqDatastore* _datastore;
    TQString _constraintName;
    TQString _sourceCompTypeName;
    std::vector<Pair> _pairs;
};
