#pragma once
// A foreign key whose source is a component type: its constraint name, its
// target (a component type, or an external table by schema and name), its
// delete and update rules and its attribute pairs. Each pair joins a source
// attribute to a target attribute, has a column sequence unique within the
// key and a display flag. Pairs are kept under the caller's texts; the
// column sequence is kept as its decimal text.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "PLogHolderKYT.h"
#include "TQFKeySpecificAttrResultsKYT.h"
#include "TQString.h"
#include "vloexport.h"

class PLogManagerKYT;
class TQDatastoreDefKYT;
class TQNVPair;
class tqCollection;
class tqDatastore;

class VLO_EXPORT TQForeignKeyDefKYT {
public:
    TQForeignKeyDefKYT();
    explicit TQForeignKeyDefKYT(tqDatastore* datastore);
    TQForeignKeyDefKYT(const TQForeignKeyDefKYT& other);
    virtual ~TQForeignKeyDefKYT();

    // Source attribute name -> target attribute name, column sequence,
    // display flag ("1" or "0").
    using SourceMap = std::map<std::string, std::array<TQString, 3>>;

    void setDatastore(tqDatastore* datastore);
    tqDatastore* getDatastore() const;
    TQString getSourceCompTypeName() const;
    void setSourceCompTypeName(const char* name);
    // Filled from the target id on first request when empty.
    TQString getTargetCompTypeName();
    // TQUsageError 5248 once an external target table is set.
    void setTargetCompTypeName(const char* name);
    void setTargetCompTypeID(long id);
    TQString getTargetTableName() const;
    // TQUsageError 5249 once a target component type is named.
    void setTargetTableName(const char* name);
    TQString getTargetSchemaName() const;
    void setTargetSchemaName(const char* name);
    TQString getConstraintName() const;
    void setConstraintName(const char* name);
    short getDeleteRule() const;
    void setDeleteRule(short rule);
    short getUpdateRule() const;
    void setUpdateRule(short rule);

    // TQUsageError 3949 for a source attribute the key has (blanks and case
    // ignored), 7195 for a sequence it has.
    void addSrcAndTgtAttrName(const char* source, const char* target, long sequence);
    void addSrcAndTgtAttrName(const char* source, const char* target, long sequence, int displayFlag);
    // The same pair, sequence first.
    void addForeignKeyAttr(long sequence, const char* source, const char* target) {
        addSrcAndTgtAttrName(source, target, sequence);
    }
    // TQUsageError 3951 unless a pair has exactly that source name.
    void removeSourceAttrName(const char* source);
    // New arrays in source-name order (null and 0 without pairs); position
    // i of both is one pair.
    TQString* listSourceAttrNames(long& count);
    TQString* listTargetAttrNames(long& count);
    // New collections of new arrays (sequence, source, target[, display
    // flag]) held as pointer values, in ascending numeric sequence; the
    // caller delete[]s each and the collection.
    tqCollection* listForeignKeyAttrInfo() const;
    tqCollection* listForeignKeyAttrDetails() const;
    // The source map itself (a SourceMap), for the definition writer.
    void* getSrcAndTgtAttrNames();
    // TQUsageError 7195 for a sequence no pair has.
    void setDisplayFlag(long sequence, int flag);
    int getDisplayFlag(long sequence);

    // The values of the key's other attributes (or of `columns`) over the
    // items of the target component type (or, with the option
    // "SEARCHONSOURCE", the source one) that hold the given values; distinct
    // and sorted unless "SEARCHNODISTINCT" is given. A new collection of new
    // TQFKeySpecificAttrResultsKYT held as pointer values.
    tqCollection* getSpecificAttrsForForeignKey(TQNVPair* values, long count, char** columns, long columnCount);
    TQFKeySpecificAttrResultsKYT* getAttrArray(TQString attributeName, tqCollection* ddos, int distinct);

private:
    TQForeignKeyDefKYT& operator=(const TQForeignKeyDefKYT&) = delete;

    static bool _isSameName(const TQString& a, const TQString& b);
    // A step of getSpecificAttrsForForeignKey.
    std::vector<TQString> _projectedAttrs(char** columns, long columnCount, bool onSource,
                                          const std::vector<TQString>& names);
    template <class Map>
    static typename Map::mapped_type* _findByName(Map& map, const TQString& key);
    TQDatastoreDefKYT* _definition() const;
    tqCollection* _listBySequence(bool details) const;

    tqDatastore* _datastore;
    TQString _sourceCompTypeName;
    SourceMap _sources;
    std::map<std::string, TQString> _sequences;   // source name -> sequence text
    // Sequence text -> sequence, source, target, display flag.
    std::map<std::string, std::array<TQString, 4>> _columns;
    TQString _targetSchemaName;
    TQString _targetTableName;
    TQString _targetCompTypeName;
    short _deleteRule;
    short _updateRule;
    TQString _constraintName;
    std::map<std::string, TQString> _displayFlags;   // sequence text -> "1" or "0"
    PLogHolderKYT _logger;
    long _targetCompTypeId;
};
