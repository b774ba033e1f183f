// Back-end queries: the federated expression copied once per schema mapping
// of its entity and addressed to the mapping's member server. Names, values
// and options are copied unchanged; the member sees its native names only
// through the mapping registered with it before the query runs.
#include <memory>
#include <string>
#include <vector>

#include "PClsEnvFed.h"
#include "PMappingNameFed.h"
#include "PMemberPoolFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQCQExpr.h"
#include "TQDatastoreDefFed.h"
#include "TQDatastoreFed.h"
#include "TQEntityDefFed.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"

namespace {

const char* const MARKER = "dummy-start";
const char* const GENERATE = "TQDatastoreFed::_generateBEQuery";

void checkExpression(TQCQExpr* expr, const char* function) {
    const short type = expr->getQLType();
    if (type != 5 && type != 6 && type != 3 && type != 1)
        vloRaiseCore<TQUsageError>(471, function, TQString(static_cast<long>(type)));
    if (expr->getQueryExpr() == nullptr) vloRaiseCore<TQUsageError>(480, function, "");
}

void copySubExpr(TQQSubExpr* from, TQQSubExpr* to) {
    fedquery::copyLists(from, to);
    long count = 0;
    std::unique_ptr<TQString[]> display(from->getDisplayList(count));
    if (display != nullptr && count > 0) to->setDisplayList(display.get(), count);
    to->setTranslation(from->isTranslation());
    if (from->getQueryTerm() != nullptr) to->setQueryTerm(from->getQueryTerm()->clone());
}

TQQExpr* copyLeafForMapping(TQQExpr* leaf, const TQString& mappingName, short type, int mappingType,
                            bool withAssociated) {
    auto copy = std::make_unique<TQQExpr>();
    copy->setQLType(type);
    fedquery::copyLists(leaf, copy.get());
    copy->setDatastoreName(leaf->getDatastoreName());
    copy->setDatastoreType(leaf->getDatastoreType());
    for (long i = 0; i < leaf->subQueryCount(); ++i) {
        TQQSubExpr* from = leaf->getSubQuery(i);
        auto sub = std::make_unique<TQQSubExpr>();
        sub->setEntityName(from->getEntityName());
        if (withAssociated) sub->setAssociatedEntityName(from->getAssociatedEntityName());
        sub->setMappingName(mappingName);
        sub->setMappingType(mappingType);
        copySubExpr(from, sub.get());
        copy->addSubQuery(sub.release());
    }
    return copy.release();
}

// Sets CONTENT to ATTRONLY where it holds IDONLY.
template <class T>
void idOnlyToAttrOnly(T* node) {
    std::unique_ptr<TQNVPair> content(node->getOption("CONTENT"));
    if (content != nullptr && content->getValue().toString() == "IDONLY") node->setOption("CONTENT", TQAny(TQString("ATTRONLY")));
}

}  // namespace

TQQExpr* TQDatastoreFed::_copyPQExprForMapping(TQQExpr* leaf, TQString mappingName) {
    return copyLeafForMapping(leaf, mappingName, 3, 1, false);
}

TQQExpr* TQDatastoreFed::_copyTQExprForMapping(TQQExpr* leaf, TQString mappingName) {
    return copyLeafForMapping(leaf, mappingName, 1, 2, true);
}

TQQExpr* TQDatastoreFed::_generateBEQ(TQQExpr* expr, std::vector<TQString>& pending) {
    static const char* const FUNCTION = "TQDatastoreFed::_generateBEQ";
    if (expr->isLeaf() == 0) {
        if (expr->left() == nullptr || expr->right() == nullptr)
            throwUsageError(303, FUNCTION, "");
        std::unique_ptr<TQQExpr> left(_generateBEQ(expr->left(), pending));
        std::unique_ptr<TQQExpr> right(_generateBEQ(expr->right(), pending));
        if (left == nullptr || right == nullptr) throwUsageError(303, FUNCTION, "");
        auto node = std::make_unique<TQQExpr>(left.release(), expr->opCode(), right.release());
        node->setQLType(expr->getQLType());
        return node.release();
    }
    auto copy = std::make_unique<TQQExpr>();
    copy->setQLType(expr->getQLType());
    fedquery::copyLists(expr, copy.get());
    if (expr->getQLType() != 3)
        throwUsageError(341, FUNCTION, "TQDatastoreFed::execute(TEXT/IMAGE query)");
    for (long i = 0; i < expr->subQueryCount(); ++i) {
        TQQSubExpr* from = expr->getSubQuery(i);
        auto sub = std::make_unique<TQQSubExpr>();
        const TQString entityName = from->getEntityName();
        sub->setEntityName(entityName);
        if (!pending.empty() && pending.back() == MARKER) {
            pending.pop_back();
            auto* definition = static_cast<TQDatastoreDefFed*>(datastoreDef());
            std::unique_ptr<TQEntityDefFed> entity(static_cast<TQEntityDefFed*>(definition->getEntity(entityName)));
            if (entity == nullptr || entity->getId() == 0)
                vloRaiseCore<TQUsageError>(470, FUNCTION, entityName);
            long count = 0;
            std::unique_ptr<TQString[]> names(entity->listSchemaMappingNames(count));
            if (names == nullptr || count == 0)
                vloRaiseCore<TQException>(476, FUNCTION, entityName);
            // Pushed from the last so that the first name is on top.
            for (long n = count; n > 0; --n) pending.push_back(names[n - 1]);
        }
        sub->setMappingName(pending.empty() ? TQString() : pending.back());
        copySubExpr(from, sub.get());
        copy->addSubQuery(sub.release());
    }
    return copy.release();
}

TQCQExpr** TQDatastoreFed::_generateBEQuery(TQCQExpr* expr, long* count) {
    *count = 0;
    if (expr == nullptr) return nullptr;
    checkExpression(expr, GENERATE);
    TQQExpr* root = expr->getQueryExpr();
    std::vector<std::unique_ptr<TQCQExpr>> results;
    std::vector<TQString> pending{MARKER};
    while (!pending.empty()) {
        auto query = std::make_unique<TQCQExpr>(_generateBEQ(root, pending));
        query->setQLType(root->getQLType());
        const TQString name = pending.back();
        pending.pop_back();
        const std::string text = static_cast<const char*>(name);
        const size_t first = text.find(';');
        const size_t second = first == std::string::npos ? first : text.find(';', first + 1);
        if (second == std::string::npos) vloRaiseCore<TQException>(467, GENERATE, name);
        const TQString server = text.substr(first + 1, second - first - 1).c_str();
        query->setDatastoreName(server);
        query->getQueryExpr()->setDatastoreName(server);
        const TQString type = _members->serverType(server);
        if (type.length() == 0)
            vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2434) + server, 2434, PThrowSite{GENERATE});
        query->setDatastoreType(type);
        query->getQueryExpr()->setDatastoreType(type);
        results.push_back(std::move(query));
    }
    if (results.empty()) return nullptr;
    auto** out = new TQCQExpr*[results.size()];
    for (size_t i = 0; i < results.size(); ++i) out[i] = results[i].release();
    *count = static_cast<long>(results.size());
    return out;
}

void TQDatastoreFed::_adjustTemplateQueries(TQCQExpr* expr, TQCQExpr** queries, long count) {
    const TQString templateName = expr->getSearchTemplateName();
    if (templateName.length() == 0) return;
    for (long i = 0; i < count; ++i) {
        queries[i]->setSearchTemplateName(templateName);
        TQQExpr* root = queries[i]->getQueryExpr();
        if (root == nullptr || root->getDatastoreType() == "KYT") continue;
        idOnlyToAttrOnly(root);
        for (long s = 0; s < root->subQueryCount(); ++s) idOnlyToAttrOnly(root->getSubQuery(s));
    }
}
