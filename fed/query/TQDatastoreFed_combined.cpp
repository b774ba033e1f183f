// Back-end queries of a federated query that joins a parametric condition
// and a text search, and the dispatch that picks the generator for the
// shape of a federated expression.
#include <memory>
#include <string>
#include <vector>

#include "PCacheFed.h"
#include "PMappingNameFed.h"
#include "PClsEnvFed.h"
#include "PMemberPoolFed.h"
#include "PThrow.h"
#include "TQCQExpr.h"
#include "TQDatastoreAdminFed.h"
#include "TQDatastoreDefFed.h"
#include "TQDatastoreFed.h"
#include "TQEntityDefFed.h"
#include "TQException.h"
#include "TQQExpr.h"
#include "TQSchemaMappingFed.h"

namespace {

const char* const COMBINED = "TQDatastoreFed::_generateBECombinedQueries";
const char* const DISPATCH = "TQDatastoreFed::_generateBackEndQueries";

using fedquery::stripped;
using Fields = fedquery::MappingName;

Fields fieldsOf(const std::string& name) { return fedquery::readMappingName(name, COMBINED); }

std::unique_ptr<TQEntityDefFed> knownEntity(TQDatastoreDefFed* definition, const TQString& name) {
    return fedquery::knownEntity(definition, name, COMBINED);
}

std::vector<TQString> names(TQString* array, const long& count) {
    // `count` by reference: read after the call that fills it has run.
    std::unique_ptr<TQString[]> owned(array);
    std::vector<TQString> out;
    for (long i = 0; i < count && array != nullptr; ++i) out.push_back(array[i]);
    return out;
}

// The text mapping of a text entity's mapping name, from the cache when it
// is active; null when the cache cannot build it.
std::unique_ptr<TQSchemaMappingFed> textMappingOf(TQDatastoreFed* ds, PCacheFed* cache, const Fields& f) {
    std::unique_ptr<TQSchemaMappingFed> textMapping;
    if (cache != nullptr) {
        textMapping.reset(cache->createSchemaMapping(ds, f.server, f.entity, f.native));
    } else {
        textMapping = std::make_unique<TQSchemaMappingFed>(ds);
        textMapping->setMappedEntityName(f.entity);
        textMapping->setServerName(f.server);
        textMapping->setEntityName(f.native);
        textMapping->setMappedEntityType(2);
        textMapping->retrieve();
    }
    return textMapping;
}

// The first text server that is also a search server of the parametric
// server; none when they share none.
TQString firstSearchServer(const std::vector<TQString>& textServers, const std::vector<TQString>& searchServers) {
    TQString t;
    for (const TQString& candidate : textServers) {
        for (const TQString& search : searchServers)
            if (candidate == search) t = candidate;
        if (t.length() != 0) break;
    }
    return t;
}

void appendQuery(std::vector<std::unique_ptr<TQCQExpr>>& results, TQQExpr* root, const TQString& server,
                 const TQString& type, short qlType) {
    auto query = std::make_unique<TQCQExpr>(root);
    query->setDatastoreName(server);
    query->setDatastoreType(type);
    query->setQLType(qlType);
    results.push_back(std::move(query));
}

// Joins the two copies; the copies are freed when the join fails.
TQQExpr* joined(TQQExpr* left, short opCode, TQQExpr* right) {
    std::unique_ptr<TQQExpr> l(left), r(right);
    auto* node = new TQQExpr(l.get(), opCode, r.get());
    l.release();
    r.release();
    return node;
}

// The queries as the array the caller owns; none for no query.
TQCQExpr** handedOver(std::vector<std::unique_ptr<TQCQExpr>>& results, long* count) {
    if (results.empty()) return nullptr;
    auto** out = new TQCQExpr*[results.size()];
    for (size_t i = 0; i < results.size(); ++i) out[i] = results[i].release();
    *count = static_cast<long>(results.size());
    return out;
}

}  // namespace

TQCQExpr** TQDatastoreFed::_generateBECombinedQueries(TQQExpr* parametricLeaf, short opCode, TQQExpr* textLeaf,
                                                      long* count) {
    *count = 0;
    long n = 0;
    const std::vector<TQString> parametricEntities = names(parametricLeaf->getEntityNames(n), n);
    if (parametricEntities.size() != 1) vloRaiseCore<TQUsageError>(468, COMBINED, "");
    auto* definition = static_cast<TQDatastoreDefFed*>(datastoreDef());
    std::unique_ptr<TQEntityDefFed> parametric = knownEntity(definition, parametricEntities[0]);
    const std::vector<TQString> textEntities = names(textLeaf->getEntityNames(n), n);
    const TQString associated = textLeaf->getAssociatedEntityName();
    if ((textEntities.empty() && associated.length() == 0) || (associated.length() == 0 && textEntities.size() != 1))
        vloRaiseCore<TQUsageError>(468, COMBINED, "");
    const std::vector<TQString> parametricServers = names(parametric->listDataSourceNames(n), n);
    std::unique_ptr<TQEntityDefFed> textEntity;
    std::vector<TQString> textServers;
    if (!textEntities.empty()) {
        textEntity = knownEntity(definition, textEntities[0]);
        textServers = names(textEntity->listDataSourceNames(n), n);
    }
    if (associated.length() != 0) knownEntity(definition, associated);
    auto* admin = static_cast<TQDatastoreAdminFed*>(definition->datastoreAdmin());
    auto* cache = _isQueryCacheActive() == 1 ? static_cast<PCacheFed*>(definition->_getFedCache()) : nullptr;
    auto typeOf = [&](const TQString& server, const TQString& named) {
        const TQString type = _members->serverType(server);
        if (type.length() == 0)
            vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2434) + named, 2434, PThrowSite{COMBINED});
        return type;
    };
    std::vector<std::unique_ptr<TQCQExpr>> results;
    auto append = [&](TQQExpr* root, const TQString& server, const TQString& type, short qlType) {
        appendQuery(results, root, server, type, qlType);
    };
    auto join = [&](TQQExpr* left, TQQExpr* right) { return joined(left, opCode, right); };

    for (const TQString& p : parametricServers) {
        const std::vector<TQString> mappings = names(parametric->listSchemaMappingNamesByServer(p, n), n);
        const std::vector<TQString> searchServers = names(admin->listAssocSearchServers(p, n), n);
        const TQString t = firstSearchServer(textServers, searchServers);
        if (t.length() == 0) {
            if (opCode != 7) continue;
            for (const TQString& mapping : mappings) {
                const TQString type = typeOf(p, p);
                parametricLeaf->setDatastoreType(type);
                parametricLeaf->setDatastoreName(p);
                append(_copyPQExprForMapping(parametricLeaf, mapping), p, type, 3);
            }
            continue;
        }
        for (const TQString& listed : names(textEntity->listSchemaMappingNamesByServer(t, n), n)) {
            const std::string textName = stripped(listed);
            const Fields f = fieldsOf(textName);
            std::unique_ptr<TQSchemaMappingFed> textMapping = textMappingOf(this, cache, f);
            // A text mapping the cache cannot build has no association to
            // join by.
            if (textMapping == nullptr) continue;
            const TQString a = textMapping->getAssocMappedEntityName();
            const TQString s = textMapping->getAssocServerName();
            const TQString nat = textMapping->getAssocEntityName();
            for (const TQString& mapping : mappings) {
                const std::string parametricName = stripped(mapping);
                const Fields u = fieldsOf(parametricName);
                if (!(u.entity == a && u.server == s && u.native == nat)) continue;
                const TQString sType = typeOf(s, p);
                parametricLeaf->setDatastoreType(sType);
                parametricLeaf->setDatastoreName(s);
                std::unique_ptr<TQQExpr> pCopy(_copyPQExprForMapping(parametricLeaf, parametricName.c_str()));
                const TQString tType = typeOf(t, t);
                textLeaf->setDatastoreType(tType);
                textLeaf->setDatastoreName(t);
                TQQExpr* tCopy = _copyTQExprForMapping(textLeaf, textName.c_str());
                append(join(pCopy.release(), tCopy), p, sType, 6);
            }
        }
        if (associated.length() == 0) continue;
        for (const TQString& mapping : mappings) {
            const std::string parametricName = stripped(mapping);
            const Fields u = fieldsOf(parametricName);
            TQSchemaMappingFed entityMapping(this);
            entityMapping.setMappedEntityName(u.entity);
            entityMapping.setServerName(u.server);
            entityMapping.setEntityName(u.native);
            entityMapping.setMappedEntityType(1);
            entityMapping.retrieve();
            if (entityMapping.isAssocEntityTextSearchable() != 1) continue;
            const TQString type = typeOf(p, p);
            for (TQQExpr* leaf : {parametricLeaf, textLeaf}) {
                leaf->setDatastoreType(type);
                leaf->setDatastoreName(p);
            }
            std::unique_ptr<TQQExpr> pCopy(_copyPQExprForMapping(parametricLeaf, parametricName.c_str()));
            TQQExpr* tCopy = _copyTQExprForMapping(textLeaf, parametricName.c_str());
            append(join(pCopy.release(), tCopy), p, type, 6);
        }
    }
    return handedOver(results, count);
}

TQCQExpr** TQDatastoreFed::_generateBackEndQueries(TQCQExpr* expr, long* count) {
    *count = 0;
    if (expr == nullptr) return nullptr;
    const short type = expr->getQLType();
    if (type != 5 && type != 6 && type != 3 && type != 1)
        vloRaiseCore<TQUsageError>(471, DISPATCH, TQString(static_cast<long>(type)));
    TQQExpr* root = expr->getQueryExpr();
    if (root == nullptr) vloRaiseCore<TQUsageError>(480, DISPATCH, "");
    TQCQExpr** queries = nullptr;
    if (root->isLeaf() == 1) {
        if (root->getQLType() == 3) queries = _generateBEQuery(expr, count);
        else if (root->getQLType() == 1) queries = _generateBETextQueries(expr, count);
        else vloRaiseCore<TQUsageError>(471, DISPATCH, TQString(static_cast<long>(root->getQLType())));
    } else {
        TQQExpr* left = root->left();
        TQQExpr* right = root->right();
        if (left == nullptr || right == nullptr) vloRaiseCore<TQUsageError>(468, DISPATCH, "");
        const auto leafOf = [](TQQExpr* e, short t) { return e->isLeaf() == 1 && e->getQLType() == t; };
        TQQExpr* parametricLeaf = nullptr;
        TQQExpr* textLeaf = nullptr;
        if (leafOf(left, 3) && leafOf(right, 1)) {
            parametricLeaf = left;
            textLeaf = right;
        } else if (leafOf(left, 1) && leafOf(right, 3)) {
            parametricLeaf = right;
            textLeaf = left;
        } else {
            vloRaiseCore<TQUsageError>(468, DISPATCH, "");
        }
        if (root->opCode() != 6 && root->opCode() != 7) vloRaiseCore<TQUsageError>(469, DISPATCH, "");
        queries = _generateBECombinedQueries(parametricLeaf, root->opCode(), textLeaf, count);
    }
    _adjustTemplateQueries(expr, queries, *count);
    return queries;
}
