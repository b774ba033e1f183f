/*
 * Builds the inputs and reads the outputs that the definition tests share. Steps come from step()
 * as bare pointers, route() gathers them in a collection, and that is either released into a
 * process's setRoute or, when a test keeps it, emptied with freeRoute. failureOf runs a call and
 * returns what it threw as plain values to compare. The tests call addNodes before they add
 * process P, whose route names the nodes A and C.
 */
#pragma once
// What the definition tests build and read: routes of steps, the sample
// work nodes A (type 0), C (type 1: two resume entries, two container
// definitions and an action list at level 2) and D (type 2), process P
// (START -> A "go", A -> C "next", C -> END "done"; decision rules,
// precedences and a diagram at level 2), and failures with their texts.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "TQAny.h"
#include "TQByteArray.h"
#include "TQCollectionResumeListEntryKYT.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQException.h"
#include "TQProcessKYT.h"
#include "TQRouteListEntryKYT.h"
#include "TQSequentialCollection.h"
#include "TQWorkFlowActionListKYT.h"
#include "TQWorkNodeContainerDefKYT.h"
#include "TQWorkNodeKYT.h"
#include "tqIterator.h"

namespace defsamples {

// An id of 0 means that nothing was thrown.
struct Failure {
    unsigned long id = 0;
    std::string text;
    std::string name;
    int severity = 0;
    long code = 0;
};

// An exception that is not a TQException passes through to the test.
template <class F>
Failure failureOf(F&& call) {
    Failure out;
    try {
        call();
    } catch (const TQException& e) {
        out.id = e.errorId();
        out.text = e.text(0);
        out.name = e.name();
        out.severity = e.severity();
        out.code = e.errorCode();
    }
    return out;
}

inline bool endsWith(const std::string& text, const std::string& tail) {
    // Texts may end in the catalogue's closing blanks.
    std::string trimmed = text;
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) trimmed.pop_back();
    // An empty tail matches any text. The lengths are compared first, since the subtraction would
    // wrap for a tail longer than the text.
    return trimmed.size() >= tail.size() && trimmed.compare(trimmed.size() - tail.size(), tail.size(), tail) == 0;
}

inline TQRouteListEntryKYT* step(const char* from, const char* to, const char* selection) {
    auto* e = new TQRouteListEntryKYT();
    e->setFrom(from);
    e->setTo(to);
    e->setSelection(selection);
    return e;
}

// A route of steps the caller gives up; the collection is the caller's.
inline std::unique_ptr<tqCollection> route(std::vector<TQRouteListEntryKYT*> steps) {
    auto out = std::make_unique<TQSequentialCollection>();
    // Kept as a void pointer, so whoever frees the steps must cast back to this exact type.
    for (auto* s : steps) out->addElement(TQAny(static_cast<void*>(s)));
    return out;
}

inline void freeRoute(tqCollection* r) {
    // Deletes the steps but not the collection, which stays with the caller's unique_ptr.
    std::unique_ptr<tqIterator> it(r->createIterator());
    while (it->more()) delete static_cast<TQRouteListEntryKYT*>(it->next()->value());
}

template <class T>
void freeAll(tqCollection* c) {
    if (c == nullptr) return;
    std::unique_ptr<tqIterator> it(c->createIterator());
    while (it->more()) delete static_cast<T*>(it->next()->value());
    delete c;
}

// count is a reference because callers write names(list(count), count): the order of evaluation is
// open, and a copy could be taken before the listing sets it. A null array with a count of 0 gives
// an empty vector.
inline std::vector<std::string> names(TQString* array, const long& count) {
    std::vector<std::string> out;
    for (long i = 0; i < count; ++i) out.emplace_back(static_cast<const char*>(array[i]));
    delete[] array;
    return out;
}

inline std::unique_ptr<TQWorkNodeKYT> node(const char* name, int type) {
    auto n = std::make_unique<TQWorkNodeKYT>();
    n->setName(name);
    n->setType(type);
    return n;
}

inline void addNodes(TQDocRoutingServiceMgmtKYT& mgmt, bool level2) {
    auto a = node("A", 0);
    a->setDescription("first stop");
    a->setTimeLimit(30);
    a->setEnterUserDll("libenter.so");
    a->setEnterUserFunction("onEnter");
    a->setACLName("NodeACL");
    mgmt.add(a.get());
    auto c = node("C", 1);
    // C gets no description, so a test can see what an empty one becomes.
    c->setOverloadLimit(12);
    for (auto [folder, required, quantity] :
         std::vector<std::tuple<const char*, const char*, int>>{{"Claim", "Claim", 2}, {"", "Claim", 1}}) {
        auto* entry = new TQCollectionResumeListEntryKYT();
        entry->setFolderItemTypeName(folder);
        entry->setRequiredItemTypeName(required);
        entry->setQuantityNeeded(quantity);
        c->getCollectionResumeList()->addElement(TQAny(static_cast<void*>(entry)));
    }
    if (level2) {
        for (const char* variable : {"amount", "reason"}) {
            auto* def = new TQWorkNodeContainerDefKYT();
            def->setVariableName(variable);
            def->setVariablePrompt("Enter it");
            def->setRequired(1);
            c->getContainerDef()->addElement(TQAny(static_cast<void*>(def)));
        }
        // The action list is stored before C, which names it.
        TQWorkFlowActionListKYT menu;
        menu.setName("Approvals");
        mgmt.add(&menu);
        c->setActionList("Approvals");
        c->setLongDescription("collects the claim");
    }
    mgmt.add(c.get());
    auto d = node("D", 2);
    d->setDescription("decides");
    mgmt.add(d.get());
}

inline std::unique_ptr<TQProcessKYT> processP(bool level2) {
    auto p = std::make_unique<TQProcessKYT>();
    p->setName("P");
    p->setDescription("claims");
    auto r = route({step("START", "A", "go"), step("A", "C", "next"), step("C", "END", "done")});
    if (level2) {
        std::unique_ptr<tqIterator> it(r->createIterator());
        int precedence = 1;
        while (it->more()) {
            auto* e = static_cast<TQRouteListEntryKYT*>(it->next()->value());
            // The two rules differ only in case, so a mix-up shows when one is read back.
            char external[] = "amount > 10";
            char internal[] = "AMOUNT > 10";
            e->setDecisionRuleExternal(external);
            e->setDecisionRuleInternal(internal);
            e->setPrecedence(precedence++);
        }
        p->setLongDescription("the claims process");
        p->setTimeLimit(600);
        // The zero byte would cut the diagram short if it were handled as text, so the length 4 is
        // given.
        char bytes[] = {'d', 0, 'g', 1};
        p->setDiagramDefinition(new TQByteArray(bytes, 4, 0));
    }
    p->setRoute(r.release(), nullptr);
    return p;
}

}  // namespace defsamples
