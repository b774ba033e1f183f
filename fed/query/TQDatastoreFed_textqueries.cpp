// Back-end queries of a federated text query: through each text index the
// catalogue maps to the text entity (sent to the member whose items the
// index covers) and through each text-searchable native entity of the
// associated entity (sent to that entity's member).
#include <memory>
#include <string>
#include <vector>

#include "PCacheFed.h"
#include "PMappingNameFed.h"
#include "PClsEnvFed.h"
#include "PMemberPoolFed.h"
#include "PThrow.h"
#include "TQCQExpr.h"
#include "TQDatastoreDefFed.h"
#include "TQDatastoreFed.h"
#include "TQEntityDefFed.h"
#include "TQException.h"
#include "TQQExpr.h"
#include "TQSchemaMappingFed.h"

namespace {

const char* const FUNCTION = "TQDatastoreFed::_generateBETextQueries";

using fedquery::stripped;
using MappingName = fedquery::MappingName;

MappingName readMappingName(const std::string& name) { return fedquery::readMappingName(name, FUNCTION); }

std::unique_ptr<TQEntityDefFed> knownEntity(TQDatastoreDefFed* definition, const TQString& name) {
    return fedquery::knownEntity(definition, name, FUNCTION);
}

// Every schema mapping name of the entity, server by server.
std::vector<std::string> mappingNames(TQEntityDefFed& entity) {
    std::vector<std::string> out;
    long servers = 0;
    std::unique_ptr<TQString[]> serverNames(entity.listDataSourceNames(servers));
    // A null array counts as an empty list whatever number came back with it, here and in the
    // inner loop.
    for (long i = 0; i < servers && serverNames != nullptr; ++i) {
        long count = 0;
        std::unique_ptr<TQString[]> names(entity.listSchemaMappingNamesByServer(serverNames[i], count));
        for (long n = 0; n < count && names != nullptr; ++n) out.push_back(stripped(names[n]));
    }
    return out;
}

}  // namespace

// Builds the queries in two passes, text indexes first and native entities second, each from its
// own copy of the root expression. The caller receives a new[] array and owns both the array and
// the queries in it.
TQCQExpr** TQDatastoreFed::_generateBETextQueries(TQCQExpr* expr, long* count) {
    *count = 0;
    TQQExpr* root = expr->getQueryExpr();
    long entityCount = 0;
    std::unique_ptr<TQString[]> entityNames(root->getEntityNames(entityCount));
    const TQString associated = root->getAssociatedEntityName();
    // Without an associated entity the query must name exactly one entity: two names and no
    // association raise 468. With an association the number of names is not checked.
    if (associated.length() == 0 && entityCount != 1) vloRaiseCore<TQUsageError>(468, FUNCTION, "");
    auto* definition = static_cast<TQDatastoreDefFed*>(datastoreDef());
    // A null cache is the sign, further down, to build each mapping by retrieve instead.
    auto* cache = _isQueryCacheActive() == 1 ? static_cast<PCacheFed*>(definition->_getFedCache()) : nullptr;
    // An empty type means the server is not known among the members, and the query could not be
    // addressed; the error text ends with the server's name.
    auto typeOf = [&](const TQString& server) {
        const TQString type = _members->serverType(server);
        if (type.length() == 0)
            vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2434) + server, 2434, PThrowSite{FUNCTION});
        return type;
    };
    // Finished queries stay owned here, so an error raised for a later mapping frees the earlier
    // ones.
    std::vector<std::unique_ptr<TQCQExpr>> results;

    if (entityCount > 0 && entityNames != nullptr) {
        std::unique_ptr<TQEntityDefFed> textEntity = knownEntity(definition, entityNames[0]);
        for (const std::string& name : mappingNames(*textEntity)) {
            const MappingName m = readMappingName(name);
            // Mappings of the associated entity are left to the second pass, which walks that
            // entity's own list.
            if (associated == m.entity) continue;
            std::unique_ptr<TQSchemaMappingFed> mapping;
            if (cache != nullptr) {
                mapping.reset(cache->createSchemaMapping(this, m.server, m.entity, m.native));
            } else {
                // The names and the mapped type have to be set before retrieve, which looks the
                // mapping up by them.
                mapping = std::make_unique<TQSchemaMappingFed>(this);
                mapping->setMappedEntityName(m.entity);
                mapping->setServerName(m.server);
                mapping->setEntityName(m.native);
                mapping->setMappedEntityType(2);
                mapping->retrieve();
            }
            // A listed text mapping the cache cannot build has no association
            // to send it by.
            const TQString a = mapping != nullptr ? mapping->getAssocMappedEntityName() : TQString();
            const TQString s = mapping != nullptr ? mapping->getAssocServerName() : TQString();
            const TQString n = mapping != nullptr ? mapping->getAssocEntityName() : TQString();
            mapping.reset();
            // Joined before the test so that the error text shows which part is empty: parts
            // "Doc", "" and "Items" give "Doc;;Items" and raise 2436.
            const TQString association = a + ";" + s + ";" + n;
            if (a.length() == 0 || s.length() == 0 || n.length() == 0)
                vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2436) + association, 2436,
                                       PThrowSite{FUNCTION});
            // Two servers are involved. The inner expression carries the index's server m.server,
            // while the outer query is addressed to s, the server of the associated items; the
            // association string ties the two together.
            std::unique_ptr<TQQExpr> copy(_copyTQExprForMapping(root, name.c_str()));
            copy->setDatastoreName(m.server);
            copy->setDatastoreType(typeOf(m.server));
            copy->setAssociatedMapping(association);
            // The query takes the copied expression over, hence release; after this line the copy
            // can no longer be reached through its old pointer.
            auto query = std::make_unique<TQCQExpr>(copy.release());
            query->setDatastoreName(s);
            query->setDatastoreType(typeOf(s));
            query->setQLType(1);
            results.push_back(std::move(query));
        }
    }
    if (associated.length() != 0) {
        std::unique_ptr<TQEntityDefFed> entity = knownEntity(definition, associated);
        for (const std::string& name : mappingNames(*entity)) {
            const MappingName m = readMappingName(name);
            // This pass retrieves each mapping itself and does not use the cache, even when one is
            // active.
            TQSchemaMappingFed mapping(this);
            mapping.setMappedEntityName(m.entity);
            mapping.setServerName(m.server);
            mapping.setEntityName(m.native);
            mapping.setMappedEntityType(1);
            mapping.retrieve();
            // Native entities that are not text-searchable give no query, so this pass may add
            // nothing.
            if (mapping.isAssocEntityTextSearchable() != 1) continue;
            std::unique_ptr<TQQExpr> copy(_copyTQExprForMapping(root, name.c_str()));
            // Here the inner expression and the outer query go to the same server, so one type
            // lookup serves both.
            const TQString type = typeOf(m.server);
            copy->setDatastoreName(m.server);
            copy->setDatastoreType(type);
            auto query = std::make_unique<TQCQExpr>(copy.release());
            query->setDatastoreName(m.server);
            query->setDatastoreType(type);
            query->setQLType(1);
            results.push_back(std::move(query));
        }
    }
    // With no query to send the answer is null, and the count is still the 0 set at the start.
    if (results.empty()) return nullptr;
    // The array is allocated while the vector still owns the queries; they are released one by one
    // only once there is a place to put them.
    auto** out = new TQCQExpr*[results.size()];
    for (size_t i = 0; i < results.size(); ++i) out[i] = results[i].release();
    *count = static_cast<long>(results.size());
    return out;
}
