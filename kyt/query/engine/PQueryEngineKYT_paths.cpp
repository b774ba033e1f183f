// Component and attribute path expansion: the chains of component tables
// that lead from a step's context to the components it names or to the
// components that carry an attribute.
#include <cstdio>

#include "PFilterAnalyzerKYT.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PQueryCatalogueKYT.h"
#include "PQueryEngineKYT.h"
#include "PQueryEngineWalkKYT.h"
#include "PQueryErrorsKYT.h"
#include "PQueryUtilKYT.h"
#include "PVector.h"

namespace {
using querytrace::formatLong;
bool isLinkOrRefTable(long id) { return id == -203 || id == -202 || id == -215 || id == -204; }

// Calls f with every id of a new id vector, then frees it.
template <class F>
void eachId(PVector* ids, F f) {
    qwalk::Ids owned(ids);
    for (unsigned long i = 0; i < ids->size(); ++i) f(*static_cast<long*>((*ids)[i]));
}

// Appends a path to a list, freeing the path when that fails.
void appendPath(PVector* list, PVector* path) {
    if (path == nullptr) return;
    qwalk::Ids owned(path);
    list->addLast(path);
    owned.release();
}
}  // namespace

PVector* PQueryEngineKYT::getDirectPath(long contextCompID, TQComponentTypeDefKYT* target, int directChildrenOnly,
                                        int includeContextInPath) {
    const char* scope = "PQUERYENGINEKYT::GETDIRECTPATH(-)";
    return inMethodFrameKYT(_logger, scope, [&]() -> PVector* {
        qwalk::Ids working;
        PQueryUtilKYT::PVectorAddLong(working.v, target->getComponentViewId());
        qwalk::View current;
        current.view = target;  // the caller's: never deleted here
        for (;;) {
            qwalk::View parent;
            parent.view = _cat()->getParent(current.view, parent.mustDelete);
            current.reset();
            if (!parent) return nullptr;
            if (parent->getComponentViewId() == contextCompID) break;
            PQueryUtilKYT::PVectorAddLong(working.v, parent->getComponentViewId());
            _debug(scope, [&] { return formatLong("add to path: %ld", parent->getComponentViewId()); });
            current.view = parent.view;
            current.mustDelete = parent.mustDelete;
            parent.view = nullptr;
            parent.mustDelete = 0;
        }
        if (directChildrenOnly == 1 && working.v->size() > 1) return nullptr;
        qwalk::Ids path;
        if (includeContextInPath == 1) PQueryUtilKYT::PVectorAddLong(path.v, contextCompID);
        if (isRootComp(contextCompID) == 1) {
            PQueryUtilKYT::PVectorAddLong(path.v, target->getComponentViewId());
        } else {
            for (unsigned long i = working.v->size(); i > 0; --i)
                PQueryUtilKYT::PVectorAddLong(path.v, *static_cast<long*>((*working.v)[i - 1]));
        }
        return path.release();
    });
}

void PQueryEngineKYT::addPathsToChildren(PVector* result, long contextCompID, TQComponentTypeDefKYT* view,
                                         int directChildrenOnly, int includeContextInPath) {
    inMethodFrameKYT(_logger, "PQUERYENGINEKYT::ADDPATHSTOCHILDREN(-)", [&] {
        int mustDelete = 0;
        tqCollection* children = listChildren(view, mustDelete);
        qwalk::eachView(children, mustDelete, [&](TQComponentTypeDefKYT* child) -> int {
            appendPath(result, getDirectPath(contextCompID, child, directChildrenOnly, includeContextInPath));
            if (directChildrenOnly == 0)
                addPathsToChildren(result, contextCompID, child, directChildrenOnly, includeContextInPath);
            return 0;
        });
    });
}

PVector* PQueryEngineKYT::getAllComponents(int isRootOnly, long includeFilteredViews) {
    const char* scope = "PQUERYENGINEKYT::GETALLCOMPONENTS(isRootOnly,includeFilteredViews)";
    return inMethodFrameKYT(_logger, scope, [&]() -> PVector* {
        int mustDelete = 0;
        tqCollection* views = isRootOnly ? listActiveItemTypeViews(mustDelete) : listActiveCompTypeViews(mustDelete);
        qwalk::Ids result;
        qwalk::eachView(views, mustDelete, [&](TQComponentTypeDefKYT* view) -> int {
            const long id = view->getComponentViewId();
            const long root = getRootCompTypeViewId(id);
            int keep = 0;
            switch (includeFilteredViews) {
                case -1:
                case -4: keep = 1; break;
                case -2: keep = _filtered(id); break;
                case -3: keep = !_filtered(id); break;
                case -5: keep = _filtered(root); break;
                case -6: keep = !_filtered(root); break;
                default:
                    vloRaiseKYT(qerr::internalFailure(
                                    _logger, scope,
                                    TQString("Unknown value includeFilteredViews = ") + TQString(includeFilteredViews)),
                                qerr::at("PQueryEngineKYT::getAllComponents"));
            }
            if (keep) PQueryUtilKYT::PVectorAddLong(result.v, id);
            return 0;
        });
        return result.release();
    });
}

PVector* PQueryEngineKYT::getAllComponentsWithReferences(int isRootOnly, long includeFilteredViews) {
    return inMethodFrameKYT(_logger, "PQUERYENGINEKYT::GETALLCOMPONENTSWITHREFERENCES(-)", [&]() -> PVector* {
        int mustDelete = 0;
        tqCollection* views = listActiveCompTypeViewsWithReferences(isRootOnly, mustDelete, includeFilteredViews);
        qwalk::Ids result;
        qwalk::eachView(views, mustDelete, [&](TQComponentTypeDefKYT* view) -> int {
            PQueryUtilKYT::PVectorAddLong(result.v, view->getComponentViewId());
            return 0;
        });
        return result.release();
    });
}

PVector* PQueryEngineKYT::getPathsToComponents(PVector* components, int bDeleteVector) {
    return inMethodFrameKYT(_logger, "PQUERYENGINEKYT::GETPATHSTOCOMPONENTS(-)", [&]() -> PVector* {
        qwalk::Ids input(bDeleteVector ? components : nullptr);
        qwalk::Paths result;
        if (components != nullptr)
            for (unsigned long i = 0; i < components->size(); ++i)
                result.add({*static_cast<long*>((*components)[i])});
        return result.release();
    });
}

// What one component-path expansion asks, and the paths it finds.
struct PQueryEngineKYT::CompPathQuery {
    long contextCompId, compId;
    int child, isDereference;
    long referenceStatus, T;
    int checkForFilteringOnTarget, wildcardAttrsOnly;
    int sysContext, sysComp;
    qwalk::Paths result;
};

namespace {
const char* const kIntermediateScope = "PQUERYENGINEKYT::GETINTERMEDIATE(-)";
const char* const kIntermediate = "PQueryEngineKYT::getIntermediate";
// The description of a system-defined view met where only a user-defined
// one may stand.
TQString systemDefinedHere(const char* which, long id, const char* expectedAs) {
    return TQString("System-defined ") + which + " = " + TQString(id) +
           " should not appear at this stage.  Only a user-defined component type view is expected as " + expectedAs +
           ".";
}
}  // namespace

PVector* PQueryEngineKYT::getIntermediate(long contextCompId, long compId, int child, int isDereference,
                                          long referenceStatus, long T, int checkForFilteringOnTarget,
                                          int wildcardAttrsOnly) {
    const char* scope = kIntermediateScope;
    const char* function = kIntermediate;
    return inMethodFrameKYT(_logger, scope, [&]() -> PVector* {
        _debugValues(scope, {{"parm contextCompId: %ld", contextCompId}, {"parm compId: %ld", compId},
                             {"parm child?: %d", child}, {"parm isDereference?: %d", isDereference},
                             {"parm referenceStatus: %ld", referenceStatus},
                             {"parm referenceTargetCompTypeId: %ld", T},
                             {"parm checkForFilteringOnTarget?: %d", checkForFilteringOnTarget},
                             {"parm wildcardAttrsOnly?: %d", wildcardAttrsOnly}});
        CompPathQuery q{contextCompId, compId, child, isDereference, referenceStatus, T, checkForFilteringOnTarget,
                        wildcardAttrsOnly, isSysComp(contextCompId), isSysComp(compId), qwalk::Paths()};
        if (compId == -1) return q.result.release();
        if (referenceStatus == QE_BEFORE_REFERENCE_STATUS) return _compPathsBeforeReference(q);
        if (referenceStatus == QE_AFTER_REFERENCE_STATUS) return _compPathsAfterReference(q);
        if (referenceStatus == QE_AFTER_BACKWARD_REFERENCE_STATUS) return _compPathsAfterBackwardReference(q);
        if (referenceStatus != QE_NO_REFERENCE_STATUS)
            vloRaiseKYT(qerr::internalFailure(_logger, scope,
                                              TQString("Expect referenceStatus = ") + TQString(referenceStatus) +
                                                  " to be QE_NO_REFERENCE_STATUS"),
                        qerr::at(function));
        return _compPathsWithoutReference(q);
    });
}

// The direct path from ctx to the component; on the child axis only one of
// a single id.
void PQueryEngineKYT::_compPathDirect(CompPathQuery& q, long ctx) {
    const char* function = kIntermediate;
    qwalk::View target = _requiredView(q.compId, function);
    PVector* path = getDirectPath(ctx, target.view, q.child, 0);
    if (path == nullptr) return;
    qwalk::Ids owned(path);
    if (q.child == 1 && path->size() != 1) return;
    q.result.v->addLast(path);
    owned.release();
}

// The expansion of "*" under filtering, over the roots or over the
// components with references.
PVector* PQueryEngineKYT::_compPathsOfWildcard(CompPathQuery& q, bool roots, long filterScope, long wildcard,
                                               std::initializer_list<long> fallback) {
    auto list = [&](long selector) {
        return roots ? getAllComponents(1, selector) : getAllComponentsWithReferences(0, selector);
    };
    if (q.checkForFilteringOnTarget && !q.wildcardAttrsOnly) return getPathsToComponents(list(-1), 1);
    if (q.checkForFilteringOnTarget && _filtered(filterScope)) {
        PVector* ids = list(-2);
        {
            qwalk::Ids owned(ids);
            PQueryUtilKYT::PVectorAddLong(ids, wildcard);
            owned.release();
        }
        return getPathsToComponents(ids, 1);
    }
    q.result.add(fallback);
    return q.result.release();
}

PVector* PQueryEngineKYT::_compPathsBeforeReference(CompPathQuery& q) {
    const char* function = kIntermediate;
    if (q.sysContext)
        vloRaiseKYT(xqpe::queryError(7099, insertsKYT({getSysComponentName(q.contextCompId)})), qerr::at(function));
    if (q.compId == -208) return _compPathsOfWildcard(q, true, ROOT_FILTERING_SCOPE, ROOT_FILTER_WILDCARD, {});
    if (!q.sysComp && isRootComp(q.compId)) q.result.add({q.compId});
    return q.result.release();
}

PVector* PQueryEngineKYT::_compPathsAfterReference(CompPathQuery& q) {
    const char* function = kIntermediate;
    const long compId = q.compId, T = q.T;
    const int child = q.child;
    qwalk::Paths& result = q.result;
    if (q.sysContext)
        vloRaiseKYT(xqpe::queryError(7099, insertsKYT({getSysComponentName(q.contextCompId)})), qerr::at(function));
    if (isLinkOrRefTable(compId)) {
        if (T == -208 || isRootComp(T)) result.add({compId});
    } else if (compId == -216) {
        if (T == -208) {
            eachId(getAllKYTPARTSComponents(-6), [&](long id) { result.add({id}); });
        } else {
            const long parts = getKYTPARTSComponentTypeViewID(T);
            if (parts != -1) result.add({parts});
        }
    } else if (compId == -208 && T == -208) {
        eachId(getAllComponents(0, -6), [&](long id) {
            if ((child == 1 && isFirstLevelChildComp(id)) || (child == 0 && !isRootComp(id))) result.add({id});
        });
    } else if (compId == -208) {
        qwalk::View target = _requiredView(T, function);
        addPathsToChildren(result.v, T, target.view, child, 0);
    } else if (q.sysComp) {
        vloRaiseKYT(xqpe::queryError(7101, insertsKYT({TQString(compId),
                                                       TQString("INBOUNDLINK, REFERENCEDBY, KYTPARTS, and \"*\"")})),
                    qerr::at(function));
    } else if (T == -208) {
        if (!_filtered(getRootCompTypeViewId(compId))) {
            if (child == 1 ? isFirstLevelChildComp(compId) : !isRootComp(compId)) result.add({compId});
        }
    } else {
        _compPathDirect(q, T);
    }
    return result.release();
}

PVector* PQueryEngineKYT::_compPathsAfterBackwardReference(CompPathQuery& q) {
    const char* scope = kIntermediateScope;
    const char* function = kIntermediate;
    const long compId = q.compId;
    const int child = q.child;
    qwalk::Paths& result = q.result;
    if (q.contextCompId != -215) {
        if (_logger != nullptr && _logger->isEnabled_error())
            _logger->error(TQString("  ") + scope + "=> contextCompId = " + TQString(q.contextCompId) +
                           " is not allowed to be in AFTER_BACKWARD_REFERENCE_STATUS (only REFERENCEDBY is "
                           "allowed).");
        vloRaiseKYT(xqpe::queryError(5270), qerr::at(function));
    }
    if (compId == -208) {
        int mustDelete = 0;
        tqCollection* views = listActiveCompTypeViewsWithReferences(0, mustDelete, -3);
        qwalk::eachView(views, mustDelete,
                        [&](TQComponentTypeDefKYT* view) -> int {
                            addPathsToChildren(result.v, view->getComponentViewId(), view, child, 1);
                            return 0;
                        });
    } else if (isLinkOrRefTable(compId) || compId == -216) {
        int mustDelete = 0;
        tqCollection* views = listActiveCompTypeViewsWithReferences(1, mustDelete, -3);
        qwalk::eachView(views, mustDelete,
                        [&](TQComponentTypeDefKYT* view) -> int {
                            const long v = view->getComponentViewId();
                            if (compId != -216) {
                                result.add({v, compId});
                            } else {
                                const long parts = getKYTPARTSComponentTypeViewID(view);
                                if (parts != -1) result.add({v, parts});
                            }
                            return 0;
                        });
    } else if (q.sysComp) {
        vloRaiseKYT(xqpe::queryError(5271), qerr::at(function));
    } else if (isRootComp(compId)) {
        // A root is referenced by nothing below it.
    } else if (child == 1) {
        const long parentId = getParentCompId(compId);
        qwalk::View parent = _requiredView(parentId, function);
        if (containsReferenceAttr(parent.view) && !_filtered(parentId)) result.add({parentId, compId});
    } else {
        _addReferencingAncestors(q);
    }
    return result.release();
}

// Every ancestor of the component that has a reference attribute and is not
// filtered, as a path to the component.
void PQueryEngineKYT::_addReferencingAncestors(CompPathQuery& q) {
    const char* function = kIntermediate;
    qwalk::View current = _requiredView(q.compId, function);
    for (;;) {
        qwalk::View ancestor;
        ancestor.view = _cat()->getParent(current.view, ancestor.mustDelete);
        current.reset();
        if (!ancestor) break;
        const long a = ancestor->getComponentViewId();
        if (containsReferenceAttr(ancestor.view) && !_filtered(a)) q.result.add({a, q.compId});
        current.view = ancestor.view;
        current.mustDelete = ancestor.mustDelete;
        ancestor.view = nullptr;
        ancestor.mustDelete = 0;
    }
}

PVector* PQueryEngineKYT::_compPathsWithoutReference(CompPathQuery& q) {
    const char* scope = kIntermediateScope;
    const char* function = kIntermediate;
    const long contextCompId = q.contextCompId, compId = q.compId;
    qwalk::Paths& result = q.result;
    if (contextCompId == -203 || contextCompId == -202) {
        if (q.isDereference == 1) {
            if (compId == -208) return _compPathsOfWildcard(q, true, ROOT_FILTERING_SCOPE, ROOT_FILTER_WILDCARD, {-210});
            if (isRootComp(compId)) result.add({compId});
        } else if (compId == -213) {
            result.add({-213});
        }
    } else if (contextCompId == -204) {
        // The checked-out table leads nowhere.
    } else if (contextCompId == -211 || contextCompId == -210) {
        _compPathsFromStar(q);
    } else if (contextCompId == -215) {
        if (q.isDereference == 1) {
            if (compId == -208)
                return _compPathsOfWildcard(q, false, BACKWARD_REF_TRAVERSAL_FILTERING_SCOPE,
                                            BACKWARD_REF_TRAVERSAL_FILTER_WILDCARD, {});
            if (!q.sysComp) {
                qwalk::View view = _requiredView(compId, function);
                if (containsReferenceAttr(view.view)) result.add({compId});
            }
        }
    } else if (q.sysContext) {
        vloRaiseKYT(
            qerr::internalFailure(_logger, scope, systemDefinedHere("contextCompId", contextCompId, "a context")),
            qerr::at(function));
    } else {
        _compPathsFromUserContext(q);
    }
    return result.release();
}

// The context "*" (the item or component tables).
void PQueryEngineKYT::_compPathsFromStar(CompPathQuery& q) {
    const char* scope = kIntermediateScope;
    const char* function = kIntermediate;
    const long compId = q.compId;
    const int child = q.child;
    qwalk::Paths& result = q.result;
    if (!q.sysComp) {
        if (!isRootComp(compId) && !(child == 1 && !isFirstLevelChildComp(compId)) &&
            !_filtered(getRootCompTypeViewId(compId)))
            result.add({compId});
    } else if (compId == -215) {
        result.add({-215});
    } else if (compId == -216) {
        eachId(getAllKYTPARTSComponents(-6), [&](long id) { result.add({id}); });
    } else if (compId == -203 || compId == -202 || compId == -204) {
        result.add({compId});
    } else if (compId == -208) {
        eachId(getAllComponents(0, -6), [&](long id) {
            if (!isRootComp(id) && (child != 1 || isFirstLevelChildComp(id))) result.add({id});
        });
    } else {
        vloRaiseKYT(qerr::internalFailure(_logger, scope,
                                          TQString("Unknown query-defined compId = ") + TQString(compId) +
                                              " in the context of * in QE_NO_REFERENCE_STATUS."),
                    qerr::at(function));
    }
}

// A user-defined component type view as the context.
void PQueryEngineKYT::_compPathsFromUserContext(CompPathQuery& q) {
    const char* scope = kIntermediateScope;
    const char* function = kIntermediate;
    const long contextCompId = q.contextCompId, compId = q.compId;
    if (isLinkOrRefTable(compId)) {
        if (isRootComp(contextCompId)) q.result.add({compId});
    } else if (compId == -208) {
        qwalk::View view = _requiredView(contextCompId, function);
        addPathsToChildren(q.result.v, contextCompId, view.view, q.child, 0);
    } else if (compId == -216) {
        const long parts = getKYTPARTSComponentTypeViewID(contextCompId);
        if (parts != -1) q.result.add({parts});
    } else if (q.sysComp) {
        vloRaiseKYT(qerr::internalFailure(_logger, scope, systemDefinedHere("compId", compId, "the target")),
                    qerr::at(function));
    } else {
        _compPathDirect(q, contextCompId);
    }
}

// Attribute paths.

int PQueryEngineKYT::containsAttr(TQComponentTypeDefKYT* comp, long attrId, int isRefAttr) {
    const char* scope = "PQUERYENGINEKYT::CONTAINSATTR(comp,attrId,isRefAttr)";
    return inMethodFrameKYT(_logger, scope, [&]() -> int {
        int result = 0;
        if (isPIDAttr(attrId, isRefAttr) || isMappedAttr(comp, attrId, isRefAttr)) {
            result = 1;
        } else if (isRefAttr == 0) {
            for (const PQueryCatalogueKYT::Attr& a : _cat()->listAllAttributes(comp))
                if (a.intId == attrId) {
                    result = 1;
                    break;
                }
        } else {
            for (const PQueryCatalogueKYT::Group& g : _cat()->listReferenceGroups(comp))
                if (g.id == attrId) result = 1;
        }
        _debug(scope, [&] { return formatLong("result: %d", result); });
        return result;
    });
}

PVector* PQueryEngineKYT::getPathsToLinkAttr(long linkAttrId) {
    const char* scope = "PQUERYENGINEKYT::GETPATHSTOLINKATTR(linkAttrId)";
    return inMethodFrameKYT(_logger, scope, [&]() -> PVector* {
        qwalk::Paths result;
        switch (linkAttrId) {
            case -106: result.add({-202}); break;
            case -105: result.add({-203}); break;
            case -107:
                result.add({-202});
                result.add({-203});
                break;
            case -110:
                result.add({-202, -213});
                result.add({-203, -213});
                break;
            default:
                vloRaiseKYT(
                    qerr::internalFailure(
                        _logger, scope, TQString("Cannot create paths to attribute with ID = ") + TQString(linkAttrId)),
                    qerr::at("PQueryEngineKYT::getPathsToLinkAttr"));
        }
        return result.release();
    });
}

void PQueryEngineKYT::addPathsToChildrenWithAttr(PVector* result, long contextCompID, TQComponentTypeDefKYT* comp,
                                                 long attrID, int directChildrenOnly, int isRefAttr,
                                                 int includeContextInPath) {
    inMethodFrameKYT(_logger, "PQUERYENGINEKYT::ADDPATHSTOCHILDRENWITHATTR(-)", [&] {
        int mustDelete = 0;
        tqCollection* children = listChildren(comp, mustDelete);
        qwalk::eachView(children, mustDelete, [&](TQComponentTypeDefKYT* child) -> int {
            if (containsAttr(child, attrID, isRefAttr))
                appendPath(result, getDirectPath(contextCompID, child, directChildrenOnly, includeContextInPath));
            addPathsToChildrenWithAttr(result, contextCompID, child, attrID, directChildrenOnly, isRefAttr,
                                       includeContextInPath);
            return 0;
        });
    });
}

PVector* PQueryEngineKYT::getParents(long attrId, int isRootOnly, int isRefAttr, long includeFilteredViews) {
    const char* scope = "PQUERYENGINEKYT::GETPARENTS(-)";
    return inMethodFrameKYT(_logger, scope, [&]() -> PVector* {
        qwalk::Ids result;
        if (attrId != -1 && isRootOnly == 0 && isSysAttr(attrId)) {
            auto add = [&](std::initializer_list<long> ids) {
                for (long id : ids) PQueryUtilKYT::PVectorAddLong(result.v, id);
            };
            switch (attrId) {
                case -110: add({-213}); break;
                case -107: add({-202, -203}); break;
                case -106: add({-202}); break;
                case -105: add({-203}); break;
                case -72: add({-215}); break;
                case -116:
                case -117: add({-204}); break;
                default: break;
            }
            return result.release();
        }
        eachId(getAllComponents(isRootOnly, includeFilteredViews), [&](long id) {
            qwalk::View view = _requiredView(id, "PQueryEngineKYT::getParents");
            if (containsAttr(view.view, attrId, isRefAttr)) PQueryUtilKYT::PVectorAddLong(result.v, id);
        });
        return result.release();
    });
}

// What one attribute-path expansion asks, and the paths it finds.
struct PQueryEngineKYT::AttrPathQuery {
    long contextCompId, attrId;
    int child, isRefAttr;
    long status, T;
    int* out;
    int pid, componentIdAttr;
    qwalk::Paths result;

    // Paths that reach the far side of a reference are told to the caller.
    void markFarSide() {
        if (out != nullptr && result.v->size() > 0) *out = 1;
    }
};

namespace {
const char* const kAttrIntermediateScope = "PQUERYENGINEKYT::ATTRGETINTERMEDIATE(-)";
const char* const kAttrIntermediate = "PQueryEngineKYT::attrGetIntermediate";
}  // namespace

PVector* PQueryEngineKYT::attrGetIntermediate(long contextCompId, long attrId, int child, int isRefAttr,
                                              long status, long T, int* out) {
    const char* scope = kAttrIntermediateScope;
    const char* function = kAttrIntermediate;
    return inMethodFrameKYT(_logger, scope, [&]() -> PVector* {
        _debugValues(scope, {{"parm contextCompId: %ld", contextCompId}, {"parm attrId: %ld", attrId},
                             {"parm child?: %d", child}, {"parm isRefAttr?: %d", isRefAttr},
                             {"parm contextReferenceStatus: %ld", status},
                             {"parm contextReferenceTargetCompTypeID: %ld", T}});
        AttrPathQuery q{contextCompId, attrId, child, isRefAttr, status, T, out, isPIDAttr(attrId, isRefAttr),
                        attrId == 2 || attrId == -102, qwalk::Paths()};
        if (attrId == -1) return q.result.release();
        if (status == QE_BEFORE_REFERENCE_STATUS)
            vloRaiseKYT(xqpe::queryError(7103, insertsKYT({TQString(attrId), TQString(contextCompId)})),
                        qerr::at(function));
        if (status == QE_AFTER_REFERENCE_STATUS) return _attrPathsAfterReference(q);
        if (status == QE_AFTER_BACKWARD_REFERENCE_STATUS) return _attrPathsAfterBackwardReference(q);
        return _attrPathsWithoutReference(q);
    });
}

PVector* PQueryEngineKYT::_attrLinkPaths(AttrPathQuery& q) {
    if (q.child) return q.result.release();
    return getPathsToLinkAttr(q.attrId);
}

PVector* PQueryEngineKYT::_attrPathsAfterReference(AttrPathQuery& q) {
    const char* scope = kAttrIntermediateScope;
    const char* function = kAttrIntermediate;
    auto diagnostic = [&](const TQString& text) {
        vloRaiseKYT(qerr::internalFailure(_logger, scope, text), qerr::at(function));
    };
    const long attrId = q.attrId, T = q.T;
    const int child = q.child, isRefAttr = q.isRefAttr;
    qwalk::Paths& result = q.result;
    if (q.pid && (child || !q.componentIdAttr)) {
        result.add({});
        return result.release();
    }
    if (isLinkAttr(attrId)) return _attrLinkPaths(q);
    if (isSysComp(T)) {
        if (T == -208 && attrId != -114) {
            PVector* paths = getPathsToComponents(getParents(attrId, child, isRefAttr, -6), 1);
            if (q.out != nullptr && paths->size() > 0) *q.out = 1;
            return paths;
        }
        if (T == -208) {
            if (child == 1) {
                result.add({});
                return result.release();
            }
            diagnostic(
                "COMPONENTTYPEID is not supported as a descendent attribute of a wildcard for forward traversal "
                "of references. For example, //Conference_Note/@SYSREFERENCEATTRS => *[.//@COMPONENTTYPEID NOT "
                "IN (1005, 1010, 1015)]");
        }
        diagnostic(TQString("Cannot have system component with ID ") + TQString(T) +
                   " as the target of the dereference for forward traversal of references involving attribute "
                   "ID " +
                   TQString(attrId) + " because only * is allowed as a system-defined target.");
    }
    qwalk::View target = _requiredView(T, function);
    if (containsAttr(target.view, attrId, isRefAttr)) result.add({T});
    if (child == 0) addPathsToChildrenWithAttr(result.v, T, target.view, attrId, 0, isRefAttr, 0);
    q.markFarSide();
    return result.release();
}

PVector* PQueryEngineKYT::_attrPathsAfterBackwardReference(AttrPathQuery& q) {
    const char* scope = kAttrIntermediateScope;
    const char* function = kAttrIntermediate;
    auto diagnostic = [&](const TQString& text) {
        vloRaiseKYT(qerr::internalFailure(_logger, scope, text), qerr::at(function));
    };
    const long attrId = q.attrId;
    const int child = q.child, isRefAttr = q.isRefAttr;
    qwalk::Paths& result = q.result;
    if (q.contextCompId != -215) vloRaiseKYT(xqpe::queryError(5270), qerr::at(function));
    if (isLinkAttr(attrId)) return _attrLinkPaths(q);
    int onContext = 0;
    if (attrId == -114) {
        if (child != 1)
            diagnostic(
                "COMPONENTTYPEID is not allowed as a descendent attribute of a wildcard for backward traversal "
                "of references (e.g. //REFERENCEDBY/@REFERENCER => * [.//@COMPONENTTYPEID = 1005]");
        onContext = 1;
    } else if (q.pid) {
        onContext = !q.componentIdAttr || child;
    } else {
        onContext = attrId == getAttrID("SEMANTICTYPE", 0, 0, 0);
    }
    if (onContext) {
        result.add({});
        return result.release();
    }
    int mustDelete = 0;
    tqCollection* views = listActiveCompTypeViewsWithReferences(0, mustDelete, -3);
    qwalk::eachView(views, mustDelete,
                    [&](TQComponentTypeDefKYT* view) -> int {
                        const long v = view->getComponentViewId();
                        if (containsAttr(view, attrId, isRefAttr)) result.add({v});
                        if (child == 0) addPathsToChildrenWithAttr(result.v, v, view, attrId, 0, isRefAttr, 1);
                        return 0;
                    });
    q.markFarSide();
    return result.release();
}

PVector* PQueryEngineKYT::_attrPathsWithoutReference(AttrPathQuery& q) {
    const char* scope = kAttrIntermediateScope;
    const char* function = kAttrIntermediate;
    auto diagnostic = [&](const TQString& text) {
        vloRaiseKYT(qerr::internalFailure(_logger, scope, text), qerr::at(function));
    };
    const long contextCompId = q.contextCompId, attrId = q.attrId;
    const int child = q.child, isRefAttr = q.isRefAttr;
    qwalk::Paths& result = q.result;
    if (contextCompId == -203 || contextCompId == -202) {
        if (attrId == -110) result.add({-213});
        else if (attrId == -107) result.add({});
        else if (contextCompId == -203 && attrId == -105) result.add({});
        else if (contextCompId == -202 && attrId == -106) result.add({});
    } else if (contextCompId == -204) {
        if (attrId == -116 || attrId == -117) result.add({});
    } else if (contextCompId == -215) {
        if (attrId == -72) result.add({});
    } else if (contextCompId == -211 || contextCompId == -210) {
        return _attrPathsFromStar(q);
    } else if (isSysComp(contextCompId)) {
        diagnostic(TQString("System-defined contextCompId = ") + TQString(contextCompId) +
                   " should not appear at this stage in attrGetIntermediate method for attribute with ID " +
                   TQString(attrId) + ".  Only a user-defined component type view is expected as a context.");
    } else if (attrId == -72 || isLinkAttr(attrId)) {
        if (!child && isRootComp(contextCompId)) {
            if (attrId == -72) result.add({-215});
            else return getPathsToLinkAttr(attrId);
        }
    } else if (attrId == -116 || attrId == -117) {
        if (!child && isRootComp(contextCompId)) result.add({-204});
    } else if (isSysAttr(attrId)) {
        diagnostic(TQString("Unhandled attribute ID ") + TQString(attrId) + " with child = " + TQString(child) +
                   " in the user-defined context of contextCompId = " + TQString(contextCompId));
    } else {
        qwalk::View view = _requiredView(contextCompId, function);
        if (containsAttr(view.view, attrId, isRefAttr)) result.add({});
        if (child == 0) addPathsToChildrenWithAttr(result.v, contextCompId, view.view, attrId, 0, isRefAttr, 0);
    }
    return result.release();
}

// The context "*" (the item or component tables).
PVector* PQueryEngineKYT::_attrPathsFromStar(AttrPathQuery& q) {
    const char* scope = kAttrIntermediateScope;
    const char* function = kAttrIntermediate;
    auto diagnostic = [&](const TQString& text) {
        vloRaiseKYT(qerr::internalFailure(_logger, scope, text), qerr::at(function));
    };
    const long attrId = q.attrId;
    const int child = q.child;
    qwalk::Paths& result = q.result;
    if (q.pid && (child || !q.componentIdAttr)) {
        result.add({});
    } else if (!isSysAttr(attrId) && attrId == getAttrID("SEMANTICTYPE", 0, 0, 0)) {
        result.add({});
    } else if (child && attrId == -114) {
        result.add({});
    } else if (!child && q.componentIdAttr) {
        result.add({});
        eachId(getAllComponents(0, -6), [&](long id) {
            if (isRootComp(id)) result.add({});
            else result.add({id});
        });
    } else if (!isSysAttr(attrId)) {
        return getPathsToComponents(getParents(attrId, child, q.isRefAttr, -6), 1);
    } else if (attrId == -72) {
        if (!child) result.add({-215});
    } else if (attrId == -116 || attrId == -117) {
        if (!child) result.add({-204});
    } else if (isLinkAttr(attrId)) {
        return _attrLinkPaths(q);
    } else {
        diagnostic(TQString("Attribute ID ") + TQString(attrId) + " with child = " + TQString(child) +
                   " cannot be handled in the context of *");
    }
    return result.release();
}
