// Join columns, component-type-view lookups, reference attributes and the
// document and parts views.
#include <cstdio>
#include <cstring>

#include "PFilterAnalyzerKYT.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PQueryCatalogueKYT.h"
#include "PQueryEngineKYT.h"
#include "PQueryEngineWalkKYT.h"
#include "PQueryErrorsKYT.h"
#include "PQueryUtilKYT.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQSequentialCollection.h"

namespace {
using querytrace::formatLong;
// A null first text compares as different; the second must not be null, which holds for the
// literals passed here.
bool same(const char* a, const char* b) { return a != nullptr && std::strcmp(a, b) == 0; }

// One column of a join list: a system attribute id or a number, or a text.
struct Col {
    // Counts only while text is null: {0, "ENU"} stands for the text ENU and its 0 is never read.
    long number;
    const char* text;
};
}  // namespace

// Join columns.

PVector* PQueryEngineKYT::getSysAttrID(long L, long R, int isRight, long leftAttrID, long leftReferenceStatus,
                                       int forceJoinToTable) {
    // Fills the columns of both sides and returns the side isRight asks for. Entries at the same
    // position belong together, so two calls that differ only in isRight give the whole join
    // condition. The reference status is examined first; the kinds of L and R decide alone only
    // when it is none of the three handled here. Lookups and checks ignore isRight, so either side
    // raises the same errors.
    const char* scope = "PQUERYENGINEKYT::GETSYSATTRID(-)";
    const char* function = "PQueryEngineKYT::getSysAttrID";
    return inMethodFrameKYT(_logger, scope, [&]() -> PVector* {
        _debugValues(scope, {{"parm leftComponentID: %ld", L}, {"parm rightComponentID: %ld", R},
                             {"parm isRight?: %d", isRight}, {"parm leftAttrID: %ld", leftAttrID},
                             {"parm leftReferenceStatus: %ld", leftReferenceStatus},
                             {"parm forceJoinToTable?: %d", forceJoinToTable}});
        // When the left attribute is -107, that id replaces the usual column of a left -203 or
        // -202; otherwise L = -203 keeps -105.
        auto linkLeft = [&](long end) { return leftAttrID == -107 ? -107L : end; };
        std::vector<Col> l, r;
        // Both lists must have the same length, since column n on the left is joined to column n
        // on the right.
        auto both = [&](std::initializer_list<Col> a, std::initializer_list<Col> b) {
            l.assign(a);
            r.assign(b);
        };
        const int sysL = isSysComp(L), sysR = isSysComp(R);
        const auto itemsOrVersions = [](long id) { return id == -211 || id == -210; };
        // Raises, so the still empty l and r never become a result.
        const auto unreachable = [&] {
            vloRaiseKYT(
                qerr::internalFailure(
                    _logger, scope,
                    TQString("Executed unreachable code while determining query join columns. Left Component ID = ") +
                        TQString(L) + ", Right Component ID = " + TQString(R) + "."),
                qerr::at(function));
        };
        if (leftReferenceStatus == QE_BEFORE_REFERENCE_STATUS) {
            if (sysL || sysR)
                vloRaiseKYT(xqpe::queryError(7093, insertsKYT({TQString(L), TQString(R)})), qerr::at(function));
            // A forced join or a filtered R uses two pairs, -61 with -104 and -63 with -108.
            // Otherwise there is one pair, -64 against the component type id of R, a looked-up
            // number put where a column id would stand.
            if (forceJoinToTable || _filtered(R)) both({{-61, nullptr}, {-63, nullptr}}, {{-104, nullptr}, {-108, nullptr}});
            else both({{-64, nullptr}}, {{getCompTypeId(R), nullptr}});
        } else if (leftReferenceStatus == QE_AFTER_REFERENCE_STATUS) {
            // Only the left end must be a component view here. R may also be one of four system
            // components, and for -204, -203 and -202 the second pair with -63 falls away.
            if (sysL) vloRaiseKYT(xqpe::queryError(7094, insertsKYT({TQString(L)})), qerr::at(function));
            if (!sysR) both({{-61, nullptr}, {-63, nullptr}}, {{-104, nullptr}, {-108, nullptr}});
            else if (R == -215) both({{-61, nullptr}, {-63, nullptr}}, {{-106, nullptr}, {-56, nullptr}});
            else if (R == -204) both({{-61, nullptr}}, {{-104, nullptr}});
            else if (R == -203) both({{-61, nullptr}}, {{-106, nullptr}});
            else if (R == -202) both({{-61, nullptr}}, {{-105, nullptr}});
            else
                vloRaiseKYT(xqpe::queryError(7095, insertsKYT({TQString(R)})), qerr::at(function));
        } else if (leftReferenceStatus == QE_AFTER_BACKWARD_REFERENCE_STATUS) {
            if (L != -215 || sysR) vloRaiseKYT(xqpe::queryError(5270), qerr::at(function));
            both({{-51, nullptr}, {-52, nullptr}}, {{-102, nullptr}, {-108, nullptr}});
        } else if (!sysL && !sysR) {
            // The parent test must precede the root test: a root L that is the direct parent of R
            // joins -102 to -103, while another root joins by -104 on both sides. An L that is
            // neither raises 7088.
            qwalk::View right = _requiredView(R, function);
            if (right->getParentId() == L) both({{-102, nullptr}, {-108, nullptr}}, {{-103, nullptr}, {-108, nullptr}});
            else if (isRootComp(L)) both({{-104, nullptr}, {-108, nullptr}}, {{-104, nullptr}, {-108, nullptr}});
            else
                vloRaiseKYT(qerr::noComponent(L), qerr::at(function));
        } else if (!sysL) {
            if (R == -215) both({{-104, nullptr}, {-108, nullptr}}, {{-106, nullptr}, {-56, nullptr}});
            else if (R == -204) both({{-104, nullptr}}, {{-104, nullptr}});
            else if (R == -203) both({{-104, nullptr}}, {{-106, nullptr}});
            else if (R == -202) both({{-104, nullptr}}, {{-105, nullptr}});
            else
                vloRaiseKYT(qerr::noComponent(R), qerr::at(function));
        } else if (!sysR) {
            // Swapping the ends does not mirror the columns: -203 contributes -106 as the right
            // end but -105 or -107 as the left one, and L = -215 uses -51 and -52 where R = -215
            // used -106 and -56.
            if (L == -215) both({{-51, nullptr}, {-52, nullptr}}, {{-102, nullptr}, {-108, nullptr}});
            else if (itemsOrVersions(L)) both({{-104, nullptr}, {-108, nullptr}}, {{-104, nullptr}, {-108, nullptr}});
            else if (L == -204) unreachable();
            else if (L == -203) both({{linkLeft(-105), nullptr}}, {{-104, nullptr}});
            else if (L == -202) both({{linkLeft(-106), nullptr}}, {{-104, nullptr}});
            else
                vloRaiseKYT(qerr::noComponent(L), qerr::at(function));
        } else if (itemsOrVersions(L) && R == -215) {
            both({{-102, nullptr}, {-108, nullptr}}, {{-55, nullptr}, {-56, nullptr}});
        } else if (itemsOrVersions(L) && R == -203) {
            both({{-104, nullptr}}, {{-106, nullptr}});
        } else if (itemsOrVersions(L) && R == -202) {
            both({{-104, nullptr}}, {{-105, nullptr}});
        } else if (itemsOrVersions(L) && R == -204) {
            both({{-104, nullptr}}, {{-104, nullptr}});
        } else if (itemsOrVersions(R)) {
            // Two ends that are both -211 or -210 also arrive here, match no case and raise 7088
            // with L as the insert.
            if (L == -204) unreachable();
            else if (L == -203) both({{linkLeft(-105), nullptr}}, {{-104, nullptr}});
            else if (L == -202) both({{linkLeft(-106), nullptr}}, {{-104, nullptr}});
            else
                vloRaiseKYT(qerr::noComponent(L), qerr::at(function));
        } else if (R == -213 && (L == -203 || L == -202)) {
            // The third pair compares -113 with the fixed text ENU instead of a left column; no
            // other branch yields a text.
            both({{-109, nullptr}, {4, nullptr}, {0, "ENU"}}, {{-111, nullptr}, {-112, nullptr}, {-113, nullptr}});
        } else {
            vloRaiseKYT(xqpe::reasonedError(7092, 7, insertsKYT({TQString(L), TQString(R)})), qerr::at(function));
        }
        // Only the exact value 1 selects the right side; another nonzero value gives the left one.
        const std::vector<Col>& side = isRight == 1 ? r : l;
        // The caller takes over the vector and its TQAny elements. They are not longs, so
        // PVectorDeleteElements must not be used on this list.
        auto* out = new PVector(10);
        try {
            int n = 1;
            for (const Col& c : side) {
                if (c.text != nullptr) {
                    out->addLast(new TQAny(TQString(c.text)));
                    _debug(scope, [&] { return TQString("added joinCol") + TQString(n) + " to result: <<" + c.text + ">>"; });
                } else {
                    out->addLast(new TQAny(c.number));
                    _debug(scope, [&] { return TQString("added joinCol") + TQString(n) + " to result: " + TQString(c.number); });
                }
                ++n;
            }
        } catch (...) {
            // The vector holds untyped pointers, so the columns added so far are deleted one by
            // one before it.
            for (unsigned long i = 0; i < out->size(); ++i) delete static_cast<TQAny*>((*out)[i]);
            delete out;
            throw;
        }
        return out;
    });
}

// isRefAttr is traced but does not change the answer.
int PQueryEngineKYT::isPIDAttr(long attrID, int isRefAttr) {
    const char* scope = "PQUERYENGINEKYT::ISPIDATTR(attrID,isRefAttr)";
    PTraceScopeKYT trace(_logger, scope);
    _debugValues(scope, {{"parm attrID: %ld", attrID}, {"parm isRefAttr?: %d", isRefAttr}});
    const int result = attrID == 2 || attrID == 3 || attrID == 4 || attrID == -102 || attrID == -104 || attrID == -108;
    _debug(scope, [&] { return formatLong("result: %d", result); });
    return result;
}

// Starts from the attribute id itself and replaces it only where the status or the view calls for
// another column: attribute 3 with view 17 and no reference status comes back as 3, but as -61
// with the after-reference status.
long PQueryEngineKYT::getJoinColumnForPIDAttr(long attrID, int isRefAttr, long compTypeViewId, long status) {
    const char* scope = "PQUERYENGINEKYT::GETJOINCOLUMNFORPIDATTR(-)";
    const char* function = "PQueryEngineKYT::getJoinColumnForPIDAttr";
    return inMethodFrameKYT(_logger, scope, [&]() -> long {
        long column = attrID;
        if (isRefAttr) vloRaiseKYT(xqpe::queryError(7104, insertsKYT({TQString(attrID)})), qerr::at(function));
        if (status == QE_AFTER_REFERENCE_STATUS) {
            if (attrID == 2) column = -62;
            else if (attrID == 3) column = -61;
            else if (attrID == 4) column = -63;
            else
                vloRaiseKYT(xqpe::queryError(7105, insertsKYT({TQString(attrID)})), qerr::at(function));
        } else if (status == QE_BEFORE_REFERENCE_STATUS) {
            vloRaiseKYT(xqpe::queryError(7103, insertsKYT({TQString(attrID), TQString(compTypeViewId)})),
                        qerr::at(function));
        }
        // Runs after the status test, reads attrID again and overwrites the earlier choice:
        // attribute 3 with the after-reference status and view -215 becomes -61 and then -105. Ids
        // other than 2, 3 and 4 raise 7105 here whatever the status.
        if (compTypeViewId == -215) {
            if (attrID == 2) column = -51;
            else if (attrID == 3) column = -105;
            else if (attrID == 4) column = -52;
            else
                vloRaiseKYT(xqpe::queryError(7105, insertsKYT({TQString(attrID)})), qerr::at(function));
        }
        _debug(scope, [&] { return formatLong("joinCol: %ld", column); });
        return column;
    });
}

// The after-reference status has a column for any view, the other two accepted statuses for one
// view each. The rest, such as view -215 without a reference status, raise 5002; the lambda ends
// without a return and relies on the raise not coming back.
long PQueryEngineKYT::getJoinColumnForCompTypeIdAttr(long compTypeViewId, long status) {
    const char* scope = "PQUERYENGINEKYT::GETJOINCOLUMNFORCOMPTYPEIDATTR(-)";
    return inMethodFrameKYT(_logger, scope, [&]() -> long {
        if (status == QE_NO_REFERENCE_STATUS && compTypeViewId == -210) return -114;
        if (status == QE_AFTER_REFERENCE_STATUS) return -64;
        if (status == QE_AFTER_BACKWARD_REFERENCE_STATUS && compTypeViewId == -215) return -53;
        vloRaiseKYT(
            qerr::internalFailure(_logger, scope,
                                  TQString("Invalid combination of compTypeViewId = ") + TQString(compTypeViewId) +
                                      " and compReferenceStatus = " + TQString(status)),
            qerr::at("PQueryEngineKYT::getJoinColumnForCompTypeIdAttr"));
    });
}

// Component-type-view lookups.

long PQueryEngineKYT::getCompTypeId(long compTypeViewId) {
    const char* scope = "PQUERYENGINEKYT::GETCOMPTYPEID(compTypeViewId)";
    return inMethodFrameKYT(_logger, scope, [&]() -> long {
        _debug(scope, [&] { return formatLong("parm compTypeViewId: %ld", compTypeViewId); });
        qwalk::View view;
        // The catalogue reports through the guard's own mustDelete whether the view is a copy, so
        // the guard frees it after the id is read and also when an error is raised.
        view.view = _cat()->getView(compTypeViewId, view.mustDelete);
        if (!view)
            vloRaiseKYT(xqpe::queryError(7088, insertsKYT({TQString(compTypeViewId)})),
                        qerr::at("PQueryEngineKYT::getCompTypeId"));
        const long id = view->getComponentTypeId();
        _debug(scope, [&] { return formatLong("got comp type ID: %ld", id); });
        return id;
    });
}

long PQueryEngineKYT::getRootCompTypeViewId(long compTypeViewId) {
    const char* scope = "PQUERYENGINEKYT::GETROOTCOMPTYPEVIEWID(compTypeViewId)";
    const char* function = "PQueryEngineKYT::getRootCompTypeViewId";
    return inMethodFrameKYT(_logger, scope, [&]() -> long {
        _debug(scope, [&] { return formatLong("parm compTypeViewId: %ld", compTypeViewId); });
        qwalk::View view = _requiredView(compTypeViewId, function);
        const long rootId = _cat()->getItemTypeViewId(view.view);
        // Only the number rootId is needed from here on, so a copied view is given back before the
        // next one is fetched.
        view.reset();
        qwalk::View root = _requiredView(rootId, function);
        return root->getComponentViewId();
    });
}

long PQueryEngineKYT::getParentCompId(long compId) {
    const char* scope = "PQUERYENGINEKYT::GETPARENTCOMPID(compId)";
    return inMethodFrameKYT(_logger, scope, [&]() -> long {
        _debug(scope, [&] { return formatLong("parm compId: %ld", compId); });
        qwalk::View view = _requiredView(compId, "PQueryEngineKYT::getParentCompId");
        qwalk::View parent;
        // The parent gets its own guard because it may be a copy regardless of whether view is
        // one. A view without a parent gives 0, not an error.
        parent.view = _cat()->getParent(view.view, parent.mustDelete);
        return parent ? parent->getComponentViewId() : 0L;
    });
}

// Overwrites the longs inside the vector, so a second call would take type ids for view ids. If
// one id raises, the entries before it are already changed: with {17,18,19} and no view 18, only
// the first has become a type id. ids must not be null.
void PQueryEngineKYT::remapCompTypeViewIdsToCompTypeIds(PVector* ids) {
    const char* scope = "PQUERYENGINEKYT::REMAPCOMPTYPEVIEWIDSTOCOMPTYPEIDS(listOfCompTypeViewIds)";
    inMethodFrameKYT(_logger, scope, [&] {
        _debug(scope, [&] { return TQString("parm listOfCompTypeViewIds: ") + PQueryUtilKYT::PVectorOfLongToString(ids); });
        for (unsigned long i = 0; i < ids->size(); ++i) {
            long* value = static_cast<long*>((*ids)[i]);
            *value = getCompTypeId(*value);
        }
        _debug(scope, [&] { return TQString("list of remapped IDs: ") + PQueryUtilKYT::PVectorOfLongToString(ids); });
    });
}

// Reference and dereference attributes.

int PQueryEngineKYT::isDereferenceAttr(long attrID) {
    const char* scope = "PQUERYENGINEKYT::ISDEREFERENCEATTR(attrID)";
    return inMethodFrameKYT(_logger, scope, [&]() -> int {
        // -72 needs its own test because isReferenceAttr answers 0 for it. The catalogue is asked
        // last, only when the fixed ids did not match.
        const int result = attrID == -72 || isLinkDereferenceAttr(attrID) || isReferenceAttr(attrID) ? 1 : 0;
        _debug(scope, [&] { return formatLong("result: %d", result); });
        return result;
    });
}

// Keeps the order of the tests by id, with REFERENCER in the place of -72.
int PQueryEngineKYT::isDereferenceAttr(const char* attrName) {
    return inMethodFrameKYT(_logger, "PQUERYENGINEKYT::ISDEREFERENCEATTR(attrName)", [&]() -> int {
        return same(attrName, "REFERENCER") || isLinkDereferenceAttr(attrName) || isReferenceAttr(attrName) ? 1 : 0;
    });
}

int PQueryEngineKYT::isLinkDereferenceAttr(long attrID) {
    return attrID == -105 || attrID == -106 || attrID == -107 ? 1 : 0;
}

int PQueryEngineKYT::isLinkDereferenceAttr(const char* attrName) {
    return same(attrName, "SOURCEITEMREF") || same(attrName, "TARGETITEMREF") || same(attrName, "LINKITEMREF") ? 1 : 0;
}

// -110 counts here but not in isLinkDereferenceAttr.
int PQueryEngineKYT::isLinkAttr(long attrId) { return attrId == -110 || isLinkDereferenceAttr(attrId) ? 1 : 0; }

int PQueryEngineKYT::isReferenceAttr(long attrID) {
    const char* scope = "PQUERYENGINEKYT::ISREFERENCEATTR(attrID)";
    return inMethodFrameKYT(_logger, scope, [&]() -> int {
        _debug(scope, [&] { return formatLong("parm attrID: %ld", attrID); });
        int result = 0;
        // -72 is kept out even if a catalogue group had that id; otherwise an attribute is a
        // reference when its id is that of a listed group.
        if (attrID != -72)
            for (const PQueryCatalogueKYT::Group& g : _cat()->listReferenceGroups())
                if (g.id == attrID) result = 1;
        _debug(scope, [&] { return formatLong("result: %d", result); });
        return result;
    });
}

int PQueryEngineKYT::isReferenceAttr(const char* attrName) {
    const char* scope = "PQUERYENGINEKYT::ISREFERENCEATTR(attrName)";
    return inMethodFrameKYT(_logger, scope, [&]() -> int {
        int result = 0;
        if (!same(attrName, "REFERENCER"))
            for (const PQueryCatalogueKYT::Group& g : _cat()->listReferenceGroups())
                if (g.name == attrName) result = 1;
        _debug(scope, [&] { return formatLong("result: %d", result); });
        return result;
    });
}

int PQueryEngineKYT::containsReferenceAttr(TQComponentTypeDefKYT* view) {
    const char* scope = "PQUERYENGINEKYT::CONTAINSREFERENCEATTR(view)";
    return inMethodFrameKYT(_logger, scope, [&]() -> int {
        _debug(scope, [&] { return formatLong("parm view null?: %d", view == nullptr ? 1 : 0); });
        return _cat()->listReferenceGroups(view).empty() ? 0 : 1;
    });
}

// Moves the views with a reference attribute from a freshly listed collection into a new one.
// includeFilteredViews takes all of them for -1, the filtered ones for -2 and the unfiltered ones
// for -3. The kept views are the same pointers, so the mustDelete set by the listing call also
// tells the caller whether to free the views of the result; the collection itself is the caller's
// in either case.
tqCollection* PQueryEngineKYT::listActiveCompTypeViewsWithReferences(int isRootOnly, int& mustDelete,
                                                                      long includeFilteredViews) {
    const char* scope = "PQUERYENGINEKYT::LISTACTIVECOMPTYPEVIEWSWITHREFERENCES(-)";
    return inMethodFrameKYT(_logger, scope, [&]() -> tqCollection* {
        _debug(scope, [&] { return formatLong("parm isRootOnly?: %i", isRootOnly); });
        tqCollection* source = isRootOnly ? listActiveItemTypeViews(mustDelete) : listActiveCompTypeViews(mustDelete);
        tqCollection* result = new TQSequentialCollection();
        const int copies = mustDelete;
        try {
            qwalk::eachView(source, copies, [&](TQComponentTypeDefKYT* view) -> int {
                if (!containsReferenceAttr(view)) return 0;
                // Checked only once a view with references turns up; without one the result is
                // empty whatever the value.
                if (includeFilteredViews != -1 && includeFilteredViews != -2 && includeFilteredViews != -3)
                    vloRaiseKYT(qerr::internalFailure(
                                    _logger, scope,
                                    TQString("Unknown value includeFilteredViews = ") + TQString(includeFilteredViews)),
                                qerr::at("PQueryEngineKYT::listActiveCompTypeViewsWithReferences"));
                const int filtered = _filtered(view->getComponentViewId());
                if (includeFilteredViews == -3 && filtered) return 0;
                if (includeFilteredViews == -2 && !filtered) return 0;
                // viewOf reads the element back as tqEntityDef*, so the pointer must have that
                // type before it becomes void*; storing the derived pointer directly could yield a
                // wrong address later.
                result->addElement(TQAny(static_cast<void*>(static_cast<tqEntityDef*>(view))));
                return 1;
            });
        } catch (...) {
            // eachView has already deleted source and any copies not kept. Kept copies are freed
            // by a second walk whose function answers 0, which deletes the collection too; views
            // that are not copies stay alive and only the collection goes.
            if (copies) qwalk::eachView(result, 1, [](TQComponentTypeDefKYT*) { return 0; });
            else delete result;
            throw;
        }
        return result;
    });
}

// Document and parts views.

int PQueryEngineKYT::isDocumentComponentTypeView(TQComponentTypeDefKYT* view) {
    const char* scope = "PQUERYENGINEKYT::ISDOCUMENTCOMPONENTTYPEVIEW(componentTypeView)";
    return inMethodFrameKYT(_logger, scope, [&]() -> int {
        if (!view->isRoot()) return 0;
        qwalk::View root = _requiredView(view->getComponentViewId(), "PQueryEngineKYT::isDocumentComponentTypeView");
        // The classification comes from a view looked up again by id, not from the one passed in;
        // 2 is the value that makes a root a document.
        const int result = _cat()->getClassification(root.view) == 2 ? 1 : 0;
        _debug(scope, [&] { return formatLong("result: %d", result); });
        return result;
    });
}

// Looks at the class alone; that the parent is a document is checked in
// getKYTPARTSComponentTypeViewID.
int PQueryEngineKYT::isKYTPARTSComponentTypeView(TQComponentTypeDefKYT* view) {
    const short c = view->getComponentTypeClass();
    return c == 1 || c == 2 ? 1 : 0;
}

// Answers -1 both for a view that is no document and for a document without a parts child, so the
// caller cannot tell the two apart. document must not be null.
long PQueryEngineKYT::getKYTPARTSComponentTypeViewID(TQComponentTypeDefKYT* document) {
    const char* scope = "PQUERYENGINEKYT::GETKYTPARTSCOMPONENTTYPEVIEWID(document)";
    return inMethodFrameKYT(_logger, scope, [&]() -> long {
        _debug(scope, [&] { return formatLong("parm document null?: %d", document == nullptr ? 1 : 0); });
        long answer = -1;
        if (isDocumentComponentTypeView(document)) {
            int mustDelete = 0;
            tqCollection* children = listChildren(document, mustDelete);
            qwalk::eachView(children, mustDelete, [&](TQComponentTypeDefKYT* child) -> int {
                // The walk goes on after a hit, so the test for -1 keeps the first one: children
                // of class 0, 2 and 1 give the id of the second. Answering 0 lets eachView free
                // copied children, which is why only the id is kept.
                if (answer == -1 && isKYTPARTSComponentTypeView(child)) answer = child->getComponentViewId();
                return 0;
            });
        }
        _debug(scope, [&] { return formatLong("result id: %ld", answer); });
        return answer;
    });
}

long PQueryEngineKYT::getKYTPARTSComponentTypeViewID(long docID) {
    const char* scope = "PQUERYENGINEKYT::GETKYTPARTSCOMPONENTTYPEVIEWID(docID)";
    return inMethodFrameKYT(_logger, scope, [&]() -> long {
        _debug(scope, [&] { return formatLong("parm docID: %ld", docID); });
        qwalk::View view = _requiredView(docID, "PQueryEngineKYT::getKYTPARTSComponentTypeViewID");
        return getKYTPARTSComponentTypeViewID(view.view);
    });
}

// Goes through the item type views in catalogue order and adds one id per kept document. The
// selector has its own numbers, unlike listActiveCompTypeViewsWithReferences: -6 keeps unfiltered
// documents, -5 filtered ones and -4 all. Another value raises 5002 when the first document is
// met.
PVector* PQueryEngineKYT::getAllKYTPARTSComponents(long includeFilteredViews) {
    const char* scope = "PQUERYENGINEKYT::GETALLKYTPARTSCOMPONENTS(includeFilteredViews)";
    return inMethodFrameKYT(_logger, scope, [&]() -> PVector* {
        _debug(scope, [&] { return formatLong("parm includeFilteredViews: %ld", includeFilteredViews); });
        qwalk::Ids result;
        qwalk::eachView(_cat()->listItemTypeViews(), 1, [&](TQComponentTypeDefKYT* view) -> int {
            if (!isDocumentComponentTypeView(view)) return 0;
            // The filter is looked up for the document's own id, not for that of its parts child.
            const int filtered = _filtered(view->getComponentViewId());
            int keep = 0;
            if (includeFilteredViews == -6) keep = !filtered;
            else if (includeFilteredViews == -5) keep = filtered;
            else if (includeFilteredViews == -4) keep = 1;
            else
                vloRaiseKYT(qerr::internalFailure(
                                _logger, scope,
                                TQString("Unknown value includeFilteredViews = ") + TQString(includeFilteredViews)),
                            qerr::at("PQueryEngineKYT::getAllKYTPARTSComponents"));
            // A kept document without a parts child still adds an entry, which is then -1.
            if (keep) PQueryUtilKYT::PVectorAddLong(result.v, getKYTPARTSComponentTypeViewID(view));
            return 0;
        });
        // Until this point an error frees the ids; from here the caller owns the vector and its
        // longs.
        return result.release();
    });
}

long* PQueryEngineKYT::getItemIdInfo(long compId) {
    const char* scope = "PQUERYENGINEKYT::GETITEMIDINFO(compId)";
    return inMethodFrameKYT(_logger, scope, [&]() -> long* {
        _debug(scope, [&] { return formatLong("parm compId: %ld", compId); });
        qwalk::View view = _requiredView(compId, "PQueryEngineKYT::getItemIdInfo");
        // Index 0 holds the item type id and index 1 the item type view id; the caller owns the
        // array and frees it with delete[].
        long* info = new long[2];
        info[0] = view->getItemTypeId();
        info[1] = _cat()->getItemTypeViewId(view.view);
        _debug(scope, [&] { return formatLong("item: %ld", info[0]); });
        _debug(scope, [&] { return formatLong("view: %ld", info[1]); });
        return info;
    });
}
