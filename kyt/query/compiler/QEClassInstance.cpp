#include "QEClassInstance.h"

#include "PThreadLocalStorage.h"
#include "PVector.h"
#include "XQPEErrors.h"
#include "XQPELog.h"

namespace {
// Made while the library loads, as every compiling thread needs it.
PThreadLocalStorage* const instanceListSlot = PThreadLocalStorage::createInstance();
}  // namespace

QEClassInstance::QEClassInstance() : classId(0) {
    PVector* list = static_cast<PVector*>(instanceListSlot->get());
    // A node nobody will sweep would leak: refuse to make it.
    if (!list) vloRaiseKYT(xqpe::internalFailure(), xqpe::inSemantics("QEClassInstance::QEClassInstance"));
    // The list's fixed increment would copy it once per hundred nodes, which
    // makes a long query quadratic; doubling keeps every addition constant.
    if (list->size() == list->maxSize()) list->resize(list->maxSize() * 2);
    list->addLast(this);
}

QEClassInstance::~QEClassInstance() = default;

int QEClassInstance::isSqlLogicalExpression() { return 0; }
int QEClassInstance::isSqlLogicalTerm() { return 0; }
int QEClassInstance::isSqlLogicalPrimitive() { return 0; }
int QEClassInstance::isSqlComparison() { return 0; }
int QEClassInstance::isSqlArithmeticExpression() { return 0; }
int QEClassInstance::isSqlArithmeticTerm() { return 0; }
int QEClassInstance::isSqlArithmeticFactor() { return 0; }
int QEClassInstance::isSqlArithmeticPrimitive() { return 0; }
int QEClassInstance::isComponentTableAlias() { return 0; }

void QEClassInstance::checkBudget() {
    PVector* list = static_cast<PVector*>(instanceListSlot->get());
    if (list && list->size() >= xqpe::TREE_BUDGET) throw xqpe::TreeBudgetExceeded();
}

void QEClassInstance::InitializeForCurrentThread() {
    xqpe::traced("QEClassInstance::InitializeForCurrentThread()", [] {
        deleteInstanceList(DetachForCurrentThread());
        instanceListSlot->set(new PVector(100, 100));
    });
}

PVector* QEClassInstance::DetachForCurrentThread() {
    PVector* list = static_cast<PVector*>(instanceListSlot->get());
    instanceListSlot->set(nullptr);
    return list;
}

void QEClassInstance::deleteInstanceList(PVector* list) {
    if (!list) return;
    // The engine's clean-up owns the sweep, so its lines carry that name.
    static constexpr const char* SCOPE = "PQUERYENGINEKYT::CLEANUPTREES()";
    for (unsigned long i = 0; i < list->size(); ++i) {
        auto* node = static_cast<QEClassInstance*>((*list)[i]);
        if (!node) continue;
        xqpe::traceDelete(SCOPE, node);
        delete node;
    }
    xqpe::freeVector(SCOPE, list);
}
