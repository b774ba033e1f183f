/*
 * Forwards each call from a test, arguments unchanged, to one member of the definition manager, or
 * reads and writes the code field of an action or action list. It keeps no state of its own, so
 * what a test sees is the manager's own behaviour. For members that are not public, the calls
 * compile only while their classes name this struct as a friend, so renaming it or moving it into
 * a namespace means changing them too.
 */
#pragma once
// The tests' door to the definition manager's private steps and caches.
#include "PDocRoutingCacheKYT.h"
#include "TQDDO.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQWorkFlowActionKYT.h"
#include "TQWorkFlowActionListKYT.h"
#include "TQWorkListKYT.h"
#include "TQWorkNodeContainerDefKYT.h"
#include "TQWorkNodeKYT.h"

struct PRoutingDefsAccessKYT {
    using M = TQDocRoutingServiceMgmtKYT;
    // Dereferences the manager's pointer, which must therefore be set; the reference is good only
    // as long as that record object lives.
    static PDocRoutingCacheHandleKYT& record(M& m) { return *m._record; }
    static long retrieveID(M& m, short cls, const char* name) { return m._retrieveID(cls, name); }
    static bool isCached(M& m) { return m._isCached(); }
    // The four validate calls return nothing, so a test can see their verdict only as an exception
    // or as a change in state.
    static void validateNode(M& m, TQWorkNodeKYT* n) { m._validateWorkNodeParameters(n); }
    static void validateList(M& m, TQWorkListKYT* l) { m._validateWorkListParameters(l); }
    static void validateActionList(M& m, TQWorkFlowActionListKYT* l) { m._validateActionListParameters(l); }
    static void validateAction(M& m, TQWorkFlowActionKYT* a) { m._validateActionParameters(a); }
    static TQDDO* ddoFromDef(M& m, TQWorkNodeContainerDefKYT* d) { return m._getDDOFromContainerDef(d); }
    static TQWorkNodeContainerDefKYT* defFromDDO(M& m, TQDDO* d) { return m._getContainerDefFromDDO(d); }
    // The static type of the pointer picks the overload, so a bare nullptr would be ambiguous and
    // needs a cast.
    static TQWorkFlowActionKYT* clone(M& m, TQWorkFlowActionKYT* a) { return m._cloneWorkFlowAction(a); }
    static TQWorkFlowActionListKYT* clone(M& m, TQWorkFlowActionListKYT* l) { return m._cloneWorkFlowActionList(l); }
    static tqCollection* cloneChildren(M& m, const char* type, tqCollection* c) {
        return m._cloneChildCollection(type, c);
    }
    static TQString constructQuery(M& m, int command, const char* key) { return m._constructQuery(command, key); }
    static tqCollection* query(M& m, const char* text, long option) { return m._query(text, option); }
    static tqCollection* cachedQuery(M& m, int policy, int command, const char* key, int option) {
        return m._cachedQuery(policy, command, key, option);
    }
    static TQDDO* findByValue(M& m, tqCollection* c, const char* attr, const char* value) {
        return m._findDDOByValue(c, attr, value);
    }
    static void checkRoute(M& m, tqCollection* route) { m._checkRoute(route); }
    // Writes the field itself, so a test can give an action a code without storing it first.
    static void setCode(TQWorkFlowActionKYT& a, long code) { a._actionCode = code; }
    static long code(TQWorkFlowActionKYT& a) { return a._actionCode; }
    static long code(TQWorkFlowActionListKYT& l) { return l._actionListCode; }
    static void setCode(TQWorkFlowActionListKYT& l, long code) { l._actionListCode = code; }
};
