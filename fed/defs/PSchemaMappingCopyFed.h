#pragma once
// Copies of one schema mapping, made again and again: an object operation
// over a collection hands every element a whole mapping of its own. What a
// copy takes of the mapping is read once, when this is made; each copy is
// then built from those values, the same objects with the same fields that
// TQSchemaMappingFed::copy gives (which makes its copy through this). The
// values never change once read: every copy made from them shares them,
// answers its names and server type from them until one is set, and builds
// its own attribute mappings from them only when it is first asked for one.
#include <memory>
#include <vector>

#include "TQString.h"

class TQAttrDefFed;
class TQSchemaMappingFed;
class tqAttrDef;
class tqDatastore;

class PSchemaMappingCopyFed {
public:
    // `from` need not outlive this.
    explicit PSchemaMappingCopyFed(TQSchemaMappingFed& from);

    // A new mapping, the caller's, bound to the datastore of `from`; it
    // keeps `values` until it has built its attribute mappings.
    static TQSchemaMappingFed* make(const std::shared_ptr<const PSchemaMappingCopyFed>& values);

    // Adds to `to` new attribute mappings with new definitions of their own,
    // as the mapping read held them, in its order.
    void addAttrMappingsTo(TQSchemaMappingFed& to) const;
    // Sets on `to`, as its own texts, the names and server type read.
    void setNamesOf(TQSchemaMappingFed& to) const;

    // What a copy answers until it holds texts of its own: the name is the
    // one a mapping composes of its mapped entity, server and entity names.
    const TQString& name() const { return _name; }
    const TQString& serverName() const { return _serverName; }
    const TQString& serverType() const { return _serverType; }
    const TQString& entityName() const { return _entityName; }
    const TQString& mappedEntityName() const { return _mappedEntityName; }

private:
    struct Attr {
        TQString name;
        TQString description;
        unsigned short type = 0;
        long stringType = 0;
        long size = 0;
        long precision = 0;
        long scale = 0;
        long min = 0;
        long max = 0;
        int nullable = 0;
        int updatable = 0;
        int queryable = 0;
        int textSearchable = 0;
        // Only a federated definition brings its ids and qualifier along.
        bool fed = false;
        long intId = 0;
        long entityIntId = 0;
        bool qualified = false;
        TQString qualifiedName;

        explicit Attr(tqAttrDef& from);
    };
    struct AttrMapping {
        TQString name;
        TQString toNative;
        TQString fromNative;
        TQString toDLLName;
        TQString fromDLLName;
        std::vector<Attr> mapped;
        std::vector<Attr> mapTo;
    };

    static std::unique_ptr<TQAttrDefFed> _attr(const Attr& from, tqDatastore* datastore);

    tqDatastore* _datastore;
    TQString _name;
    TQString _serverName;
    TQString _serverType;
    TQString _entityName;
    TQString _mappedEntityName;
    short _mappedEntityType;
    TQString _assocMappedEntityName;
    TQString _assocEntityName;
    TQString _assocServerName;
    TQString _furtherText;
    int _assocEntityTextSearchable;
    std::vector<AttrMapping> _attrMappings;
};
