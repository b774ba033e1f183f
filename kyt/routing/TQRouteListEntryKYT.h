#pragma once
// One route step of a process: from which work node to which, under which
// selection, with its decision rules and precedence. The step owns the two
// work-node objects at its ends; their names are the step's from and to
// names.
#include "TQString.h"
#include "vloexport.h"

class TQWorkNodeKYT;
class TQDocRoutingServiceMgmtKYT;
struct PRouteListEntryExtKYT;

class VLO_EXPORT TQRouteListEntryKYT {
public:
    TQRouteListEntryKYT();
    TQRouteListEntryKYT(const TQRouteListEntryKYT&) = delete;
    TQRouteListEntryKYT& operator=(const TQRouteListEntryKYT&) = delete;
    virtual ~TQRouteListEntryKYT();

    TQString getFrom();
    TQString getTo();
    TQWorkNodeKYT* getFromNode();
    TQWorkNodeKYT* getToNode();
    TQString getSelection();
    TQString getDecisionRuleExternal();
    TQString getDecisionRuleInternal();
    int getPrecedence();

    void setFrom(const char* name);
    void setTo(const char* name);
    void setFromNode(TQWorkNodeKYT* node);
    void setToNode(TQWorkNodeKYT* node);
    void setSelection(const char* selection);
    void setDecisionRuleExternal(char* rule);
    void setDecisionRuleInternal(char* rule);
    void setPrecedence(int precedence);

private:
    friend class TQDocRoutingServiceMgmtKYT;

    TQWorkNodeKYT* _fromNode;
    TQWorkNodeKYT* _toNode;
    TQString _selection;
    PRouteListEntryExtKYT* _ext;
};
